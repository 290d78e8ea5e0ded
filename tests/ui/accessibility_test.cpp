// What a screen reader finds in the console's windows (Qt's accessibility tree, as AT-SPI hands it on),
// and what it is told when a visitor writes. VELMORA_A11Y_LISTING=1 prints the main window's tree with a
// conversation shown.
#include "app/console.h"
#include "document/transcript_markup.h"
#include "kit/fonts.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/main_window.h"
#include "windows/notice_window.h"
#include "windows/operator_picker.h"
#include "windows/preferences_window.h"
#include "windows/sign_in_window.h"
#include "windows/visitor_card.h"
#include "windows/visitors_list.h"
#include "windows/visitors_page.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>

#include <memory>

using namespace velmora;

namespace {

// Global because Qt's update handler is a plain function pointer and cannot carry an object to
// write to.
QStringList alerts; // what the alerts raised so far carried

// Qt calls this for accessibility updates of many kinds, such as focus and name changes; just the
// alerts are kept. The text is read at the moment of the event, since the notice may carry another
// one later.
void followEvents(QAccessibleEvent *event) {
    if (event->type() != QAccessible::Alert)
        return;
    // An event can come from an object that has no interface, and it is then skipped.
    if (QAccessibleInterface *source = event->accessibleInterface())
        alerts.append(source->text(QAccessible::Description));
}

// Turns the enum value into its identifier for listings and failure messages; a value without one
// gives an empty string.
QString roleName(QAccessible::Role role) {
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// A control the user acts on: a reader must be able to say what it is.
bool interactive(QAccessibleInterface *node) {
    switch (node->role()) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::ListItem:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    default:
        // Catches a node with an unlisted role that still accepts text, so a custom editor is not
        // missed.
        return node->state().editable;
    }
}

// Filled by one walk over a window: the listing is for people to read, the unnamed list is what
// the test judges.
struct Walk {
    QStringList listing; // every node shown: its role and name, indented by depth
    QStringList unnamed; // the interactive nodes without a name
};

void walk(QAccessibleInterface *node, int depth, const QString &path, Walk &found) {
    // A hidden node ends its whole branch, so pages that are not in front are not examined. That
    // is why a page has to be brought up before its window is walked.
    if (!node || !node->isValid() || node->state().invisible)
        return;
    // Whitespace is collapsed first, so a name made of blanks counts as no name.
    const QString name = node->text(QAccessible::Name).simplified();
    // Some interfaces stand for parts of a widget and have no QObject behind them; the role then
    // takes the place of the object name in the path.
    const QString objectName = node->object() ? node->object()->objectName() : QString();
    const QString here = path + u'/' + (objectName.isEmpty() ? roleName(node->role()) : objectName);
    found.listing.append(QString(depth * 2, u' ') + roleName(node->role()) + QStringLiteral(" \"") + name +
                         u'"' +
                         (objectName.isEmpty() ? QString() : QStringLiteral("  [") + objectName + u']'));
    // Done before the web view is left, so the view itself is still judged and just its contents
    // are passed over.
    if (interactive(node) && name.isEmpty())
        found.unnamed.append(here + QStringLiteral(" (") + roleName(node->role()) + u')');
    // The transcript's document is the web engine's own tree, made in its own time.
    if (node->object() && node->object()->inherits("QWebEngineView"))
        return;
    // The path built so far goes down with the call, so an unnamed control is reported with its
    // ancestors, like "/form/panel/button (PushButton)".
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), depth + 1, here, found);
}

// A window without an interface gives an empty result, not an error. The caller has to check the
// length of the listing, or such a window would pass.
Walk walkWindow(QWidget *window) {
    Walk found;
    walk(QAccessible::queryAccessibleInterface(window), 0, QString(), found);
    return found;
}

