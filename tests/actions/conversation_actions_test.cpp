// The main window with its chat page and pop-ups against the simulator: switching conversations,
// send, close, ban, saving details, starting from the visitor card, the transfer and a full tick.
#include "actions/conversation_actions.h"
#include "document/transcript_markup.h"
#include "kit/transcript_view.h"
#include "service/sim_fixture.h"
#include "support/page_script.h"
#include "support/shared_contexts.h"
#include "sync/poll_cycle.h"
#include "windows/avatar_loader.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/idle_monitor.h"
#include "windows/main_window.h"
#include "windows/notice_window.h"
#include "windows/operator_picker.h"
#include "windows/operators_grid.h"
#include "windows/operators_page.h"
#include "windows/visitor_card.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace velmora;

namespace {

// White, despite the name. It is the row colour expected for the shown conversation, while the
// other rows are expected in #EEEEEE.
const QString kBlue = QStringLiteral("#FFFFFF");

// The simulator, the main window and the three pop-ups wired as the program wires them.
struct Rig : test::SimFixture {
    // Members are built in the order they are declared. The base class supplies state, session and
    // api first, then actions and avatars exist before the form and pop-ups that take them. Moving
    // a member above one it takes would hand it an object that is not yet constructed.
    ConversationActions actions{state, session, *api};
    AvatarLoader avatars{*api};
    TForm4 form{state, session, actions, avatars, config()};
    TForm5 picker{actions};
    TForm6 notice;
    TForm7 card{actions};

    Rig() {
        form.setPicker(&picker);
        form.setNotice(&notice);
        QObject::connect(&state.Conversations, &ConversationsModel::noticeRequested, &notice,
                         &TForm6::FormShow);
        QObject::connect(&picker, &TForm5::avatarWanted, &avatars, &AvatarLoader::DownloadJPG);
        // The simulator must know the same ids that add() later puts into the local list,
        // otherwise close, ban or message posts would refer to conversations the server never had.
        for (int id : {101, 102, 103})
            sim.world().openDialog(id, 3);
        QVERIFY(signIn());
        session.setOperatorName(QStringLiteral("Анна"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Drops what showing the window and signing in have sent, so the request counts and last()
        // in a test cover only that test's own actions.
        sim.clearRequests();
    }
    // Message boxes are not members of the rig, so one left open by a failure case would be found
    // by messageBox() in the next test. The body runs before the members are destroyed, and
    // topLevelWidgets() returns its own list, so deleting a box does not change the list being
    // walked.
    ~Rig() {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(widget))
                delete widget;
    }

    ChatPage &page() { return *form.chatPage; }
    // A conversation with a visitor block, its own draft and unread count.
    void add(qint32 id, const QString &newmsgcnt = QString()) {
        TUserDialog d;
        d.id = id;
        d.newmsgcnt = newmsgcnt;
        d.name = QStringLiteral("Гость %1").arg(id);
        d.email = QStringLiteral("g%1@mail.example").arg(id);
        d.ip = QStringLiteral("10.0.0.%1").arg(id % 100);
        d.optypemsg = QStringLiteral("черновик %1").arg(id);
        d.messages = {receivedMessage(MessageKind::Visitor, QStringLiteral("12:00"),
                                      QStringLiteral("вопрос %1").arg(id))};
        state.Conversations.InsertUserToDialogs(d);
    }
    // Returns null for an id that is not listed. The pointer leads into the model's list, not to a
    // copy, so a test that needs the earlier value after a change has to copy the entry first.
    const TUserDialog *entry(qint32 id) const {
        const int pos = GetDialogUserId(state.Conversations.list(), id);
        return pos < 0 ? nullptr : &state.Conversations.entries().at(pos);
    }
    Panel *row(qint32 id) { return form.dialogsColumn->row(id); }
    // Ids in the order of the model, which is the order of adding. rowIds() reads the column
    // instead, where the newest conversation is on top: adding 101, 102, 103 gives {101, 102, 103}
    // here and {103, 102, 101} there.
    QList<qint32> entryIds() const {
        QList<qint32> ids;
        for (const TUserDialog &d : state.Conversations.entries())
            ids << d.id;
        return ids;
    }
    // The Tag of a row holds the id of its conversation, which lets the tests compare the column
    // with the model.
    QList<qint32> rowIds() {
        QList<qint32> ids;
        for (Panel *r : form.dialogsColumn->rows())
            ids << r->Tag;
        return ids;
    }
    QWidget *currentPage() const { return form.PageControl1->currentWidget(); }
    // Closed boxes may still exist as top-level widgets, so only a visible one counts. Null means
    // that no error is being shown.
    QMessageBox *messageBox() const {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                return box;
        return nullptr;
    }
    // Gives an empty record when the path was never requested, because QList::last() must not be
    // called on an empty list. Tests compare fieldNames() before they index parts, so a missing
    // request ends the test at that comparison.
    chatsim::RecordedRequest last(const QString &path) const {
        const auto all = sim.requestsTo(path);
        return all.isEmpty() ? chatsim::RecordedRequest{} : all.last();
    }
};

// QColor::name() gives lower-case hex digits, and the expected values are written in upper case.
QString rowColor(Panel *row) {
    return row->color().name().toUpper();
}

} // namespace

// Each test slot builds its own Rig, so no state passes from one test to the next. A slot ending
// in _data supplies the rows that its namesake reads with QFETCH. Actions called directly are run
// to their end with QCoro::waitFor, while those started by a mouse click are awaited through a
// visible effect with the QTRY macros.
class ConversationActionsTest : public QObject {
    Q_OBJECT

private slots:
    void clickingTheShownConversationKeepsItAndEmptiesUnread() {
        Rig rig;
        rig.add(101, QStringLiteral("2"));
        rig.add(102);
        // The notice is opened first, so that finding it hidden after the click shows that the
        // click hid it.
        rig.notice.FormShow(QStringLiteral("Есть новые сообщения"), QStringLiteral("Гость 101"), QString());
        rig.form.Panel14Click(101);
        QVERIFY(!rig.notice.isVisible());
        QCOMPARE(rig.currentPage(), rig.form.TabSheet4);
        QCOMPARE(rig.page().Memo1->toPlainText(), QStringLiteral("черновик 101"));
        QCOMPARE(DialogsColumn::unreadLabel(rig.row(101))->text(), QString());
        QVERIFY(rig.entry(101)->newmsgcnt.isEmpty());

        // These texts differ from what the entry holds. If the second click loaded the page from
        // the entry again, the box would return to "черновик 101" and the typed text would be
        // lost.
        rig.page().Memo1->setPlainText(QStringLiteral("наполовину"));
        rig.page().Edit2->setText(QStringLiteral("+7 900"));
        const QString transcript = rig.page().WebBrowser1->ReadTranscript();
        rig.form.Panel14Click(101);
        QCOMPARE(rig.page().Memo1->toPlainText(), QStringLiteral("наполовину"));
        QCOMPARE(rig.page().Edit2->text(), QStringLiteral("+7 900"));
        QCOMPARE(rig.page().WebBrowser1->ReadTranscript(), transcript);
        QCOMPARE(rowColor(rig.row(101)), kBlue);
        QCOMPARE(rowColor(rig.row(102)), QStringLiteral("#EEEEEE"));
    }

