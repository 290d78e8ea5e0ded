/*
 * Runs PollCycle against a simulated chat server and checks the models, the cycle's signals and
 * the requests sent after a tick. A test builds its own Rig, which signs in and clears the request
 * log, then calls tick(), so polling happens at a known point instead of on the timer. What the
 * server answers comes from the simulated world, or from an override or fault set just before the
 * tick and used once. RecordingView sits between the two sides: it supplies the cursor position
 * the cycle reads, and it keeps what the models and the cycle report. Its lists and the request
 * log grow through a test, so a test clears them before the step it wants to measure.
 */
#include "document/transcript_markup.h"
#include "service/sim_fixture.h"
#include "sync/local_time.h"
#include "sync/poll_cycle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace velmora;
using velmora::test::SimFixture;

namespace {

// Records what the cycle shows and what the models tell their views.
class RecordingView : public PresenceSource {
public:
    // These connections name no receiver object, so they last as long as the models do; the view
    // has to exist whenever a model emits.
    explicit RecordingView(AppState &state) : state_(state) {
        ConversationsModel &conversations = state.Conversations;
        QObject::connect(&conversations, &ConversationsModel::transcriptAppended,
                         [this](qint32 id, qsizetype first, bool fromServer) {
                             // Signals for a hidden conversation are dropped here, which is why
                             // the tests can read an empty or short list as proof that the open
                             // page was left alone.
                             if (id != state_.Conversations.shownId())
                                 return;
                             // The signal gives the index of the first new message, so one entry
                             // of the list holds the blocks from there to the end, not the whole
                             // transcript.
                             appended.append(messageBlocks(state_.Conversations.find(id)->messages, first));
                             // Messages that did not come from the server still count as appended,
                             // but not as filling the details.
                             if (fromServer)
                                 detailsFilled.append(id);
                         });
        QObject::connect(&conversations, &ConversationsModel::rowChanged, [this](qint32 id) {
            // The entry must already be in the model when rowChanged is emitted, as the result of
            // find is used without a null check. A later signal for the same id replaces the
            // labels, and index 2 is the unread count.
            const TUserDialog *entry = state_.Conversations.find(id);
            rowLabels[id] = {entry->name, entry->email, entry->newmsgcnt};
        });
        QObject::connect(&conversations, &ConversationsModel::noticeRequested,
                         [this](const QString &msg, const QString &username, const QString &sitename) {
                             notices.append({msg, username, sitename});
                         });
        QObject::connect(&state.Operators, &OperatorsModel::cleared, [this] { ++operatorClears; });
        QObject::connect(&state.Visitors, &VisitorsModel::removed, [this](qint32 id) { removed.append(id); });
    }

    // A test moves the pointer by assigning this; left as it is, the following ticks count as
    // idle.
    QPoint cursor{10, 10};
    bool online = true;
    QList<qint32> removed; // visitors who went with their rows
    QStringList appended;
    QList<qint32> detailsFilled;
    QList<QStringList> notices;
    QMap<qint32, QStringList> rowLabels;
    QList<TUserTyping> statuses;
    int operatorClears = 0;
    bool trayRemoved = false;

    QPoint cursorPos() const override { return cursor; }
    // What the cycle reports by its own signals.
    void follow(PollCycle &cycle) {
        // Kept apart from the constructor because the cycle takes the view by reference, so the
        // view is built before there is a cycle to connect to.
        QObject::connect(&cycle, &PollCycle::presenceChanged, [this](bool on) { online = on; });
        QObject::connect(&cycle, &PollCycle::visitorStatusChanged,
                         [this](const TUserTyping &status) { statuses.append(status); });
        QObject::connect(&cycle, &PollCycle::exitReached, [this] { trayRemoved = true; });
    }

private:
    AppState &state_;
};

// Member order matters: the view needs the fixture's state, and the cycle needs the view. Members
// are built in the order declared, so moving the cycle up would hand it an unbuilt view.
struct Rig : SimFixture {
    RecordingView view{state};
    PollCycle cycle{state, session, *api, view};
    bool exited = false;

