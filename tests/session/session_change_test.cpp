// One console, several sessions in a row: what a new sign-in keeps of the last one, and that nothing
// fetched for a session that has ended reaches the next one.
#include "kit/find_bar.h"
#include "kit/transcript_view.h"
#include "support/console_rig.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/reply_picker.h"
#include "windows/sign_in_window.h"
#include "windows/visitors_page.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kOtherLogin = QStringLiteral("boris@velmora.test");
const QString kOtherPassword = QStringLiteral("Parol-7");
const QString kDraft = QStringLiteral("Сейчас посмотрю заказ");
constexpr qint32 kWaiting = 101;
constexpr qint32 kLater = 102;

} // namespace

class SessionChangeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConsoleRig> rig;

    Console &console() { return *rig->console; }
    AppState &state() { return rig->state(); }
    ChatPage &page() { return *rig->form4().chatPage; }
    bool listed(qint32 id) { return GetDialogUserId(state().Conversations.list(), id) >= 0; }

    // Signs in through the sign-in window and returns once the flow has ended (before any tick).
    void signInAs(const QString &login, const QString &password) {
        console().signInScreen.form8().Edit1->setText(login);
        console().signInScreen.form8().Edit2->setText(password);
        QCoro::waitFor(console().signInScreen.Image1Click());
        QVERIFY(rig->form4().isVisible());
    }
    void signOut() {
        QCoro::waitFor(console().sessionFlows.Label5Click());
        QVERIFY(console().signInScreen.form8().isVisible());
    }