TUserDialog conversation(qint32 id, const QString &name, const QString &unread) {
    TUserDialog d;
    d.id = id;
    d.name = name;
    d.email = QStringLiteral("guest%1@mail.example").arg(id);
    d.urlto = QStringLiteral("shop.example");
    d.newmsgcnt = unread;
    // The remainder keeps the seconds to one digit after the fixed 0: id 7 gives 12:00:07, and id
    // 12 would give 12:00:02.
    d.msgtime = QStringLiteral("2024-05-06 12:00:0%1").arg(id % 10);
    // An empty count means a conversation with nothing to read, and it gets no message either.
    // With a count there is one message, whatever the number says.
    if (!unread.isEmpty())
        d.msgs = {receivedMessage(MessageKind::Visitor, QStringLiteral("12:00"),
                                  QStringLiteral("Здравствуйте, есть доставка в Тверь?"))};
    return d;
}

TUserSB visitor(qint32 id, const QString &name) {
    TUserSB v;
    v.id = id;
    v.name = name;
    v.urlto = QStringLiteral("shop.example");
    v.view = QStringLiteral("https://shop.example/p/%1").arg(id);
    v.onsitetime = QStringLiteral("00:05");
    v.opname = QStringLiteral("Анна");
    v.dialogscnt = QStringLiteral("0");
    // Taken from the present time in UTC, so the visitor counts as having just come whenever the
    // test runs.
    v.visittime = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v;
}

} // namespace

// One console serves all the tests, which Qt Test runs in the order they are declared. What a test
// adds or disconnects stays for those after it, so a new test belongs where its starting state
// holds.
class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Console> rig;
    // Points into the console held by rig and owns nothing, so it is valid from initTestCase to
    // cleanupTestCase.
    TForm4 *form = nullptr;

    // Waits until the window is really on screen, as the walk leaves out what is not visible.
    void show(QWidget *window) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

