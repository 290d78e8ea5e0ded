// A waiting visitor kept in view, and the connection strip, in the console as the program wires it
// against the simulator.
#include "document/transcript_markup.h"
#include "kit/controls.h"
#include "support/console_rig.h"
#include "windows/connection_strip.h"
#include "windows/dialogs_column.h"
#include "windows/reminder_flow.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

// The tests drive the whole console against the simulator, with the waiting clock replaced by a
// variable so minutes of waiting pass instantly. A request sent through the simulator's world
// reaches the dialogs column over the real connection, so arrivals are awaited with QTRY macros,
// while waits are advanced by moving the clock and running the reminder check by hand. The wait
// label on the row and the notice form are then compared with the same elapsed time. The
// connection strip is tested in real time instead, by making update requests fail and then letting
// them through again.
QColor textColor(const QLabel *label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class AttentionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ConsoleRig> rig;
    QDateTime now;

    // Null until the visitor has a row, which lets QTRY_VERIFY(waitOf(id)) double as the wait for
    // the dialog to arrive; dereference the result only after that.
    QLabel *waitOf(qint32 id) {
        Panel *row = rig->form4().dialogsColumn->row(id);
        return row ? DialogsColumn::waitLabel(row) : nullptr;
    }
    // The clock moves first, because the check reads the time through the lambda set in init().
    void pass(int seconds) {
        now = now.addSecs(seconds);
        rig->console->reminders.check();
    }

private slots:
    void init() {
        rig = std::make_unique<test::ConsoleRig>();
        now = QDateTime::currentDateTimeUtc();
        // The clock is replaced before sign-in, so no wait is ever measured from the system time.
        rig->state().Waiting.setClock([this] { return now; });
        QVERIFY(rig->signIn());
    }
    void cleanup() { rig.reset(); }

    void aWaitingVisitorIsShownOnTheRowAndRemindedOf() {
        TForm6 &notice = rig->console->form6;
        QSignalSpy chimes(&notice, &TForm6::chimeStarted);
        chatsim::Visitor olga;
        olga.id = 201;
        olga.name = QStringLiteral("Ольга");
        rig->sim.world().addVisitor(olga);
        rig->sim.world().requestDialog(201, QStringLiteral("Есть доставка?"));
        QTRY_VERIFY(waitOf(201));
        notice.Image1Click(); // the notice of the new conversation, if any
        QCOMPARE(waitOf(201)->text(), QStringLiteral("0:00"));
        QCOMPARE(textColor(waitOf(201)), QColor(0x80, 0x80, 0x80));
        QTRY_VERIFY(!notice.chimeSounding()); // a reminder comes long after the first chime
        // Counted only once the first chime is silent, so the extra one expected below can come
        // only from the reminder.
        const qsizetype chimesBefore = chimes.size();

        // One second short of the default reminder time: at 59 the label is still grey and no
        // notice shows, at 60 it turns red and the notice opens.
        pass(59);
        QCOMPARE(waitOf(201)->text(), QStringLiteral("0:59"));
        QVERIFY(!notice.isVisible());
        pass(1);
        QCOMPARE(waitOf(201)->text(), QStringLiteral("1:00"));
        QCOMPARE(textColor(waitOf(201)), QColor(0xFF, 0, 0));
        QTRY_VERIFY(notice.isVisible());
        QVERIFY(notice.Label1->text().contains(QStringLiteral("Ольга")));
        QTRY_COMPARE(chimes.size(), chimesBefore + 1);

        // "Игнорировать": no more reminders of this visitor; the row still shows the wait.
        notice.Image3Click();
        pass(120);
        QVERIFY(!notice.isVisible());
        QCOMPARE(waitOf(201)->text(), QStringLiteral("3:00"));

        // The visitor writes again: reminded a reminder time later; the operator's answer ends it.
        rig->sim.world().visitorWrites(201, QStringLiteral("Алло?"));
        QTRY_VERIFY(
            innerHTML(rig->state().Conversations.find(201)->messages).contains(QStringLiteral("Алло?")));
        notice.Image1Click();
        // The new message restarts the reminder time although the visitor was ignored earlier, so
        // 60 more seconds are enough.
        pass(60);
        QTRY_VERIFY(notice.isVisible());
        notice.Image1Click();
        rig->state().Conversations.appendOwn(
            201, ownMessage(QString(), QStringLiteral("Анна"), QStringLiteral("Да")));
        QVERIFY(!waitOf(201)->isVisible());
        pass(300);
        QVERIFY(!notice.isVisible());
    }

    void remindersFollowThePreference() {
        chatsim::Visitor visitor;
        visitor.id = 202;
        rig->sim.world().addVisitor(visitor);
        rig->sim.world().requestDialog(202, QStringLiteral("Добрый день"));
        QTRY_VERIFY(waitOf(202));
        rig->console->form6.Image1Click();
        PreferencesModel &preferences = rig->state().Preferences;
        Preferences off = preferences.value();
        // Zero switches reminders off and hides the wait label too, even for a visitor already
        // waiting.
        off.reminderSeconds = 0;
        preferences.set(off);
        QVERIFY(!waitOf(202)->isVisible());
        pass(600);
        QVERIFY(!rig->console->form6.isVisible());

        Preferences half = off;
        half.reminderSeconds = 30;
        preferences.set(half);
        QVERIFY(waitOf(202)->isVisible());
        // The wait kept counting while reminders were off: 600 seconds have passed against a limit
        // of 30, so the label is red and the notice opens without another pass().
        QCOMPARE(textColor(waitOf(202)), QColor(0xFF, 0, 0));
        QTRY_VERIFY(rig->console->form6.isVisible());
    }

    void theStripSaysSinceWhenTheConnectionIsLost() {
        TForm4 &form = rig->form4();
        form.show();
        QTRY_VERIFY(rig->state().Connection.lastGood().isValid());
        QVERIFY(!form.connectionStrip->isVisible());
        const int height = form.height();
        const qsizetype visitors = rig->state().Visitors.size();
        // The fault has no count, so updates keep failing until clearFaults().
        rig->sim.setFault(QStringLiteral("operator/update"), chatsim::Fault::Status500);
        QTRY_VERIFY_WITH_TIMEOUT(form.connectionStrip->isVisible(), 30000);
        const QString since = rig->state().Connection.lastGood().toString(u"HH:mm:ss");
        QCOMPARE(form.connectionStrip->text(), QStringLiteral("Нет связи с сервером с %1").arg(since));
        // Losing the connection must not empty the visitor list.
        QCOMPARE(rig->state().Visitors.size(), visitors);
        // The window grows by the strip: the pages below keep their size.
        QTRY_COMPARE(form.height(), height + form.connectionStrip->height());
        rig->sim.clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(!form.connectionStrip->isVisible(), 30000);
        QTRY_COMPARE(form.height(), height);
    }
};

QTEST_MAIN(AttentionTest)
#include "attention_test.moc"
