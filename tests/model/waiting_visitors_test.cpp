// Which visitors wait for an answer, and when the operator is reminded of them.
#include "model/conversations_model.h"
#include "model/waiting_visitors.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace velmora;

namespace {

// The kind is what the tests vary; the body is the same fixed text for all of them.
TranscriptMessage message(MessageKind kind) {
    TranscriptMessage m;
    m.kind = kind;
    m.body = QStringLiteral("…");
    return m;
}

// Who wrote the newest message an update brings (None: it brings no message).
enum class Writer { None, Visitor, Operator, System };

// Builds an update whose last message comes from the given writer. Except for None, a visitor's
// message stands before it, so Operator gives visitor then operator. This makes the tests fail if
// a wait is judged by any visitor message in the update and not by the newest one.
TUserDialog update(qint32 id, Writer writer) {
    TUserDialog d;
    d.id = id;
    d.name = QStringLiteral("Гость %1").arg(id);
    d.urlto = QStringLiteral("shop.example");
    // The order must follow Writer after None, because the index is the enum value minus one:
    // Visitor is 1 and takes kinds[0]. None would give -1, hence the check before the lookup.
    const MessageKind kinds[] = {MessageKind::Visitor, MessageKind::Operator, MessageKind::System};
    if (writer != Writer::None)
        d.msgs = {message(MessageKind::Visitor), message(kinds[int(writer) - 1])};
    return d;
}

// A conversations model, the waits that follow it, and a clock moved by hand. The model is
// declared before the waits because they are constructed from it. The clock captures this, so a
// Rig must stay where it was made and not be copied.
struct Rig {
    ConversationsModel conversations;
    WaitingVisitors waiting{conversations};
    QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(14, 0), Qt::UTC);

    Rig() {
        // The lambda reads now at each call, so a later pass() is seen without setting the clock
        // again.
        waiting.setClock([this] { return now; });
    }
    void pass(int seconds) { now = now.addSecs(seconds); }
};

} // namespace

