// The operator's open conversations come back after the console is started again, against the
// simulator: those whose visitor is still in the conversation, with their transcripts, and only for
// the operator who had them.
#include "service/open_conversations_store.h"
#include "service/settings_place.h"
#include "support/console_rig.h"
#include "windows/sign_in_window.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kOtherLogin = QStringLiteral("boris@velmora.test");
const QString kOtherPassword = QStringLiteral("Parol-7");
const QList<qint32> kVisitors = {101, 102, 103};
constexpr qint32 kLeaves = 102;

QString question(qint32 id) {
    return QStringLiteral("Где мой заказ %1?").arg(id);
}

} // namespace

class ConversationRestoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConsoleRig> rig;
    QString operatorKey; // the first operator's, once he signed in

    Console &console() { return *rig->console; }
    const TUserDialog *listed(qint32 id) { return console().state.Conversations.find(id); }
    bool saysQuestion(qint32 id) {
        const TUserDialog *entry = listed(id);
        if (!entry)
            return false;
        for (const TranscriptMessage &message : entry->messages)
            if (message.body.contains(question(id)))
                return true;
        return false;
    }
    QList<qint32> kept(const QString &key) { return readOpenConversations(*openSettings(), key); }

    // The console ends without signing out, as a restart or a crash ends it, and a new one starts.
    void restart() {
        const ServerConfig config = rig->config();
        rig->console.reset();
        rig->console = std::make_unique<Console>(config);
        console().poll.setIntervalMs(200);
    }
    void signInAs(const QString &login, const QString &password) {
        console().signInScreen.form8().Edit1->setText(login);
        console().signInScreen.form8().Edit2->setText(password);
        console().signInScreen.Image1Click();
        QTRY_VERIFY_WITH_TIMEOUT(!console().state.Visitors.isEmpty(), 20000);
    }

private slots:
    void init() {
        rig = std::make_unique<ConsoleRig>();
        rig->sim.world().addAccount(kOtherLogin, kOtherPassword, 5);
        for (const qint32 id : kVisitors) {
            chatsim::Visitor visitor;
            visitor.id = id;
            visitor.name = QStringLiteral("Гость %1").arg(id);
            rig->sim.world().addVisitor(visitor);
        }
        console().poll.setIntervalMs(200);
        signInAs(ConsoleRig::kLogin, ConsoleRig::kPassword);
        operatorKey = console().session.SignedInOperator();
        // Three conversations opened from the card; each visitor writes in his.
        for (const qint32 id : kVisitors) {
            QTRY_VERIFY(console().state.Visitors.find(id));
            const TUserSB1 visitor = *console().state.Visitors.find(id);
            const std::function<QString()> comment = [] { return QString(); };
            QCOMPARE(QCoro::waitFor(console().actions.open(visitor, comment)), ActionOutcome::Done);
            rig->sim.world().visitorWrites(id, question(id));
        }
        for (const qint32 id : kVisitors)
            QTRY_VERIFY_WITH_TIMEOUT(saysQuestion(id), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(kept(operatorKey), kVisitors, 20000);
    }
    void cleanup() { rig.reset(); }

    void theConversationsStillOpenComeBackWithTheirTranscripts() {
        restart();
        rig->sim.world().removeVisitor(kLeaves);
        signInAs(ConsoleRig::kLogin, ConsoleRig::kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(saysQuestion(101) && saysQuestion(103), 20000);
        QCOMPARE(listed(kLeaves), nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(kept(operatorKey), (QList<qint32>{101, 103}), 20000);
        // They are back in the column, not shown: the operator chooses.
        QCOMPARE(console().state.Conversations.shownId(), -1);
        QCOMPARE(console().state.Conversations.entries().size(), 2);
    }

    void anotherOperatorGetsNoneOfThem() {
        restart();
        signInAs(kOtherLogin, kOtherPassword);
        // A few whole updates later still nothing of the first operator's.
        int applied = 0;
        connect(&console().poll, &PollCycle::updateApplied, this, [&] { ++applied; });
        QTRY_VERIFY_WITH_TIMEOUT(applied >= 3, 20000);
        QVERIFY(console().state.Conversations.entries().isEmpty());
        QCOMPARE(kept(operatorKey), kVisitors);
        QVERIFY(kept(console().session.SignedInOperator()).isEmpty());
    }

    // A sign-out and in again keeps the column as it was; a conversation closed meanwhile is forgotten.
    void aClosedConversationIsForgotten() {
        QCOMPARE(QCoro::waitFor(console().actions.close(101)), ActionOutcome::Done);
        QTRY_COMPARE_WITH_TIMEOUT(kept(operatorKey), (QList<qint32>{102, 103}), 20000);
        restart();
        signInAs(ConsoleRig::kLogin, ConsoleRig::kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(saysQuestion(102) && saysQuestion(103), 20000);
        QCOMPARE(listed(101), nullptr);
    }
};

QTEST_MAIN(ConversationRestoreTest)
#include "conversation_restore_test.moc"