private slots:
    void init() {
        rig = std::make_unique<ConsoleRig>();
        rig->sim.world().addAccount(kOtherLogin, kOtherPassword, 5);
        for (qint32 id : {kWaiting, kLater}) {
            chatsim::Visitor visitor;
            visitor.id = id;
            visitor.name = QStringLiteral("Гость %1").arg(id);
            rig->sim.world().addVisitor(visitor);
        }
        rig->sim.world().requestDialog(kWaiting, QStringLiteral("Где мой заказ?"));
        console().poll.setIntervalMs(200);
        QVERIFY(rig->signIn());
        QTRY_VERIFY_WITH_TIMEOUT(listed(kWaiting) && !state().Visitors.isEmpty(), 20000);
        rig->form4().Panel14Click(kWaiting);
        page().Memo1->setPlainText(kDraft);
    }
    void cleanup() { rig.reset(); }

    // Each sign-in asks for its first update as it ends, not a poll period later.
    void theFirstUpdateIsAskedForAtOnce() {
        int asked = 0;
        connect(&rig->form4(), &TForm4::pollCycleStartRequested, this, [&] {
            // Runs after the console's own handler, in the same turn.
            asked += console().poll.isBusy() ? 1 : 0;
        });
        signInAs(ConsoleRig::kLogin, ConsoleRig::kPassword);
        QCOMPARE(asked, 1);
        QTRY_VERIFY(!console().poll.isBusy());
        signOut();
        signInAs(kOtherLogin, kOtherPassword);
        QCOMPARE(asked, 2);
    }

    // The same operator signing in again finds the conversations with their drafts; another operator
    // starts from an empty console.
    // A sign-out closes what the operator had open over the chat page: the next session starts
    // without the last one's find bar or ready-answer picker.
    void signOutClosesTheChatPageTools() {
        page().findBar->open();
        page().replyPicker->open({}, QString(), page().Memo1);
        QVERIFY(page().findBar->isVisible() && page().replyPicker->isVisible());
        signOut();
        QVERIFY(page().findBar->isHidden());
        QVERIFY(page().replyPicker->isHidden());
    }

    // A sign-out ends everything of the session the operator could meet: the notice goes, nothing
    // is counted on the tray or the launcher, and nothing (a late notice's or notification's
    // "Ответить", a reminder) brings the main window back. The same operator's next sign-in counts again.
    void signOutEndsWhatTheSessionShows() {
        rig->sim.world().requestDialog(kLater, QStringLiteral("Есть доставка?"));
        QTRY_VERIFY_WITH_TIMEOUT(listed(kLater) && state().Conversations.unreadCount() > 0, 20000);
        QTRY_VERIFY(console().form6.isVisible());
        QVERIFY(console().launcher.count() > 0);
        QVERIFY(rig->form4().trayIcon()->toolTip().contains(QStringLiteral("Непрочитанных")));

        signOut();
        QVERIFY(console().form6.isHidden());
        QCOMPARE(console().launcher.count(), 0);
        QVERIFY(!rig->form4().trayIcon()->toolTip().contains(QStringLiteral("Непрочитанных")));
        rig->form4().showConversation(kLater);
        console().reminders.check();
        QVERIFY(rig->form4().isHidden());
        QVERIFY(console().form6.isHidden());
        QVERIFY(state().Conversations.unreadCount() > 0);

        signInAs(ConsoleRig::kLogin, ConsoleRig::kPassword);
        QVERIFY(console().launcher.count() > 0);
        QVERIFY(rig->form4().trayIcon()->toolTip().contains(QStringLiteral("Непрочитанных")));
    }

    void anotherOperatorStartsEmpty() {
        signOut();
        signInAs(ConsoleRig::kLogin, ConsoleRig::kPassword);
        QVERIFY(listed(kWaiting));
        QVERIFY(!state().Visitors.isEmpty());
        QCOMPARE(page().Memo1->toPlainText(), kDraft);

        signOut();
        signInAs(kOtherLogin, kOtherPassword);
        QVERIFY(state().Conversations.entries().isEmpty());
        QVERIFY(rig->form4().dialogsColumn->rows().isEmpty());
        QCOMPARE(state().Conversations.shownId(), -1);
        QVERIFY(state().Visitors.isEmpty());
        QVERIFY(rig->form4().visitorsPage->visitorRowIds().isEmpty());
        QCOMPARE(page().Memo1->toPlainText(), kGreeting);
        QVERIFY(!page().WebBrowser1->ReadTranscript().contains(QStringLiteral("Где мой заказ?")));
        QCOMPARE(page().Edit1->text(), QString());
        QCOMPARE(rig->form4().PageControl1->currentWidget(), rig->form4().TabSheet3);
    }

    // An update fetched for the last session that arrives after a new sign-in is not applied: its
    // waiting conversation is neither opened nor listed, its visitors are not shown.
    void anUpdateOfTheLastSessionIsDropped() {
        rig->sim.world().requestDialog(kLater, QStringLiteral("Есть доставка?"));
        rig->sim.setFault(QStringLiteral("operator/update"), chatsim::Fault::Hold, 1);
        QTRY_VERIFY_WITH_TIMEOUT(rig->sim.heldCount() == 1, 20000);
        QVERIFY(console().poll.isBusy());

        signOut();
        // The new session's own ticks stay out of the way, and its first update, asked for at once,
        // fails: whatever the console shows can only have come from the old one.
        console().poll.setIntervalMs(3600 * 1000);
        rig->sim.setFault(QStringLiteral("operator/update"), chatsim::Fault::Status500);
        signInAs(kOtherLogin, kOtherPassword);
        const qsizetype requestsBefore = rig->sim.requests().size();
        rig->sim.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!console().poll.isBusy(), 20000);

        QVERIFY(state().Conversations.entries().isEmpty());
        QVERIFY(state().Visitors.isEmpty());
        QVERIFY(state().Operators.list().isEmpty());
        QVERIFY(rig->form4().visitorsPage->visitorRowIds().isEmpty());
        QStringList after = test::flowRequestPaths(rig->sim.requests().mid(requestsBefore));
        after.removeAll(QStringLiteral("/api-chat/operator/update"));
        QVERIFY2(after.isEmpty(), qPrintable(after.join(u' ')));
    }
};

QTEST_MAIN(SessionChangeTest)
#include "session_change_test.moc"