private slots:
    // Builds the console once and fills it through its models: a site, two operators, a visitor
    // and two conversations, one of them unread. The rows the tests look up, 21, 1 and 2, come
    // from here.
    void initTestCase() {
        // The reader listens from the start, as it does on a desktop where one runs.
        QAccessible::installUpdateHandler(followEvents);
        // Comes before the console is built, so that widgets made afterwards find accessibility
        // switched on.
        QAccessible::setActive(true);
        alerts.clear();
        registerFonts();
        rig = std::make_unique<Console>(ServerConfig{});
        form = &rig->form4;
        AppState &state = rig->state;
        state.Sites.InsertSiteToScrollBox(12,
                                          TSite{QStringLiteral("12"), QStringLiteral("shop.example"), {}});
        state.Sites.finishListing();
        state.Operators.InsertOpToScrollBox(
            {TOperator{3, QStringLiteral("Анна"), QStringLiteral("В сети"), QString(), {}},
             TOperator{5, QStringLiteral("Борис"), QStringLiteral("Отошёл"), QString(), {}}});
        state.Visitors.InsertUserToScrollBox(visitor(21, QStringLiteral("Мария")));
        state.Conversations.InsertUserToDialogs(conversation(1, QStringLiteral("Ольга"), QString()));
        state.Conversations.InsertUserToDialogs(conversation(2, QStringLiteral("Иван"), QStringLiteral("2")));
        // The unread conversation can bring up the notice, so it is put away and the tests start
        // with the main window alone.
        rig->form6.hide();
        show(form);
    }
    // The pointer is cleared before the console it points into is destroyed, and accessibility is
    // switched off once no window is left.
    void cleanupTestCase() {
        form = nullptr;
        rig.reset();
        QAccessible::setActive(false);
    }

    // Every window, and every page of the main window, names each control the user acts on.
    void everyControlIsNamed_data() {
        QTest::addColumn<QString>("window");
        for (const char *window : {"sites page", "operators page", "visitors page", "chat page", "sign-in",
                                   "notice", "visitor card", "operator picker", "preferences"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void everyControlIsNamed() {
        QFETCH(QString, window);
        // The main window is the default: the four page rows just turn its page, while the others
        // name a window of their own.
        QWidget *shown = form;
        if (window == u"sites page")
            form->Label2Click();
        else if (window == u"operators page")
            form->Label3Click();
        else if (window == u"visitors page")
            form->Label4Click();
        else if (window == u"chat page")
            form->Panel14Click(2);
        else if (window == u"sign-in")
            shown = &rig->signInScreen.form8();
        else if (window == u"notice") {
            // The separate windows are given contents before they are shown, so the controls that
            // depend on them are there to be checked.
            rig->form6.FormShow(QStringLiteral("Есть новые сообщения"), QStringLiteral("Иван"),
                                QStringLiteral("shop.example"));
            shown = &rig->form6;
        } else if (window == u"visitor card") {
            rig->form7.SetUserInfo(visitor(21, QStringLiteral("Мария")));
            shown = &rig->form7;
        } else if (window == u"operator picker") {
            rig->form5.SetOpsWindow(
                {TOperator1{5, QStringLiteral("Борис"), QStringLiteral("В сети"), {}, {}}}, 2);
            shown = &rig->form5;
        } else if (window == u"preferences") {
            form->showPreferences();
            // The preferences window is found among the main window's children after it was asked
            // for; if there is none, the pointer is null and the check below fails.
            shown = form->findChild<PreferencesWindow *>();
        }
        QVERIFY(shown);
        show(shown);
        const Walk found = walkWindow(shown);
        if (window == u"chat page" && qEnvironmentVariableIsSet("VELMORA_A11Y_LISTING"))
            QTextStream(stdout) << found.listing.join(u'\n') << Qt::endl;
        QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral("\n"))));
        // An almost empty tree would have no unnamed controls either, so the test also asks for
        // more than three nodes.
        QVERIFY(found.listing.size() > 3);
        // The main window stays open for the following rows; a separate window is hidden again.
        if (shown != form)
            shown->hide();
    }

    // The picture buttons and the texts that answer a click are buttons to a reader, named by what
    // they show.
    void clickablePicturesAreButtons_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        // Kept as an int, because the role column is declared as int and test data must match its
        // column's type exactly.
        const int button = QAccessible::PushButton;
        QTest::newRow("sign-in") << "sign-in" << button << "ВОЙТИ";
        QTest::newRow("navigation") << "Label3" << button << "Операторы";
        QTest::newRow("visitor category") << "Label25" << int(QAccessible::ButtonMenu) << "Все посетители";
        QTest::newRow("transfer") << "Label18" << button << "Передать диалог";
        // The icon and the text beside it do the same thing, so both are expected to give the same
        // name.
        QTest::newRow("transfer icon") << "Image6" << button << "Передать диалог";
        QTest::newRow("ban") << "Label19" << button << "Блок";
        QTest::newRow("send") << "Image2" << button << "Отправить";
        QTest::newRow("row's x") << "x" << button << "Закрыть диалог";
        QTest::newRow("card") << "card" << button << "НАЧАТЬ ДИАЛОГ";
        QTest::newRow("answer") << "answer" << button << "Ответить";
        QTest::newRow("ignore") << "ignore" << button << "Игнорировать";
        QTest::newRow("message box") << "Memo1" << int(QAccessible::EditableText) << "Сообщение";
        QTest::newRow("e-mail") << "email" << int(QAccessible::EditableText) << "Email";
    }
    void clickablePicturesAreButtons() {
        QFETCH(QString, control);
        // Looks the widgets up by the key in the data row. A key missing here yields a null
        // widget, and the check on the interface reports it.
        QHash<QString, QWidget *> controls;
        controls.insert(QStringLiteral("sign-in"), rig->signInScreen.form8().Image1);
        controls.insert(QStringLiteral("Label3"), form->Label3);
        controls.insert(QStringLiteral("Label25"), form->visitorsPage->Label25);
        controls.insert(QStringLiteral("Label18"), form->chatPage->Label18);
        controls.insert(QStringLiteral("Image6"), form->chatPage->Image6);
        controls.insert(QStringLiteral("Label19"), form->chatPage->Label19);
        controls.insert(QStringLiteral("Image2"), form->chatPage->Image2);
        controls.insert(QStringLiteral("x"), DialogsColumn::closeLabel(form->dialogsColumn->row(2)));
        controls.insert(QStringLiteral("card"), rig->form7.Image1);
        controls.insert(QStringLiteral("answer"), rig->form6.Image2);
        controls.insert(QStringLiteral("ignore"), rig->form6.Image3);
        controls.insert(QStringLiteral("Memo1"), form->chatPage->Memo1);
        controls.insert(QStringLiteral("email"), rig->signInScreen.form8().Edit1);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(controls.value(control));
        QVERIFY(node);
        QTEST(int(node->role()), "role");
        QTEST(node->text(QAccessible::Name), "name");
        // A role alone does not help a reader that cannot act on it, so a button must also offer
        // the press action. The menu button and the text fields are not held to this.
        if (node->role() == QAccessible::PushButton)
            QVERIFY(
                node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }

    // A reader's press is a click: the row's "x" closes its conversation, a navigation item shows its page.
    void pressIsAClick() {
        // Starts from another page, so that the press has a change to make; on the right page
        // already, the comparison would prove nothing.
        form->Label4Click();
        QAccessible::queryAccessibleInterface(form->Label2)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet0);
        // The close itself is the actions' (a request to a server): the press is seen where the column
        // reports it.
        QObject::disconnect(form->dialogsColumn, &DialogsColumn::Label24Click, form, nullptr);
        QSignalSpy closes(form->dialogsColumn, &DialogsColumn::Label24Click);
        QAccessible::queryAccessibleInterface(DialogsColumn::closeLabel(form->dialogsColumn->row(1)))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(closes.count(), 1);
        // The signal's first argument is the conversation's id, which shows that the press reached
        // row 1 and not its neighbour.
        QCOMPARE(closes.at(0).at(0).toInt(), 1);
    }

    // A row reads as what it shows, also as it changes.
    void rowsReadAsShown() {
        Panel *row = form->dialogsColumn->row(1);
        // The same interface is read before and after the change, so the name has to be worked out
        // when asked for, not stored when the row was made.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(node->role(), QAccessible::ListItem);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Ольга, guest1@mail.example, shop.example"));
        // The id is listed already, so this updates the row: an empty unread count becomes 3, and
        // the name gains that part. The waiting time is added separately by showWait.
        rig->state.Conversations.InsertUserToDialogs(
            conversation(1, QStringLiteral("Ольга"), QStringLiteral("3")));
        form->dialogsColumn->showWait(1, QStringLiteral("1:05"), true);
        QCOMPARE(
            node->text(QAccessible::Name),
            QStringLiteral("Ольга, guest1@mail.example, shop.example, непрочитанных: 3, ждёт ответа 1:05"));

        Panel *visitorRow = form->visitorsPage->list->row(21);
        QCOMPARE(QAccessible::queryAccessibleInterface(visitorRow)->text(QAccessible::Name),
                 QStringLiteral(
                     "Мария, Просматривает: https://shop.example/p/21, На сайте: 00:05, Оператор: Анна"));
    }

    // What a visitor writes is told to a reader with the notice: who wrote and how it begins, carried by
    // the notice on which the alert is raised. What came in one turn is told at once.
    void newMessageIsAnnounced() {
        // Announcements are delivered through the event loop, so any still queued are sent off
        // first and cannot mix with the two below.
        QCoreApplication::sendPostedEvents(); // what earlier tests had told is told
        QAccessibleInterface *notice = QAccessible::queryAccessibleInterface(&rig->form6);
        // Both conversations are added without returning to the event loop, so they fall in one
        // turn and must share a single announcement, one line for each sender in the order they
        // came.
        rig->state.Conversations.InsertUserToDialogs(
            conversation(7, QStringLiteral("Пётр"), QStringLiteral("1")));
        rig->state.Conversations.InsertUserToDialogs(
            conversation(8, QStringLiteral("Вера"), QStringLiteral("1")));
        QVERIFY(rig->form6.isVisible());
        // The text is set in a later turn of the event loop, so the test keeps processing events
        // until it appears or the time runs out.
        QTRY_COMPARE(notice->text(QAccessible::Description),
                     QStringLiteral("Сообщение от Пётр: Здравствуйте, есть доставка в Тверь?\n"
                                    "Сообщение от Вера: Здравствуйте, есть доставка в Тверь?"));
        QCOMPARE(notice->text(QAccessible::Name), QStringLiteral("Входящее сообщение"));
        // Two messages and one alert: a reader that got an alert for each would be interrupted
        // halfway through the first.
        if (QAccessible::isActive()) // with a reader listening (never on the offscreen platform)
            QTRY_COMPARE(alerts.size(), 1);
        rig->form6.hide();
    }
};

// Unlike the poll cycle test, this one shows real windows and needs the full widget application.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