    Rig() {
        view.follow(cycle);
        cycle.setIntervalMs(3600 * 1000); // ticks are driven by the test
        // Replaces the real end of the process with a flag, so the exit test can go on to check
        // what happened before it.
        cycle.setExitProcess([this] { exited = true; });
        QVERIFY(signIn());
        // Signing in sends requests of its own; without this the counts in the tests would include
        // them.
        sim.clearRequests();
    }
    // Blocks in an event loop until the coroutine has finished, so whatever the tick awaited is
    // done when this returns.
    void tick() { QCoro::waitFor(cycle.PollTimerProc()); }
    // The same kind of request counted, whatever its fields.
    qsizetype count(const QString &path) const { return sim.requestsTo(path).size(); }
    // The values keep the order in which the requests were sent, so a list comparison checks both
    // their number and their sequence.
    QStringList fieldValues(const QString &path, const QString &field) const {
        QStringList values;
        for (const auto &r : sim.requestsTo(path))
            values.append(r.field(field));
        return values;
    }
};

// One "dialogs" element of an update answer.
QJsonObject dialogElement(int id, const QJsonArray &msgs, const QString &newmsgcnt) {
    QJsonObject element{
        {"id", id}, {"newmsgcnt", newmsgcnt}, {"lastmsgtime", "2020-01-02 10:00:00"}, {"msgs", msgs}};
    // The descriptive fields get a value the simulated world does not use, so a merge that should
    // not have happened shows up in the name.
    for (const char *key : {"name", "phone", "email", "comment", "ip", "refferer", "urlsite", "watch",
                            "onsitetime", "pageviews", "visits"})
        element.insert(QLatin1String(key), QStringLiteral("changed"));
    return element;
}

} // namespace

class PollCycleTest : public QObject {
    Q_OBJECT
private slots:
    // A first tick finds no conversations, opens the waiting one and lists it; a second tick must
    // report it back to the server and not open it again.
    void waitingConversationIsOpenedAddedAndEchoed() {
        Rig rig;
        rig.tick();
        // The field tells the server which conversations the console has and up to when. None is
        // listed when the first update goes out, so it is an empty array.
        QCOMPARE(rig.fieldValues(QStringLiteral("operator/update"), QStringLiteral("usersmsgtime")),
                 QStringList{QStringLiteral("[]")});
        // The waiting conversation was opened on the second slot and added with the placeholders.
        QCOMPARE(rig.fieldValues(QStringLiteral("user/open"), QStringLiteral("userid")), QStringList{"101"});
        QCOMPARE(rig.state.Conversations.entries().size(), 1);
        const TUserDialog &entry = rig.state.Conversations.entries().first();
        QCOMPARE(entry.id, 101);
        QCOMPARE(entry.name.str(), QStringLiteral("10.0.0.1")); // no name: the ip
        QCOMPARE(entry.phone.str(), QStringLiteral("Телефон"));
        QCOMPARE(entry.email.str(), QStringLiteral("Email"));
        QCOMPARE(entry.comment, QStringLiteral("Добавить комментарий"));
        QCOMPARE(entry.optypemsg, QStringLiteral("Здравствуйте, чем я могу вам помочь?"));
        QVERIFY(
            innerHTML(entry.messages).startsWith(QStringLiteral("<div class=\"style7\" id=\"chatform\">")));
        QVERIFY(innerHTML(entry.messages).contains(QStringLiteral("Здравствуйте")));
        QVERIFY(innerHTML(entry.messages).endsWith(QStringLiteral("</div></div>")));

        rig.sim.clearRequests();
        rig.tick();
        // The id goes out as a JSON string, and the time is the one stored on the entry, not the
        // time of the tick.
        const QString expected =
            QStringLiteral("[{\"userid\":\"101\",\"lastmsgtime\":\"%1\"}]").arg(entry.msgtime);
        QCOMPARE(rig.fieldValues(QStringLiteral("operator/update"), QStringLiteral("usersmsgtime")),
                 QStringList{expected});
        // Visitor 101 is listed by now, so the second tick has nothing to open.
        QVERIFY(rig.sim.requestsTo(QStringLiteral("user/open")).isEmpty());
    }

