// The connection's state as the poll cycle finds it, the update asked for at once after a wake, and
// presence from the desktop's idle monitor.
#include "service/sim_fixture.h"
#include "sync/poll_cycle.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using velmora::test::SimFixture;

namespace {

class StillView : public PresenceSource {
public:
    QPoint cursorPos() const override { return {10, 10}; }
    std::optional<qint64> desktopIdleMs() override { return idle; }
    std::optional<qint64> idle;
};

struct Rig : SimFixture {
    StillView view;
    PollCycle cycle{state, session, *api, view};

    Rig() {
        cycle.setIntervalMs(3600 * 1000); // ticks are driven by the test
        cycle.setExitProcess([] {});
        QVERIFY(signIn());
        cycle.start();
    }
    void tick() { QCoro::waitFor(cycle.PollTimerProc()); }
    qsizetype updates() const { return sim.requestsTo(QStringLiteral("operator/update")).size(); }
};

} // namespace

class ConnectionStateTest : public QObject {
    Q_OBJECT
private slots:
    void lostAfterThreeFailedTicksFoundAtTheFirstGood_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("connection dropped") << int(chatsim::Fault::Drop);
        QTest::newRow("server error") << int(chatsim::Fault::Status500);
        QTest::newRow("malformed answer") << int(chatsim::Fault::MalformedJson);
    }
    void lostAfterThreeFailedTicksFoundAtTheFirstGood() {
        QFETCH(int, fault);
        Rig rig;
        QSignalSpy changes(&rig.state.Connection, &ConnectionState::lostChanged);
        rig.tick();
        QVERIFY(!rig.state.Connection.lost());
        const QDateTime lastGood = rig.state.Connection.lastGood();
        QVERIFY(lastGood.isValid());
        const qsizetype visitors = rig.state.Visitors.size();
        const qsizetype conversations = rig.state.Conversations.entries().size();
        QVERIFY(visitors > 0 && conversations > 0);

        rig.sim.setFault(QStringLiteral("operator/update"), chatsim::Fault(fault));
        rig.tick();
        rig.tick();
        QVERIFY(!rig.state.Connection.lost());
        rig.tick();
        QVERIFY(rig.state.Connection.lost());
        QCOMPARE(rig.state.Connection.lastGood(), lastGood);
        // Nothing of the lists goes while the connection is away.
        QCOMPARE(rig.state.Visitors.size(), visitors);
        QCOMPARE(rig.state.Conversations.entries().size(), conversations);

        rig.sim.clearFaults();
        rig.tick();
        QVERIFY(!rig.state.Connection.lost());
        QVERIFY(rig.state.Connection.lastGood() >= lastGood);
        QCOMPARE(changes.size(), 2);
    }

    void aGoodTickBetweenFailuresStartsTheCountAgain() {
        Rig rig;
        rig.sim.setFault(QStringLiteral("operator/update"), chatsim::Fault::Status500, 2);
        rig.tick();
        rig.tick();
        rig.tick(); // good
        rig.sim.setFault(QStringLiteral("operator/update"), chatsim::Fault::Status500, 2);
        rig.tick();
        rig.tick();
        QVERIFY(!rig.state.Connection.lost());
    }

    void refreshNowAsksAtOnceOrRightAfterTheRunningCycle() {
        Rig rig;
        rig.tick();
        // Idle: a cycle starts at once, with no timer period to wait.
        const qsizetype before = rig.updates();
        rig.cycle.refreshNow();
        QVERIFY(rig.cycle.isBusy());
        QTRY_VERIFY(!rig.cycle.isBusy());
        QCOMPARE(rig.updates(), before + 1);

        // Busy: the cycle that waits for its answer is followed at once by another.
        rig.sim.setFault(QStringLiteral("operator/update"), chatsim::Fault::Hold, 1);
        QSignalSpy finished(&rig.cycle, &PollCycle::tickFinished);
        rig.cycle.PollTimerProc();
        QTRY_COMPARE(rig.sim.heldCount(), 1);
        rig.cycle.refreshNow();
        rig.cycle.refreshNow(); // asked twice meanwhile: still one more cycle
        rig.sim.releaseHeld();
        QTRY_COMPARE(finished.size(), 2);
        QTRY_VERIFY(!rig.cycle.isBusy());
        QCOMPARE(rig.updates(), before + 3);
    }

    void presenceFollowsTheDesktopsIdleTime() {
        Rig rig;
        QSignalSpy presence(&rig.cycle, &PollCycle::presenceChanged);
        rig.view.idle = 179'000;
        rig.tick();
        QVERIFY(rig.cycle.counters().PresenceOnline);
        rig.view.idle = 181'500; // the cursor never moved either way: only the monitor counts
        rig.tick();
        QVERIFY(!rig.cycle.counters().PresenceOnline);
        QCOMPARE(rig.sim.requestsTo(QStringLiteral("keep-away")).size(), 1);
        rig.view.idle = 400;
        rig.tick();
        QVERIFY(rig.cycle.counters().PresenceOnline);
        QCOMPARE(presence.size(), 2);
    }
};

QTEST_GUILESS_MAIN(ConnectionStateTest)
#include "connection_state_test.moc"