    void switchingBackRestoresDraftNameAndTranscript() {
        Rig rig;
        rig.add(101);
        rig.add(102);
        rig.form.Panel14Click(101);
        rig.page().Memo1->setPlainText(QStringLiteral("черновик для А"));
        rig.page().Edit1->setText(QStringLiteral("Пётр"));
        // Added through the model while 101 is shown, so the block has to survive in the entry and
        // not just in the page that is about to be replaced.
        rig.state.Conversations.appendOwn(
            101, ownMessage(QStringLiteral("12:01"), QStringLiteral("Анна"), QStringLiteral("ответ А")));

        // The switch has two steps in a fixed order: the page's fields are stored into 101, then
        // 102 is loaded over them. Reversed, 101 would receive the draft and name of 102.
        rig.form.Panel14Click(102);
        QCOMPARE(rig.page().Memo1->toPlainText(), QStringLiteral("черновик 102"));
        QCOMPARE(rig.page().Edit1->text(), QStringLiteral("Гость 102"));
        QVERIFY(!rig.page().WebBrowser1->ReadTranscript().contains(QStringLiteral("ответ А")));
        QCOMPARE(rig.state.Conversations.detailsId(), 102);
        QCOMPARE(rowColor(rig.row(101)), QStringLiteral("#EEEEEE"));
        QCOMPARE(rowColor(rig.row(102)), kBlue);

        rig.form.Panel14Click(101);
        QCOMPARE(rig.page().Memo1->toPlainText(), QStringLiteral("черновик для А"));
        QCOMPARE(rig.page().Edit1->text(), QStringLiteral("Пётр"));
        // The transcript is rebuilt from the stored messages, so it must hold the visitor's
        // question and the own block, and still end with the closing markup after the last
        // message.
        const QString transcript = rig.page().WebBrowser1->ReadTranscript();
        QVERIFY(transcript.contains(QStringLiteral("вопрос 101")));
        QVERIFY(transcript.contains(
            ownBlock(QStringLiteral("12:01"), QStringLiteral("Анна"), QStringLiteral("ответ А"))));
        QVERIFY(transcript.endsWith(kTranscriptClosing));
        // B kept its own state too.
        QCOMPARE(rig.entry(102)->optypemsg, QStringLiteral("черновик 102"));
    }