    void visitorsWhoLeftAreDroppedTogether() {
        Rig rig;
        rig.tick();
        QCOMPARE(rig.state.Visitors.size(), 3);
        rig.sim.world().removeVisitor(102);
        rig.sim.world().removeVisitor(103);
        rig.tick();
        // Two visitors leave between ticks, and the removals are reported from the end of the list
        // backwards: 103 before 102.
        QCOMPARE(rig.view.removed, (QList<qint32>{103, 102}));
        QCOMPARE(rig.state.Visitors.size(), 1);
        QCOMPARE(rig.state.Visitors.list().first().id, 101);
        QVERIFY(rig.state.Visitors.isShown(101));
    }

    void newMessagesForShownAndHiddenConversations() {
        Rig rig;
        // Gives a second visitor a waiting conversation, so that one can be shown while the other
        // stays hidden.
        rig.sim.world().requestDialog(102, QStringLiteral("Ещё вопрос"));
        rig.tick(); // both opened and added
        QCOMPARE(rig.state.Conversations.entries().size(), 2);
        rig.state.Conversations.show(101);
        rig.view.notices.clear(); // the notices of the new conversations
        // setDraft writes to the conversation being shown, so 102 is brought forward for the draft
        // and 101 put back afterwards. The draft then has to live on the hidden record.
        rig.state.Conversations.show(102);
        rig.state.Conversations.setDraft(QStringLiteral("черновик"));
        rig.state.Conversations.show(101);
        const QString before102 = innerHTML(rig.state.Conversations.find(102)->messages);

        rig.sim.world().advance(1); // a later second than the messages the console already has
        rig.sim.world().visitorWrites(101, QStringLiteral("<b>жирный</b><img src=x onerror=alert(1)>"));
        rig.sim.world().visitorWrites(102, QStringLiteral("второй"));
        rig.tick();

        // The shown one reaches the view and the details pane; the hidden one only its record.
        QCOMPARE(rig.view.appended.size(), 1);
        QVERIFY(rig.view.appended.first().contains(QStringLiteral("<b>жирный</b>")));
        // The bold tag passes and the event handler attribute is removed, so markup is filtered
        // before it reaches the page.
        QVERIFY(!rig.view.appended.first().contains(QStringLiteral("onerror")));
        QCOMPARE(rig.view.detailsFilled, QList<qint32>{101});
        const TUserDialog &hidden =
            rig.state.Conversations.entries()[GetDialogUserId(rig.state.Conversations.list(), 102)];
        // The number 12 is the length of the two closing tags, six characters each. The old
        // transcript without them must be the start of the new one, so messages go in before the
        // closing tags and nothing earlier is rewritten.
        QVERIFY(innerHTML(hidden.messages).startsWith(before102.left(before102.size() - 12)));
        QVERIFY(innerHTML(hidden.messages).contains(QStringLiteral("второй")));
        QVERIFY(innerHTML(hidden.messages).endsWith(QStringLiteral("</div></div>")));
        QCOMPARE(hidden.optypemsg, QStringLiteral("черновик")); // the draft survives new messages
        QCOMPARE(rig.view.rowLabels.value(102).value(2), QStringLiteral("1"));
        // One notice per conversation with news, the shown one included.
        QCOMPARE(rig.view.notices.size(), 2);
        QCOMPARE(rig.view.notices.first().first(), QStringLiteral("Есть новые сообщения"));

        // Nothing new: nothing changes, no notice.
        rig.view.notices.clear();
        rig.tick();
        QCOMPARE(rig.view.appended.size(), 1);
        QVERIFY(rig.view.notices.isEmpty());
    }