// Tests drive the conversations model only, through inserts, merges, shows and drops, and then
// read the result from the waits. Time moves just by pass(), so no test sleeps.
class WaitingVisitorsTest : public QObject {
    Q_OBJECT
private slots:
    // Minutes are not carried into hours: 90061 seconds are 1501 minutes and 1 second. The largest
    // value checks that the arithmetic stays in 64 bits. The values are wrapped in qint64 because
    // a row's types must match its columns.
    void waitText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // -1 is what waitedSeconds returns for a visitor who isn't waiting, and it gives an empty
        // text, unlike a wait of zero.
        QTest::newRow("none") << qint64(-1) << QString();
        QTest::newRow("just now") << qint64(0) << QStringLiteral("0:00");
        QTest::newRow("seconds") << qint64(7) << QStringLiteral("0:07");
        QTest::newRow("minutes") << qint64(75) << QStringLiteral("1:15");
        QTest::newRow("long") << qint64(750) << QStringLiteral("12:30");
        QTest::newRow("over a day") << qint64(90061) << QStringLiteral("1501:01");
        QTest::newRow("the largest") << std::numeric_limits<qint64>::max()
                                     << QStringLiteral("153722867280912930:07");
    }
    void waitText() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        // The namespace is needed: inside the class, the plain name finds this test slot and not
        // the function.
        QCOMPARE(velmora::waitText(seconds), text);
    }

    // With a reminder time of 60, visitor 7 is due at 60 and 120 seconds but not at 59 or 119.
    // takeDue changes state: returning an id starts its next interval, so a second call at the
    // same moment returns nothing.
    void remindedOncePerReminderTimeUntilAnswered() {
        Rig rig;
        rig.conversations.InsertUserToDialogs(update(7, Writer::Visitor));
        QCOMPARE(rig.waiting.waitedSeconds(7), 0);
        rig.pass(59);
        QVERIFY(rig.waiting.takeDue(60).isEmpty());
        rig.pass(1);
        QCOMPARE(rig.waiting.takeDue(60), QList<qint32>{7});
        QVERIFY(rig.waiting.takeDue(60).isEmpty()); // once per reminder time
        rig.pass(59);
        QVERIFY(rig.waiting.takeDue(60).isEmpty());
        rig.pass(1);
        QCOMPARE(rig.waiting.takeDue(60), QList<qint32>{7});
        QCOMPARE(rig.waiting.waitedSeconds(7), 120);
        QVERIFY(rig.waiting.takeDue(0).isEmpty()); // reminders off

        // Another message from the visitor: the wait goes on, the next reminder counts from it.
        rig.pass(30);
        rig.conversations.merge(update(7, Writer::Visitor));
        QCOMPARE(rig.waiting.waitedSeconds(7), 150);
        rig.pass(30);
        // At 180 seconds the last reminder is 60 seconds old, but the message that came at 150 is
        // only 30 seconds old, so nothing is due.
        QVERIFY(rig.waiting.takeDue(60).isEmpty());

        // An operator's message from the server ends the wait.
        rig.conversations.merge(update(7, Writer::Operator));
        QCOMPARE(rig.waiting.waitedSeconds(7), -1);
        rig.pass(600);
        QVERIFY(rig.waiting.takeDue(60).isEmpty());
    }

    // Visitor 8 is left untouched in each round, which shows that the action on 7 affects 7 alone.
    void whatEndsOrSilencesAWait() {
        enum End { OwnMessage, Shown, Ignored, Ended };
        for (const End end : {OwnMessage, Shown, Ignored, Ended}) {
            Rig rig;
            rig.conversations.InsertUserToDialogs(update(7, Writer::Visitor));
            rig.conversations.InsertUserToDialogs(update(8, Writer::Visitor));
            switch (end) {
            case OwnMessage:
                rig.conversations.appendOwn(7, message(MessageKind::Operator));
                break;
            case Shown:
                rig.conversations.show(7);
                break;
            case Ignored:
                rig.waiting.silence(7);
                break;
            case Ended:
                rig.conversations.drop(7);
                break;
            }
            rig.pass(60);
            QCOMPARE(rig.waiting.takeDue(60), QList<qint32>{8});
            // Showing or ignoring keeps the wait on the row; answering or ending it takes it away.
            const bool stillWaits = end == Shown || end == Ignored;
            QCOMPARE(rig.waiting.waitedSeconds(7), stillWaits ? 60 : -1);
            // The visitor writes again: the reminders come back for the silenced.
            rig.conversations.merge(update(7, Writer::Visitor));
            rig.pass(60);
            // Visitor 8 may be due again too, so only the presence of 7 is tested. After a drop,
            // the merge does not bring the wait of 7 back.
            QCOMPARE(rig.waiting.takeDue(60).contains(7), end != Ended);
        }
    }

    // The System update holds an earlier visitor message too, yet it starts no wait. The signal
    // comes when a wait starts and when clear() ends it, not for updates that leave nobody
    // waiting.
    void aConversationWithoutVisitorMessagesDoesNotWait() {
        Rig rig;
        QSignalSpy changes(&rig.waiting, &WaitingVisitors::waitChanged);
        rig.conversations.InsertUserToDialogs(update(9, Writer::None)); // opened from the card
        rig.conversations.InsertUserToDialogs(update(10, Writer::System));
        QVERIFY(!rig.waiting.anyWaiting());
        QCOMPARE(changes.size(), 0);
        rig.conversations.merge(update(9, Writer::Visitor));
        QCOMPARE(changes.size(), 1);
        rig.conversations.clear();
        QVERIFY(!rig.waiting.anyWaiting());
        QCOMPARE(changes.size(), 2);
    }
};

QTEST_GUILESS_MAIN(WaitingVisitorsTest)
#include "waiting_visitors_test.moc"
