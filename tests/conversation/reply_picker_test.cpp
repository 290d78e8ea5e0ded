// The ready answers in the message box of the real chat page: "/" in an empty box and Ctrl+K open
// the picker, it filters as the operator types, arrows and Enter take a reply with its placeholders
// filled, Escape leaves the box as it was, and only the shown conversation's site's replies are offered.
#include "actions/conversation_actions.h"
#include "service/sim_fixture.h"
#include "support/typing.h"
#include "windows/chat_page.h"
#include "windows/reply_picker.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace velmora;

namespace {

constexpr qint32 kShown = 101;

const CannedReplies kReplies = {
    {.title = QStringLiteral("Приветствие"),
     .text = QStringLiteral("Здравствуйте, {имя}! Я {оператор}."),
     .site = {}},
    {.title = QStringLiteral("Доставка"),
     .text = QStringLiteral("Доставим на {сайт} завтра."),
     .site = QStringLiteral("shop.example")},
    {.title = QStringLiteral("Билеты"),
     .text = QStringLiteral("Билеты на кассе."),
     .site = QStringLiteral("tickets.example")},
    {.title = QStringLiteral("Returns"),
     .text = QStringLiteral("Return within 14 days, {unknown}."),
     .site = {}},
};

} // namespace

class ReplyPickerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimFixture> sim;
    std::unique_ptr<ConversationActions> actions;
    std::unique_ptr<ChatPage> page;
    CannedRepliesModel replies;

    ReplyPicker &picker() { return *page->replyPicker; }
    QTextEdit &box() { return *page->Memo1; }
    QStringList offered() {
        QStringList items;
        for (int row = 0; row < picker().list->count(); ++row)
            items.append(picker().list->item(row)->text().section(QStringLiteral(" — "), 0, 0));
        return items;
    }

private slots:
    void initTestCase() {
        sim = std::make_unique<test::SimFixture>();
        QVERIFY(sim->signIn());
        replies.set(kReplies);
    }
    void init() {
        sim->state.Conversations.clear();
        TUserDialog entry;
        entry.id = kShown;
        entry.name = QStringLiteral("Мария");
        entry.urlto = QStringLiteral("https://www.shop.example/catalog");
        entry.optypemsg = QString();
        sim->state.Conversations.InsertUserToDialogs(entry);
        actions = std::make_unique<ConversationActions>(sim->state, sim->session, *sim->api);
        page = std::make_unique<ChatPage>(sim->state, *actions);
        page->setReplies(&replies, [] { return QStringLiteral("Анна"); });
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        sim->state.Conversations.show(kShown);
        box().clear();
        box().setFocus();
    }
    void cleanup() {
        page.reset();
        actions.reset();
    }
    void cleanupTestCase() { sim.reset(); }

    void slashInAnEmptyBoxOpensItAndEnterTakesAReply() {
        QCOMPARE(box().toPlainText(), QString());
        QTest::keyClick(&box(), Qt::Key_Slash, Qt::NoModifier);
        QVERIFY(picker().isVisible());
        QCOMPARE(box().toPlainText(), QStringLiteral("/"));
        QCOMPARE(QApplication::focusWidget(), picker().filter);
        // Under the box, as wide as it.
        QCOMPARE(picker().width(), box().width());
        // The shown conversation's site's and every site's, in their order.
        QCOMPARE(offered(), (QStringList{QStringLiteral("Приветствие"), QStringLiteral("Доставка"),
                                         QStringLiteral("Returns")}));

        test::typeText(picker().filter, QStringLiteral("ДОСТАВ"));
        QCOMPARE(offered(), QStringList{QStringLiteral("Доставка")});
        QTest::keyClick(picker().filter, Qt::Key_Return);
        QVERIFY(picker().isHidden());
        // The "/" gave way to the reply, the site filled in.
        QCOMPARE(box().toPlainText(), QStringLiteral("Доставим на shop.example завтра."));
        QTRY_COMPARE(QApplication::focusWidget(), &box());
        QCOMPARE(sim->state.Conversations.draft(), box().toPlainText()); // the draft is the model's
    }

    void arrowsMoveAndCtrlKInsertsAtTheCaret() {
        box().setPlainText(QStringLiteral("Добрый день. "));
        QTextCursor caret = box().textCursor();
        caret.setPosition(0);
        box().setTextCursor(caret);
        QTest::keyClick(&box(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(picker().isVisible());
        QCOMPARE(picker().list->currentRow(), 0);
        QTest::keyClick(picker().filter, Qt::Key_Down);
        QTest::keyClick(picker().filter, Qt::Key_Down);
        QCOMPARE(picker().list->currentRow(), 2);
        QTest::keyClick(picker().filter, Qt::Key_Down); // round to the first
        QCOMPARE(picker().list->currentRow(), 0);
        QTest::keyClick(picker().filter, Qt::Key_Up);
        QTest::keyClick(picker().filter, Qt::Key_Return);
        // An unknown placeholder stays as written.
        QCOMPARE(box().toPlainText(), QStringLiteral("Return within 14 days, {unknown}.Добрый день. "));

        // A box that is not empty takes "/" as a letter.
        QTest::keyClick(&box(), Qt::Key_Slash);
        QVERIFY(picker().isHidden());
    }

    // Escape is the picker's even while the window has a shortcut for it (the notice's dismissal).
    void escapeLeavesTheBoxAsItWas() {
        QShortcut dismiss(Qt::Key_Escape, page.get());
        int dismissed = 0;
        connect(&dismiss, &QShortcut::activated, this, [&] { ++dismissed; });
        QTest::keyClick(&box(), Qt::Key_Slash);
        test::typeText(picker().filter, QStringLiteral("привет"));
        QTest::keyClick(picker().filter, Qt::Key_Escape);
        QVERIFY(picker().isHidden());
        QCOMPARE(dismissed, 0);
        QCOMPARE(box().toPlainText(), QStringLiteral("/")); // a message may begin with "/"
        QTRY_COMPARE(QApplication::focusWidget(), &box());
        test::typeText(&box(), QStringLiteral("start"));
        QCOMPARE(box().toPlainText(), QStringLiteral("/start"));

        QTest::keyClick(&box(), Qt::Key_K, Qt::ControlModifier);
        test::typeText(picker().filter, QStringLiteral("нет такого"));
        QCOMPARE(picker().list->count(), 1);
        QVERIFY(!(picker().list->item(0)->flags() & Qt::ItemIsEnabled)); // "Ничего не найдено"
        QTest::keyClick(picker().filter, Qt::Key_Return);                // takes nothing
        QTest::keyClick(picker().filter, Qt::Key_Escape);
        QCOMPARE(box().toPlainText(), QStringLiteral("/start"));
    }

    // With nothing shown only the replies for every site are offered, and {имя} has nothing to fill.
    void nothingShown() {
        sim->state.Conversations.clearShown();
        box().clear();
        QTest::keyClick(&box(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(offered(), (QStringList{QStringLiteral("Приветствие"), QStringLiteral("Returns")}));
        QTest::keyClick(picker().filter, Qt::Key_Return);
        QCOMPARE(box().toPlainText(), QStringLiteral("Здравствуйте, {имя}! Я Анна."));
    }
};

QTEST_MAIN(ReplyPickerTest)
#include "reply_picker_test.moc"
