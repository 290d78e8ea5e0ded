// Finding in the conversation on the real chat page: Ctrl+F, the count of matches as the operator
// types, Enter and Shift+Enter, Escape back to the message box, and the page itself left as it was.
#include "actions/conversation_actions.h"
#include "document/transcript_markup.h"
#include "kit/find_bar.h"
#include "kit/transcript_view.h"
#include "service/sim_fixture.h"
#include "support/page_script.h"
#include "support/typing.h"
#include "windows/chat_page.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace velmora;

namespace {

// init() stores the same three messages under both ids, so a test that switches between them sees
// an effect of the switch and not of a different text.
constexpr qint32 kShown = 101;
constexpr qint32 kOther = 102;
// Taken as one string before and after a search, so a marker element left in the body by the
// search would show up as a difference.
const QString kBody = QStringLiteral("document.getElementById('mainform').innerHTML");

} // namespace

class FindBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimFixture> sim;
    // Built on sim's state, session and api, and page is built on actions in turn, so the three
    // must be made in this order and released in the reverse one.
    std::unique_ptr<ConversationActions> actions;
    std::unique_ptr<ChatPage> page;

    FindBar &bar() { return *page->findBar; }
    QString pageBody() { return test::evaluateInPage(page->WebBrowser1->page(), kBody).toString(); }
    // Does not clear the field first: a test that wants a fresh search calls clear() itself, and a
    // later "!" extends the text already there.
    void type(const QString &text) { test::typeText(bar().text, text); }

private slots:
    // Qt Test calls this before each test function, so no search text, focus or draft carries over
    // from one test to the next.
    void init() {
        sim = std::make_unique<test::SimFixture>();
        QVERIFY(sim->signIn());
        sim->session.setOperatorName(QStringLiteral("Анна"));
        // The expected counts rest on these texts: "доставк" is in all three messages, once with a
        // capital letter, "суббот" only in the last, and "оплата курьеру" runs across the end of
        // the bold element.
        for (const qint32 id : {kShown, kOther}) {
            TUserDialog entry;
            entry.id = id;
            entry.messages = {
                receivedMessage(MessageKind::Visitor, QStringLiteral("12:00"),
                                QStringLiteral("Когда доставка?")),
                receivedMessage(MessageKind::Operator, QStringLiteral("12:01"),
                                QStringLiteral("Доставка завтра, <b>оплата</b> курьеру")),
                receivedMessage(MessageKind::Visitor, QStringLiteral("12:02"),
                                QStringLiteral("А доставка в субботу есть?")),
            };
            sim->state.Conversations.InsertUserToDialogs(entry);
        }
        actions = std::make_unique<ConversationActions>(sim->state, sim->session, *sim->api);
        page = std::make_unique<ChatPage>(sim->state, *actions);
        page->show();
        page->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks need this wait.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        sim->state.Conversations.show(kShown);
        page->switchTo(kShown);
        QTRY_VERIFY_WITH_TIMEOUT(page->WebBrowser1->isLoaded(), 60000);
        // The page loads asynchronously. Waiting for a word of the last message keeps a test from
        // taking its "before" copy, or from searching, while the transcript is still incomplete.
        QTRY_VERIFY_WITH_TIMEOUT(pageBody().contains(QStringLiteral("субботу")), 30000);
        page->Memo1->setFocus();
    }
    void cleanup() {
        // The page goes first because it was given references to actions and to the fixture's
        // state; actions refers to the fixture too, so sim goes last.
        page.reset();
        actions.reset();
        sim.reset();
    }

    void findsAsTheOperatorTypesAndGoesBothWays() {
        const QString before = pageBody();
        QVERIFY(bar().isHidden());
        QTest::keyClick(page->Memo1, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar().isVisible());
        QCOMPARE(QApplication::focusWidget(), bar().text);
        // Over the transcript, in its top right corner.
        QVERIFY(page->WebBrowser1->rect().contains(bar().geometry()));

        type(QStringLiteral("доставк"));
        QTRY_COMPARE(bar().count->text(), QStringLiteral("1 из 3")); // any case
        QTest::keyClick(bar().text, Qt::Key_Return);
        QTRY_COMPARE(bar().count->text(), QStringLiteral("2 из 3"));
        QTest::keyClick(bar().text, Qt::Key_Return);
        QTRY_COMPARE(bar().count->text(), QStringLiteral("3 из 3"));
        QTest::keyClick(bar().text, Qt::Key_Return);
        QTRY_COMPARE(bar().count->text(), QStringLiteral("1 из 3")); // round again
        // Backwards from the first match goes to the last one, so the wrap works in both
        // directions: 1 to 3 here, 3 to 1 just above.
        QTest::keyClick(bar().text, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(bar().count->text(), QStringLiteral("3 из 3"));
        // Text inside markup is found like any other.
        bar().text->clear();
        type(QStringLiteral("оплата курьеру"));
        QTRY_COMPARE(bar().count->text(), QStringLiteral("1 из 1"));
        // The field now holds "оплата курьеру!", which no message contains, so a search that had
        // matches turns into one without.
        type(QStringLiteral("!"));
        QTRY_COMPARE(bar().count->text(), QStringLiteral("Не найдено"));
        QCOMPARE(page->Memo1->toPlainText(), sim->state.Conversations.draft()); // nothing typed went there

        // Escape is the bar's even while the window has a shortcut for it (the notice's dismissal).
        QShortcut dismiss(Qt::Key_Escape, page.get());
        // The shortcut is a local object with the page as its parent. It is destroyed when the
        // function ends, before cleanup() deletes the page, so the parent never deletes it a
        // second time.
        int dismissed = 0;
        connect(&dismiss, &QShortcut::activated, this, [&] { ++dismissed; });
        QTest::keyClick(bar().text, Qt::Key_Escape);
        QVERIFY(bar().isHidden());
        QCOMPARE(dismissed, 0);
        QTRY_COMPARE(QApplication::focusWidget(), page->Memo1);
        QCOMPARE(pageBody(), before);
    }

    // Opened again, the bar offers what was asked last, selected, and finds it again; another
    // conversation shown closes it.
    void opensWithTheLastTextAndClosesWithTheConversation() {
        QTest::keyClick(page->Memo1, Qt::Key_F, Qt::ControlModifier);
        type(QStringLiteral("суббот"));
        QTRY_COMPARE(bar().count->text(), QStringLiteral("1 из 1"));
        QTest::keyClick(bar().text, Qt::Key_Escape);
        // The key is sent straight to the message box, so this step does not depend on the focus
        // having come back after Escape.
        QTest::keyClick(page->Memo1, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(bar().text->selectedText(), QStringLiteral("суббот"));
        // Nothing was typed since the bar was reopened, so the count can only come from a search
        // that opening it started.
        QTRY_COMPARE(bar().count->text(), QStringLiteral("1 из 1"));
        sim->state.Conversations.show(kOther);
        page->switchTo(kOther);
        // Checked without polling: the bar must already be hidden when switchTo() returns.
        QVERIFY(bar().isHidden());
    }
};

// Makes the QApplication the widgets need and runs the private slots as tests. The moc include
// below is required because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(FindBarTest)
#include "find_bar_test.moc"