    // A waiting conversation listed already (its opening failed) gets the newer messages of the
    // answer as an open one would: the visitor's and the other ones, each of its kind; the operator's
    // own are on the page already.
    void listedWaitingConversationKeepsOtherMessages() {
        Rig rig;
        // The failure is used up by one request. The conversation is still listed without its
        // opening, which is the state this test needs.
        rig.sim.setFault(QStringLiteral("user/open"), chatsim::Fault::Status500, 1);
        rig.tick();
        QCOMPARE(rig.state.Conversations.entries().size(), 1);
        const QString before = innerHTML(rig.state.Conversations.entries().first().messages);

        // The dates lie far ahead so that all three messages count as newer than what is listed.
        // By toop, "1" becomes a visitor block, "2" a system block, and "0" adds nothing.
        QJsonObject element =
            dialogElement(101,
                          {QJsonObject{{"dtime", "2030-01-02 10:00:00"}, {"msg", "v"}, {"toop", "1"}},
                           QJsonObject{{"dtime", "2030-01-02 10:00:01"}, {"msg", "o"}, {"toop", "0"}},
                           QJsonObject{{"dtime", "2030-01-02 10:00:02"}, {"msg", "s"}, {"toop", "2"}}},
                          QString());
        element.insert("lastmsgtime", "2030-01-02 10:00:02");
        const QJsonObject answer{{"ops", QJsonArray{}},
                                 {"users", QJsonArray{}},
                                 {"dialogs", QJsonArray{}},
                                 {"requestdialogs", QJsonArray{element}}};
        rig.sim.setAnswerOverride(QStringLiteral("operator/update"), QJsonDocument(answer).toJson(), 200, 1);
        rig.tick();
        const QString after = innerHTML(rig.state.Conversations.entries().first().messages);
        // Cuts the closing tags off the old transcript, adds the two expected blocks in order and
        // closes it again. An "o" between "v" and "s" would make the comparison fail.
        QCOMPARE(after, before.chopped(kTranscriptClosing.size()) +
                            messageBlock(MessageKind::Visitor, localTimeText("2030-01-02 10:00:00"), "v") +
                            messageBlock(MessageKind::System, localTimeText("2030-01-02 10:00:02"), "s") +
                            kTranscriptClosing);
    }

    void malformedWaitingSectionKeepsTheOthersAndTheNextTickRecovers() {
        Rig rig;
        // The operator section is complete, while the waiting element has nothing but an id, so
        // the answer is valid JSON that fails part-way through being applied.
        rig.sim.setAnswerOverride(
            QStringLiteral("operator/update"),
            "{\"ops\":[{\"id\":3,\"name\":\"A\",\"jpgname\":\"\",\"status\":\"В сети\","
            "\"sitesdepts\":[]}],\"users\":[],\"dialogs\":[],\"requestdialogs\":[{\"id\":7}]}",
            200, 1);
        rig.tick();
        QCOMPARE(rig.state.Operators.list().size(), 1);
        // The request to open 7 is sent before the missing fields stop the tick, yet no
        // half-filled entry is left behind.
        QCOMPARE(rig.fieldValues(QStringLiteral("user/open"), QStringLiteral("userid")), QStringList{"7"});
        QVERIFY(rig.state.Conversations.entries().isEmpty());
        QVERIFY(rig.sim.requestsTo(QStringLiteral("operator-typing")).isEmpty()); // the tick ended there
        // The override was good for one answer. This tick gets the world's own answer, with two
        // operators and one waiting conversation.
        rig.tick();
        QCOMPARE(rig.state.Conversations.entries().size(), 1);
        QCOMPARE(rig.state.Operators.list().size(), 2);
    }