    void afterClosingTheShownOneClickingAnotherStoresNothing() {
        Rig rig;
        rig.add(101);
        rig.add(102);
        rig.form.Panel14Click(101);
        QCoro::waitFor(rig.form.Label24Click(101));
        // Two markers say that nothing is shown: curuser is 0 and shownId() is -1. curuser counts
        // from one, as the close test expects 1 when the first listed conversation is shown.
        QCOMPARE(rig.state.Conversations.list().curuser, 0);
        QCOMPARE(rig.state.Conversations.shownId(), -1);
        // A copy, because the entry itself may change with the click below and could not serve as
        // the value to compare with.
        const TUserDialog before = *rig.entry(102);

        // The page keeps its widgets after the close, so it can still hold text that belongs to no
        // listed conversation. The next click must load 102 without first storing this text
        // anywhere.
        rig.page().Memo1->setPlainText(QStringLiteral("осталось от закрытого"));
        rig.page().Edit1->setText(QStringLiteral("чужое имя"));
        rig.form.Panel14Click(102);
        QCOMPARE(rig.entry(102)->optypemsg, before.optypemsg);
        QCOMPARE(rig.entry(102)->name.str(), before.name.str());
        QCOMPARE(rig.page().Memo1->toPlainText(), QStringLiteral("черновик 102"));
        QCOMPARE(rig.page().Edit1->text(), QStringLiteral("Гость 102"));
        QCOMPARE(rig.state.Conversations.shownId(), 102);
    }

    // The stored name holds at most 255 characters: 255 are kept whole, and of 300 the first 255
    // remain.
    void editedNameIsStoredUpToCapacity_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stored");
        QTest::newRow("short") << 10 << 10;
        QTest::newRow("exactly 255") << 255 << 255;
        QTest::newRow("300") << 300 << 255;
    }
    void editedNameIsStoredUpToCapacity() {
        QFETCH(int, length);
        QFETCH(int, stored);
        Rig rig;
        rig.add(101);
        rig.add(102);
        rig.form.Panel14Click(101);
        // This letter is one QChar but two bytes in UTF-8, so the row with 255 also shows that the
        // limit counts characters. A limit of 255 bytes would cut the name roughly in half.
        const QString name = QString(length, QChar(u'ж'));
        // Keeps the line edit from shortening the text itself, so that any cut seen below comes
        // from storing the name.
        rig.page().Edit1->setMaxLength(32767);
        rig.page().Edit1->setText(name);
        // Switching away is what stores the edited name into 101.
        rig.form.Panel14Click(102);
        QCOMPARE(rig.entry(101)->name.str(), name.left(stored));
    }

    // Sending works in two stages: the block is shown and the box emptied within the click, and
    // the post goes out once the event loop runs. The checks right after the click must therefore
    // stay ahead of anything that processes events.
    void sendShowsTheBlockFirstThenPostsToTheShownConversation() {
        Rig rig;
        rig.add(101);
        rig.add(102);
        rig.form.Panel14Click(102);
        rig.page().Memo1->setPlainText(QStringLiteral("l1\nl2"));
        QTest::mouseClick(rig.page().Image2, Qt::LeftButton);
        // Shown at once, before the post has reached the server.
        QVERIFY(rig.page().WebBrowser1->ReadTranscript().contains(QStringLiteral("l1")));
        QVERIFY(rig.page().Memo1->toPlainText().isEmpty());
        QVERIFY(rig.sim.requestsTo(QStringLiteral("operator/message")).isEmpty());

        QTRY_COMPARE(rig.sim.requestsTo(QStringLiteral("operator/message")).size(), 1);
        const auto request = rig.last(QStringLiteral("operator/message"));
        QCOMPARE(request.fieldNames(), (QStringList{"csrf_token", "userid", "msg"}));
        QCOMPARE(request.field(QStringLiteral("userid")), QStringLiteral("102"));
        // Every line of the text is ended with "\n\r", the last one included, so "l1\nl2" becomes
        // "l1\n\rl2\n\r".
        QCOMPARE(request.field(QStringLiteral("msg")), QStringLiteral("l1\n\rl2\n\r"));
        // Switching away keeps the own block in the conversation.
        rig.form.Panel14Click(101);
        // Read from the entry and not from the page, which shows 101 by now.
        QVERIFY(innerHTML(rig.entry(102)->messages).contains(QStringLiteral("l2")));
    }

