// The poll cycle's requests failing in each way while the console runs: nothing is shown, the ticks
// go on and the operator can work, and once the trouble is over the next ticks bring the model and
// the windows to where a run without it stands.
#include "support/fault_rig.h"
#include "support/shared_contexts.h"
#include "windows/chat_page.h"
#include "windows/operators_grid.h"
#include "windows/operators_page.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace {

constexpr int kLateVisitor = 103;

// What makes a tick use the path: `before` runs when the trouble starts, `after` once it is over.
struct TickStep {
    QString path;
    std::function<void(FaultRig &)> before;
    std::function<void(FaultRig &)> after;
};

void nothing(FaultRig &) {}

const QHash<QString, TickStep> &steps() {
    static const QHash<QString, TickStep> table{
        {QStringLiteral("update"), {QStringLiteral("operator/update"), nothing, nothing}},
        {QStringLiteral("visitor status"),
         {QStringLiteral("user/status"),
          [](FaultRig &rig) { rig.sim.world().setVisitorTyping(FaultRig::kConversation, true); }, nothing}},
        {QStringLiteral("operator typing"),
         {QStringLiteral("operator-typing"),
          [](FaultRig &rig) { rig.form4().chatPage->Memo1->setPlainText(QStringLiteral("Сейчас проверю")); },
          nothing}},
        // Idle long enough to turn away; once the trouble is over the periodic re-assertion comes.
        {QStringLiteral("away"),
         {QStringLiteral("keep-away"), [](FaultRig &rig) { rig.console->poll.counters().IdleTicks = 200; },
          [](FaultRig &rig) { rig.console->poll.counters().PresenceTicks = 36; }}},
        // A visitor asks while the opening fails: the conversation is listed all the same.
        {QStringLiteral("opening a waiting conversation"),
         {QStringLiteral("user/open"),
          [](FaultRig &rig) {
              chatsim::Visitor late;
              late.id = kLateVisitor;
              late.name = QStringLiteral("Павел");
              late.ip = QStringLiteral("10.0.0.11");
              late.urlsite = QStringLiteral("shop.example");
              late.siteId = QStringLiteral("12");
              rig.sim.world().addVisitor(late);
              rig.sim.world().requestDialog(kLateVisitor, QStringLiteral("Вы работаете сегодня?"));
          },
          nothing}},
        // The same, and the visitor writes again while the conversation is listed but not yet opened.
        {QStringLiteral("writing to a waiting conversation"),
         {QStringLiteral("user/open"),
          [](FaultRig &rig) {
              steps()[QStringLiteral("opening a waiting conversation")].before(rig);
              rig.waitTicks(2);
              rig.sim.world().advance(1);
              rig.sim.world().visitorWrites(kLateVisitor, QStringLiteral("Алло, вы здесь?"));
          },
          nothing}},
        // A colleague changes his picture while downloads fail. A download that hangs ends only at its
        // time-out; the picture is asked for again at the tick after that.
        {QStringLiteral("operator avatar"),
         {QStringLiteral("/files/avatar/5b.jpg"),
          [](FaultRig &rig) { rig.sim.world().op(5)->jpgname = QStringLiteral("/files/avatar/5b.jpg"); },
          [](FaultRig &rig) {
              // Bounded: if the picture never comes, the snapshot below tells.
              (void)QTest::qWaitFor(
                  [&rig] {
                      for (Panel *cell : rig.form4().operatorsPage->grid->cells())
                          if (cell->Tag == 5)
                              return !OperatorsGrid::picture(cell)->pixmap().isNull();
                      return false;
                  },
                  30000);
          }}},
    };
    return table;
}

// Plays the script with the step's trouble (if any) for a few ticks and returns the settled state.
QStringList play(const QString &name, std::optional<Trouble> trouble) {
    const TickStep &step = steps()[name];
    FaultRig rig;
    if (!rig.start())
        return {QStringLiteral("the console did not start")};
    if (trouble)
        rig.setTrouble(step.path, *trouble);
    step.before(rig);
    if (!rig.waitTicks(4))
        return {QStringLiteral("the ticks stopped")};
    rig.clearTrouble();
    step.after(rig);
    if (!rig.settle())
        return {QStringLiteral("the ticks stopped")};
    return rig.snapshot();
}

} // namespace

class TickFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { FaultRig::closeBoxes(); }

    void aFailingTickShowsNothingAndCatchesUp_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<Trouble>("trouble");
        for (const QString &name :
             {QStringLiteral("update"), QStringLiteral("visitor status"), QStringLiteral("operator typing"),
              QStringLiteral("away"), QStringLiteral("opening a waiting conversation"),
              QStringLiteral("writing to a waiting conversation"), QStringLiteral("operator avatar")})
            for (Trouble trouble : kAllTroubles) {
                // With every request refused, the console first sees that conversation with both
                // messages, as a run that saw them arrive together would.
                if (name == QLatin1String("writing to a waiting conversation") &&
                    trouble == Trouble::Untrusted)
                    continue;
                QTest::addRow("%s, %s", qPrintable(name), qPrintable(troubleName(trouble)))
                    << name << trouble;
            }
    }

    void aFailingTickShowsNothingAndCatchesUp() {
        QFETCH(QString, step);
        QFETCH(Trouble, trouble);
        const TickStep &s = steps()[step];
        FaultRig rig;
        QVERIFY(rig.start());
        const qsizetype seenBefore = rig.sim.requestsTo(s.path).size();
        rig.setTrouble(s.path, trouble);
        s.before(rig);

        // Ticks keep coming while it lasts, none of them says anything, and the operator can type.
        QVERIFY(rig.waitTicks(4));
        if (trouble != Trouble::Untrusted)
            QVERIFY(rig.sim.requestsTo(s.path).size() > seenBefore);
        QCOMPARE(FaultRig::shownBoxes(), QStringList{});
        QTextEdit *memo = rig.form4().chatPage->Memo1;
        const QString draft = memo->toPlainText();
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral("!"));
        QCOMPARE(memo->toPlainText(), draft + u'!');
        memo->setPlainText(draft);

        rig.clearTrouble();
        s.after(rig);
        QVERIFY(rig.settle());
        QCOMPARE(FaultRig::shownBoxes(), QStringList{});
        QCOMPARE(rig.snapshot(), FaultRig::baseline(step, [&] { return play(step, std::nullopt); }));
    }

    // A tick that fails says why: the server refused the session (which is then renewed, quietly: it
    // fails once), the connection dropped, or the answer could not be used (every tick meanwhile).
    void aFailedTickSaysWhy_data() {
        QTest::addColumn<std::optional<Trouble>>("trouble"); // none: the server forgets every session
        QTest::addColumn<PollCycle::Failure>("failure");
        QTest::newRow("session ended on the server")
            << std::optional<Trouble>() << PollCycle::Failure::SessionRefused;
        for (Trouble trouble : kAllTroubles) {
            const bool dropped =
                trouble == Trouble::Drop || trouble == Trouble::Delay || trouble == Trouble::Untrusted;
            QTest::addRow("update, %s", qPrintable(troubleName(trouble)))
                << std::optional<Trouble>(trouble)
                << (dropped ? PollCycle::Failure::ConnectionDropped : PollCycle::Failure::BadAnswer);
        }
    }

    void aFailedTickSaysWhy() {
        QFETCH(std::optional<Trouble>, trouble);
        QFETCH(PollCycle::Failure, failure);
        FaultRig rig;
        QVERIFY(rig.start());
        QSignalSpy failed(&rig.console->poll, &PollCycle::tickFailed);
        if (trouble)
            rig.setTrouble(QStringLiteral("operator/update"), *trouble);
        else
            rig.sim.endAllSessions();
        QVERIFY(rig.waitTicks(3));
        QVERIFY(trouble ? failed.size() >= 2 : failed.size() == 1);
        for (const QList<QVariant> &signal : std::as_const(failed))
            QCOMPARE(signal.at(0).value<PollCycle::Failure>(), failure);
        QCOMPARE(FaultRig::shownBoxes(), QStringList{});
    }
};

QTEST_MAIN(TickFaultsTest)
#include "tick_faults_test.moc"