    void failedUpdateEndsTheTickQuietly_data() {
        QTest::addColumn<bool>("malformed");
        QTest::newRow("status 500") << false;
        QTest::newRow("not JSON") << true;
    }
    void failedUpdateEndsTheTickQuietly() {
        QFETCH(bool, malformed);
        Rig rig;
        rig.tick();
        QCOMPARE(rig.state.Operators.list().size(), 2);
        if (malformed)
            rig.sim.setAnswerOverride(QStringLiteral("operator/update"), "<html>502</html>", 200, 1);
        else
            rig.sim.setFault(QStringLiteral("operator/update"), chatsim::Fault::Status500, 1);
        // Earlier ticks have cleared the grid too, so the test compares against a count taken
        // here, not against a fixed number.
        const int clears = rig.view.operatorClears;
        rig.sim.clearRequests();
        rig.tick();
        // A cycle left busy after a failure would make later ticks skip their update, and polling
        // would stop for good.
        QVERIFY(!rig.cycle.isBusy());
        // The grid was emptied before the answer was read, and stays so until a good tick.
        QCOMPARE(rig.view.operatorClears, clears + 1);
        QVERIFY(rig.state.Operators.list().isEmpty());
        QCOMPARE(rig.state.Conversations.entries().size(), 1); // what earlier ticks did stays
        // The steps that follow the update must not run. Neither count can be negative, so a sum
        // of zero means both are.
        QCOMPARE(rig.count(QStringLiteral("operator-typing")) + rig.count(QStringLiteral("user/status")), 0);
        rig.tick();
        QCOMPARE(rig.state.Operators.list().size(), 2);
        QCOMPARE(rig.state.Conversations.entries().size(), 1);
    }

    // One element names the listed conversation but has no messages, the other has a message but
    // an id that is not listed. Both must be passed over whole, unread count and labels included.
    void dialogsWithoutMessagesOrOfUnknownIdsChangeNothing() {
        Rig rig;
        rig.tick();
        QCOMPARE(rig.state.Conversations.entries().size(), 1);
        // With 101 shown, an appended message would be recorded by the view instead of being
        // dropped as hidden.
        rig.state.Conversations.show(101);
        rig.view.notices.clear(); // the notice of the new conversation
        // A copy, not a reference, since the next tick works on the entry itself.
        const TUserDialog before = rig.state.Conversations.entries().first();
        const QJsonArray msgs{QJsonObject{{"msg", "x"}, {"dtime", "2020-01-02 10:00:00"}}};
        const QJsonObject answer{
            {"ops", QJsonArray{}},
            {"users", QJsonArray{}},
            {"dialogs", QJsonArray{dialogElement(101, {}, "5"), dialogElement(999, msgs, "1")}},
            {"requestdialogs", QJsonArray{}}};
        rig.sim.setAnswerOverride(QStringLiteral("operator/update"), QJsonDocument(answer).toJson(), 200, 1);
        rig.tick();
        const TUserDialog &after = rig.state.Conversations.entries().first();
        QCOMPARE(innerHTML(after.messages), innerHTML(before.messages));
        QCOMPARE(after.name.str(), before.name.str());
        QCOMPARE(after.newmsgcnt.str(), before.newmsgcnt.str());
        QVERIFY(rig.view.appended.isEmpty());
        QVERIFY(rig.view.detailsFilled.isEmpty());
        // Not cleared earlier in the test, so this also says that adding and showing the
        // conversation sent no rowChanged.
        QVERIFY(rig.view.rowLabels.isEmpty());
        QVERIFY(rig.view.notices.isEmpty());
        QCOMPARE(rig.state.Conversations.entries().size(), 1);
    }

    void aTickDuringABusyCycleOnlyTracksPresence() {
        Rig rig;
        // The first tick waits for user/open on the second slot; a tick arriving then must not start
        // a second update.
        rig.sim.setDelayMs(3000);
        rig.sim.setFault(QStringLiteral("user/open"), chatsim::Fault::Delay, 1);
        const int timerId = rig.cycle.counters().PollTimerId;
        // Started without waiting: it runs until it first has to wait and leaves the test free to
        // send a second tick in between.
        QCoro::Task<> first = rig.cycle.PollTimerProc();
        // Lets events run until the slow request is out, which puts the first tick in the middle
        // of its work with certainty.
        QTRY_VERIFY(rig.count(QStringLiteral("user/open")) == 1);
        QVERIFY(rig.cycle.isBusy());
        // Moving the cursor makes the presence step visible, because movement sets the idle count
        // back to 0.
        rig.view.cursor = QPoint(30, 30);
        rig.tick();
        QCOMPARE(rig.cycle.counters().IdleTicks, 0); // its presence step ran
        // The number was read before either tick, and both add one, the refused tick as well.
        QCOMPARE(rig.cycle.counters().PollTimerId, timerId + 2);
        QCoro::waitFor(first);
        QVERIFY(!rig.cycle.isBusy());
        QCOMPARE(rig.count(QStringLiteral("operator/update")), 1);
        QCOMPARE(rig.count(QStringLiteral("operator-typing")), 1);
        // With the first tick finished, an ordinary one sends its update again: two in all.
        rig.tick();
        QCOMPARE(rig.count(QStringLiteral("operator/update")), 2);
    }