    // A send that fails loses nothing: its text goes back into its own conversation's box, before what
    // was typed there since, its block is marked as not delivered, and nothing is posted again.
    void aFailedSendGoesBackIntoItsOwnBox_data() {
        QTest::addColumn<QString>("typedSince");
        QTest::addColumn<bool>("switchedAway");
        QTest::newRow("shown, nothing typed since") << QString() << false;
        QTest::newRow("shown, more typed since") << QStringLiteral("и ещё") << false;
        QTest::newRow("another shown meanwhile") << QString() << true;
        QTest::newRow("more typed, then another shown") << QStringLiteral("и ещё") << true;
    }
    void aFailedSendGoesBackIntoItsOwnBox() {
        QFETCH(QString, typedSince);
        QFETCH(bool, switchedAway);
        Rig rig;
        rig.add(101);
        rig.add(102);
        rig.form.Panel14Click(102);
        const QString typed = QStringLiteral("Цена 100\nЖду");
        rig.page().Memo1->setPlainText(typed);
        // The two settings work together: the hold keeps the post unanswered while the test types
        // or switches, and on release the answer is the error 500.
        rig.sim.setAnswerOverride(QStringLiteral("operator/message"), "error", 500, 1);
        rig.sim.setFault(QStringLiteral("operator/message"), chatsim::Fault::Hold, 1);
        QTest::mouseClick(rig.page().Image2, Qt::LeftButton);
        // Waits until the post has reached the simulator. Typing or switching sooner would not
        // test a send that is in flight.
        QTRY_COMPARE(rig.sim.heldCount(), 1);
        rig.page().Memo1->setPlainText(typedSince);
        if (switchedAway)
            rig.form.Panel14Click(101);
        rig.sim.releaseHeld();
        // The box appears only once the failure has come back, so waiting for it is how the test
        // knows the send has ended.
        QTRY_VERIFY(rig.messageBox());
        QCOMPARE(rig.messageBox()->text(), QStringLiteral("Отсутствует связь с сервером\n\r"));

        // The failed text comes first, then a line break and the newer text: "Цена 100\nЖду" and
        // "и ещё" give "Цена 100\nЖду\nи ещё". With nothing typed since, no line break is added.
        const QString expected = typedSince.isEmpty() ? typed : typed + u'\n' + typedSince;
        // While 101 is shown, the text has to return to the stored draft of 102 and leave the
        // visible box alone. Opening 102 again then brings it into the box, so the checks below
        // hold for both cases.
        if (switchedAway) {
            QCOMPARE(rig.entry(102)->optypemsg, expected);
            QCOMPARE(innerHTML(rig.entry(102)->messages).count(undeliveredMark()), 1);
            QCOMPARE(rig.page().Memo1->toPlainText(), rig.entry(101)->optypemsg);
            rig.form.Panel14Click(102);
        }
        QCOMPARE(rig.page().Memo1->toPlainText(), expected);
        const QString transcript = rig.page().WebBrowser1->ReadTranscript();
        QCOMPARE(transcript.count(undeliveredMark()), 1);
        // The mark belongs inside the message block, after its last line and before the closing
        // div, so that it stays with the message it refers to.
        QVERIFY(
            transcript.contains(QStringLiteral("Жду\n\r") + undeliveredMark() + QStringLiteral("</div>")));
        // The web view applies changes to its document asynchronously, so the count of marks in
        // the live page is polled, unlike the transcript text above.
        QTRY_COMPARE(test::evaluateInPage(rig.page().WebBrowser1->page(),
                                          QStringLiteral("document.querySelectorAll('div.style8 "
                                                         "span.undelivered').length"))
                         .toInt(),
                     1);
        // Still one post after all the steps, so neither the failure nor switching back sent the
        // text again.
        QCOMPARE(rig.sim.requestsTo(QStringLiteral("operator/message")).size(), 1);
    }