    // A requested exit replaces the usual work of the tick: one logout with the session cookie and
    // no form fields, no update, then the tray icon and the process go.
    void exitPostsTheLogoutThenEnds() {
        Rig rig;
        rig.session.requestExit();
        rig.tick();
        QVERIFY(rig.exited);
        QVERIFY(rig.view.trayRemoved);
        const auto logout = rig.sim.requestsTo(QStringLiteral("logout"));
        QCOMPARE(logout.size(), 1);
        QVERIFY(logout.first().parts.isEmpty());
        QCOMPARE(logout.first().header("Cookie"), rig.cookieLine());
        QVERIFY(rig.sim.requestsTo(QStringLiteral("operator/update")).isEmpty());
    }

    void signedOutStopsTheTimerAndOnlyOneRunsAfterSignIn() {
        Rig rig;
        rig.cycle.setIntervalMs(1000);
        rig.cycle.start();
        const int id = rig.cycle.counters().PollTimerId;
        QVERIFY(rig.cycle.isRunning());
        rig.session.signOut();
        // The tick itself notices the missing session and stops the timer; signing out does not do
        // it.
        rig.tick();
        QVERIFY(!rig.cycle.isRunning());
        rig.session.start(true);
        rig.cycle.start();
        rig.cycle.start(); // a second start never makes a second timer
        QVERIFY(rig.cycle.isRunning());
        QCOMPARE(rig.cycle.counters().PollTimerId, id - 2);
        // Timers are children of the cycle, so a second start that made its own would be counted
        // here.
        QCOMPARE(rig.cycle.findChildren<QTimer *>().size(), 1);
    }

    void presenceAndTyping() {
        Rig rig;
        // First full tick: the greeting differs from the empty last draft, so typing "1" for user 0.
        rig.tick();
        // The second tick finds the same draft as the first, so it reports "0". No conversation is
        // shown, which is why the user id is 0 both times.
        rig.tick();
        QCOMPARE(rig.fieldValues(QStringLiteral("operator-typing"), QStringLiteral("optyping")),
                 (QStringList{"1", "0"}));
        QCOMPARE(rig.fieldValues(QStringLiteral("operator-typing"), QStringLiteral("userid")),
                 (QStringList{"0", "0"}));

        // The cursor moved once at the first tick; 180 still ticks keep the operator online.
        rig.sim.clearRequests();
        // The ticks above have already counted as idle in part, so the count starts afresh. 180
        // ticks then reach the limit without passing it, and the next one does.
        rig.cycle.counters().IdleTicks = 0;
        for (int i = 0; i < 180; ++i)
            rig.tick();
        QVERIFY(rig.view.online);
        QVERIFY(rig.sim.requestsTo(QStringLiteral("keep-away")).isEmpty());
        rig.tick(); // 181st tick without movement since the reset
        QVERIFY(!rig.view.online);
        QCOMPARE(rig.sim.requestsTo(QStringLiteral("keep-away")).size(), 1);

        rig.sim.clearRequests();
        // One movement is enough to return online, however long the operator was away.
        rig.view.cursor = QPoint(20, 20);
        rig.tick();
        QVERIFY(rig.view.online);
        QCOMPARE(rig.sim.requestsTo(QStringLiteral("keep-online")).size(), 1);
        // keep-online is the first request of that cycle.
        QCOMPARE(rig.sim.requests().first().path, QStringLiteral("/api-chat/keep-online"));
    }
};

// No windows are made, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(PollCycleTest)
#include "poll_cycle_test.moc"