    void close_data() {
        QTest::addColumn<qint32>("closed");
        QTest::addColumn<bool>("fails");
        QTest::newRow("the shown one") << 101 << false;
        QTest::newRow("another one") << 102 << false;
        QTest::newRow("the shown one, no connection") << 101 << true;
    }
    void close() {
        QFETCH(qint32, closed);
        QFETCH(bool, fails);
        Rig rig;
        rig.add(101);
        rig.add(102);
        rig.add(103, QStringLiteral("1"));
        rig.form.Panel14Click(101);
        rig.page().Memo1->setPlainText(QStringLiteral("пишу"));
        rig.notice.FormShow(QStringLiteral("Есть новые сообщения"), QStringLiteral("Гость 103"), QString());
        if (fails)
            rig.sim.setFault(QStringLiteral("user/close"), chatsim::Fault::Status500);

        // The task runs up to its first wait before the call returns, so the disabled label can be
        // checked before the task is awaited.
        QCoro::Task<> closing = rig.form.Label24Click(closed);
        // Taken while the row exists. After a successful close the row is gone and this pointer
        // must not be used, which is why only the failure branch reads it again.
        QLabel *mark = DialogsColumn::closeLabel(rig.row(closed));
        QVERIFY(!mark->isEnabled()); // in flight
        QCoro::waitFor(std::move(closing));
        QCOMPARE(rig.last(QStringLiteral("user/close")).field(QStringLiteral("userid")),
                 QString::number(closed));
        // Carries out pending deleteLater() calls now, so the checks below see the column without
        // rows that are only waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (fails) {
            QVERIFY(rig.messageBox());
            QCOMPARE(rig.messageBox()->text(), QStringLiteral("Отсутствует связь с сервером\n\r"));
            QVERIFY(mark->isEnabled());
            // A failed close changes nothing: list, column, page, shown conversation and notice
            // stay as they were, and the label is enabled again for another try.
            QCOMPARE(rig.entryIds(), (QList<qint32>{101, 102, 103}));
            QCOMPARE(rig.rowIds(), (QList<qint32>{103, 102, 101}));
            QCOMPARE(rig.currentPage(), rig.form.TabSheet4);
            QCOMPARE(rig.state.Conversations.shownId(), 101);
            QVERIFY(rig.notice.isVisible());
            return;
        }
        QVERIFY(!rig.notice.isVisible());
        QVERIFY(!rig.entryIds().contains(closed));
        QVERIFY(!rig.rowIds().contains(closed));
        QCOMPARE(rig.entryIds().size(), 2);
        // Closing the shown conversation leaves the chat page and clears both markers; no
        // neighbour is opened in its place.
        if (closed == 101) {
            QCOMPARE(rig.currentPage(), rig.form.TabSheet3);
            QCOMPARE(rig.state.Conversations.list().curuser, 0);
            QCOMPARE(rig.state.Conversations.shownId(), -1);
        } else {
            // Closing another conversation must not disturb the shown one, so its page, its place
            // in the list and the unsaved text in the box remain.
            QCOMPARE(rig.currentPage(), rig.form.TabSheet4);
            QCOMPARE(rig.state.Conversations.shownId(), 101);
            QCOMPARE(rig.state.Conversations.list().curuser, 1);
            QCOMPARE(rig.page().Memo1->toPlainText(), QStringLiteral("пишу"));
        }
    }

    void ban_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("switchAway"); // the operator opens 101 while the post is in flight
        QTest::newRow("done") << false << false;
        QTest::newRow("no connection") << true << false;
        QTest::newRow("switched away meanwhile") << false << true;
    }
    void ban() {
        QFETCH(bool, fails);
        QFETCH(bool, switchAway);
        Rig rig;
        rig.add(101);
        rig.add(102);
        rig.add(103);
        rig.form.Panel14Click(102);
        rig.notice.FormShow(QString(), QStringLiteral("x"), QStringLiteral("y"));
        if (fails)
            rig.sim.setFault(QStringLiteral("ban"), chatsim::Fault::Status500);

        QTest::mouseClick(rig.page().Label19, Qt::LeftButton);
        QVERIFY(!rig.page().Label19->isEnabled()); // in flight
        // The ban has to keep the id it was started with. If it read the shown conversation when
        // the answer came, it would remove 101 here instead of 102.
        if (switchAway) {
            rig.form.Panel14Click(101);
            rig.page().Memo1->setPlainText(QStringLiteral("пишу 101"));
        }
        // The label is enabled again when the ban is over, whether it succeeded or failed, so this
        // wait serves every row.
        QTRY_VERIFY(rig.page().Label19->isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const auto request = rig.last(QStringLiteral("ban"));
        QCOMPARE(request.fieldNames(), (QStringList{"csrf_token", "address", "days", "comment"}));
        QCOMPARE(request.field(QStringLiteral("address")), QStringLiteral("102"));
        QCOMPARE(request.field(QStringLiteral("days")), QStringLiteral("3"));
        QCOMPARE(request.field(QStringLiteral("comment")), QStringLiteral("Не желательный пользователь"));
        // Part 3 is the comment, after csrf_token, address and days. Its text is Cyrillic, so the
        // part has to declare its charset and an 8bit encoding.
        QCOMPARE(request.parts.at(3).transferEncoding, QStringLiteral("8bit"));
        QVERIFY(request.parts.at(3).contentType.contains(QStringLiteral("utf-8")));
        QCOMPARE(rig.notice.isVisible(), !switchAway); // the ban leaves the notice alone; a switch hides it

        if (fails) {
            QVERIFY(rig.messageBox());
            // The server did not accept the ban, so 102 stays listed and shown.
            QCOMPARE(rig.entryIds(), (QList<qint32>{101, 102, 103}));
            QCOMPARE(rig.state.Conversations.shownId(), 102);
            QCOMPARE(rig.currentPage(), rig.form.TabSheet4);
            return;
        }
        QCOMPARE(rig.entryIds(), (QList<qint32>{101, 103}));
        QCOMPARE(rig.rowIds(), (QList<qint32>{103, 101}));
        if (switchAway) { // 102 goes; 101 stays shown with its draft
            QCOMPARE(rig.currentPage(), rig.form.TabSheet4);
            QCOMPARE(rig.state.Conversations.shownId(), 101);
            QCOMPARE(rig.state.Conversations.list().curuser, 1);
            QCOMPARE(rowColor(rig.row(101)), kBlue);
            QCOMPARE(rig.page().Memo1->toPlainText(), QStringLiteral("пишу 101"));
            return;
        }
        QCOMPARE(rig.currentPage(), rig.form.TabSheet3);
        QCOMPARE(rig.state.Conversations.list().curuser, 0);
        QCOMPARE(rig.state.Conversations.shownId(), -1);
    }

    void saveDetailsPostsTheFieldsInUtf8() {
        Rig rig;
        rig.add(101);
        rig.form.Panel14Click(101);
        rig.page().Edit1->setText(QStringLiteral("Иван Петров"));
        rig.page().Edit2->setText(QStringLiteral("+7 (900) 000-00-00"));
        rig.page().Edit3->setText(QStringLiteral("иван@почта.рф"));
        rig.page().Memo2->setPlainText(QStringLiteral("постоянный клиент\nвторая строка"));
        QCoro::waitFor(rig.form.Button2Click());

        const auto request = rig.last(QStringLiteral("saveusercomment.php"));
        QCOMPARE(request.fieldNames(),
                 (QStringList{"csrf_token", "userid", "name", "phone", "email", "comment"}));
        QCOMPARE(request.field(QStringLiteral("userid")), QStringLiteral("101"));
        QCOMPARE(request.field(QStringLiteral("name")), QStringLiteral("Иван Петров"));
        QCOMPARE(request.field(QStringLiteral("phone")), QStringLiteral("+7 (900) 000-00-00"));
        QCOMPARE(request.field(QStringLiteral("email")), QStringLiteral("иван@почта.рф"));
        QCOMPARE(request.field(QStringLiteral("comment")),
                 QStringLiteral("постоянный клиент\nвторая строка"));
        // Parts 2 to 5 are name, phone, email and comment, the ones the operator types. Parts 0
        // and 1 are the token and the id.
        for (int i = 2; i < 6; ++i) {
            QCOMPARE(request.parts.at(i).transferEncoding, QStringLiteral("8bit"));
            QVERIFY(request.parts.at(i).contentType.contains(QStringLiteral("utf-8")));
        }
        QVERIFY(!rig.messageBox());
        // The save button disappears after a successful save.
        QVERIFY(!rig.page().Button2->isVisible());
    }

    void cardStartsAConversationAndSelectsIt() {
        Rig rig;
        rig.add(101);
        rig.form.Panel14Click(101);
        rig.page().Memo1->setPlainText(QStringLiteral("черновик А"));

        chatsim::Visitor visitor;
        visitor.id = 104;
        visitor.ip = QStringLiteral("192.0.2.44");
        rig.sim.world().addVisitor(visitor);
        // The visitor's first message exists only in the simulator, so finding it in the
        // transcript below shows that the conversation was fetched from there.
        rig.sim.world().requestDialog(104, QStringLiteral("добрый день"));
        TUserSB user;
        user.id = 104;
        user.ip = QStringLiteral("192.0.2.44");
        rig.card.show();
        rig.card.SetUserInfo(user);
        QCoro::waitFor(rig.card.Image1Click());

        QCOMPARE(rig.rowIds().first(), 104);
        // The visitor has no name, so the row is labelled with the IP address.
        QCOMPARE(DialogsColumn::nameLabel(rig.row(104))->text(), QStringLiteral("192.0.2.44"));
        QCOMPARE(rig.currentPage(), rig.form.TabSheet4);
        QCOMPARE(rig.state.Conversations.shownId(), 104);
        QCOMPARE(rig.page().Memo1->toPlainText(), QStringLiteral("Здравствуйте, чем я могу вам помочь?"));
        QVERIFY(rig.page().WebBrowser1->ReadTranscript().contains(QStringLiteral("добрый день")));
        QCOMPARE(rowColor(rig.row(104)), kBlue);
        QCOMPARE(rowColor(rig.row(101)), QStringLiteral("#EEEEEE"));
        // The conversation shown before kept its draft.
        QCOMPARE(rig.entry(101)->optypemsg, QStringLiteral("черновик А"));
        QVERIFY(!rig.card.isVisible());
    }

    void addingAListedConversationAgainKeepsItsDraft() {
        Rig rig;
        rig.add(101);
        rig.add(102);
        rig.form.Panel14Click(101);
        rig.form.Panel14Click(102); // 101's draft is stored as it stands
        QCOMPARE(rig.entry(101)->optypemsg, QStringLiteral("черновик 101"));

        // The card (or a waiting conversation) adds 101 again with the greeting: the draft stays.
        TUserDialog again = *rig.entry(101);
        // Both fields differ from the stored entry, which shows what adding a listed id does: the
        // unread count is taken over, the draft is not.
        again.optypemsg = kGreeting;
        again.newmsgcnt = QStringLiteral("2");
        rig.state.Conversations.InsertUserToDialogs(again);
        QCOMPARE(rig.entry(101)->optypemsg, QStringLiteral("черновик 101"));
        QCOMPARE(rig.entry(101)->newmsgcnt.str(), QStringLiteral("2"));
    }

    // The card opens the conversation that is shown: what the operator has in the details pane stays,
    // in the pane and in the conversation.
    void openingTheShownConversationFromTheCardKeepsTheEditedDetails() {
        Rig rig;
        rig.add(101);
        rig.form.Panel14Click(101);
        rig.page().Edit1->setText(QStringLiteral("Пётр"));
        rig.page().Memo2->setPlainText(QStringLiteral("VIP"));
        TUserSB user;
        user.id = 101;
        user.name = QStringLiteral("Гость");
        rig.card.show();
        rig.card.SetUserInfo(user);
        // The card and the pane now hold different names and comments, so the checks below tell
        // which of them was kept.
        rig.card.Memo2->setPlainText(QStringLiteral("из карточки"));
        QCoro::waitFor(rig.card.Image1Click());
        QCOMPARE(rig.state.Conversations.shownId(), 101);
        QCOMPARE(rig.page().Edit1->text(), QStringLiteral("Пётр"));
        QCOMPARE(rig.page().Memo2->toPlainText(), QStringLiteral("VIP"));
        // The entry held "Гость 101" until now, so the pane's edits were stored even though the
        // shown conversation did not change.
        QCOMPARE(rig.entry(101)->name.str(), QStringLiteral("Пётр"));
        QCOMPARE(rig.entry(101)->comment, QStringLiteral("VIP"));
    }

    void transferPlacesThePickerAndAFailedRedirectLeavesItOpen() {
        Rig rig;
        TOperators ops;
        // Two operators are "В сети" and one is "Отошёл". The picker is expected to offer two
        // tiles, so the one who is away gets none.
        for (const auto &[id, name, status] :
             {std::tuple{3, "Анна", "В сети"}, std::tuple{5, "Борис", "В сети"},
              std::tuple{6, "Вера", "Отошёл"}}) {
            TOperator op;
            op.id = id;
            op.name = QString::fromUtf8(name);
            op.status = QString::fromUtf8(status);
            ops.append(op);
        }
        rig.state.Operators.InsertOpToScrollBox(ops);
        rig.add(101);
        rig.add(102);
        rig.form.Panel14Click(102);

        QTest::mouseClick(rig.page().Label18, Qt::LeftButton);
        QVERIFY(rig.picker.isVisible());
        const QPoint label = rig.page().Label18->mapToGlobal(QPoint(0, 0));
        // The picker stands directly above the label, 22 pixels to its left. With the label at
        // (400, 600) and a picker 200 high, it is placed at (378, 400).
        QCOMPARE(rig.picker.pos(), QPoint(label.x() - 22, label.y() - rig.picker.height()));
        QCOMPARE(rig.picker.TransferUserId, 102);
        QCOMPARE(rig.picker.tiles().size(), 2);

        rig.sim.setFault(QStringLiteral("user/redirect"), chatsim::Fault::Status500);
        // The second tile is operator 5, as the opid field checked below confirms.
        QCoro::waitFor(rig.picker.ClickOpWindow(rig.picker.tiles().at(1)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rig.last(QStringLiteral("user/redirect")).field(QStringLiteral("opid")),
                 QStringLiteral("5"));
        QVERIFY(rig.picker.isVisible());
        QVERIFY(!rig.messageBox());
        // Although the server refused the redirect, 102 leaves the list and the column, and the
        // chat page is left. Only the open picker tells this outcome apart, as no message box
        // appears.
        QCOMPARE(rig.entryIds(), QList<qint32>{101});
        QCOMPARE(rig.rowIds(), QList<qint32>{101});
        QCOMPARE(rig.currentPage(), rig.form.TabSheet3);
        QCOMPARE(rig.state.Conversations.shownId(), -1);
        QCOMPARE(rig.state.Conversations.list().curuser, 0);
    }

    void oneTickFillsTheWindow() {
        Rig rig;
        chatsim::World &world = rig.sim.world();
        world.addOperator(7, QStringLiteral("Вера"));
        world.setOperatorStatus(7, QStringLiteral("Отошёл"));
        // The rig opened all three dialogs in the simulator. Closing two and requesting 102 again
        // leaves 102 as the one waiting with a question, and it is the only one the tick is
        // expected to list.
        world.closeDialog(102);
        world.closeDialog(103);
        world.requestDialog(102, QStringLiteral("вопрос от 102"));
        IdleMonitor idle;
        PollCycle poll(rig.state, rig.session, *rig.api, idle);
        // An hour between ticks keeps the timer from firing during the test, so the single call
        // below is the only tick.
        poll.setIntervalMs(3600 * 1000);
        // Replaced with an empty function so that the poll cannot end the test process.
        poll.setExitProcess([] {});
        QCoro::waitFor(poll.PollTimerProc());

        // The operators page is not shown: its grid gives what it holds when read.
        QStringList operators;
        for (Panel *cell : rig.form.operatorsPage->grid->cells())
            operators << OperatorsGrid::nameLabel(cell)->text() + u'/' +
                             OperatorsGrid::statusLabel(cell)->text();
        // Sorted because the order of the cells is not under test.
        operators.sort();
        QCOMPARE(operators, (QStringList{"Анна/В сети", "Борис/В сети", "Вера/Отошёл"}));

        auto *visitors = rig.form.findChild<ScrollBox *>(QStringLiteral("ScrollBox4"));
        QVERIFY(visitors);
        QList<qint32> visitorIds;
        // Only direct children are rows; panels nested inside a row must not be counted.
        // isHidden() is asked instead of isVisible(), since a row on a page that is not shown is
        // not visible although nobody hid it.
        for (Panel *row : visitors->content()->findChildren<Panel *>(QString(), Qt::FindDirectChildrenOnly))
            if (!row->isHidden())
                visitorIds << row->Tag;
        std::sort(visitorIds.begin(), visitorIds.end());
        QCOMPARE(visitorIds, (QList<qint32>{101, 102, 103}));

        auto *dialogs = rig.form.findChild<ScrollBox *>(QStringLiteral("ScrollBox1"));
        QVERIFY(dialogs);
        QStringList names;
        for (Panel *row : dialogs->content()->findChildren<Panel *>(QString(), Qt::FindDirectChildrenOnly))
            if (!row->isHidden())
                names << DialogsColumn::nameLabel(row)->text();
        QCOMPARE(names, QStringList{"10.0.0.1"});
        QCOMPARE(rig.entryIds(), QList<qint32>{102});
        QCOMPARE(rig.form.findChild<QLabel *>(QStringLiteral("Label21"))->text(), QStringLiteral("В сети"));

        // Opening the conversation shows that the tick brought its messages along and not just the
        // row.
        rig.form.Panel14Click(102);
        QVERIFY(rig.page().WebBrowser1->ReadTranscript().contains(QStringLiteral("вопрос от 102")));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(ConversationActionsTest)
#include "conversation_actions_test.moc"
