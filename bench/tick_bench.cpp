// How long one poll tick takes to show an update answer, without the network: the answers are
// recorded once per size from the simulator over TLS, then parsed and applied to a real main window.

#include "actions/conversation_actions.h"
#include "bench/poll_client.h"
#include "document/transcript_markup.h"
#include "service/chat_api.h"
#include "service/json_access.h"
#include "session/session.h"
#include "sim/chat_sim.h"
#include "sync/answer_parsers.h"
#include "sync/poll_cycle.h"
#include "windows/avatar_loader.h"
#include "windows/idle_monitor.h"
#include "windows/main_window.h"
#include "windows/visitors_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimerEvent>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velmora;

namespace {

// Messages alternate between the two sides, starting with the visitor, so 20 means ten from each
// and the operator's is the last one.
constexpr int kMessagesPerConversation = 20;
constexpr int kOwnOperator = 1;
// Visitor ids start well above the operator ids, which run from 1 to at most 100 here, so the two
// ranges do not meet.
constexpr int kFirstVisitor = 1000;
const QString kLogin = QStringLiteral("bench@velmora.test");
const QString kPassword = QStringLiteral("bench");

struct Size {
    int visitors;
    int operators;
    int conversations;
};

// The answers recorded for one size.
struct Recording {
    QByteArray first;      // the first answer: every message of every open conversation
    QByteArray same;       // nothing changed since `first`
    QByteArray changed[2]; // every visitor and operator value differs from the answer before
};

chatsim::Visitor makeVisitor(int id, int generation) {
    const QString g = QString::number(generation);
    chatsim::Visitor v;
    v.id = id;
    v.name = QStringLiteral("Посетитель %1 #%2").arg(id).arg(g);
    v.phone = QStringLiteral("+7 900 %1-%2").arg(id).arg(g);
    v.email = QStringLiteral("v%1.%2@mail.example").arg(id).arg(g);
    v.comment = QStringLiteral("заметка %1").arg(g);
    v.ip = QStringLiteral("10.%1.%2.%3").arg(generation % 250).arg(id / 250 % 250).arg(id % 250);
    v.refferer = QStringLiteral("https://search.example/?q=%1").arg(g);
    v.urlsite = QStringLiteral("https://shop.example/");
    v.watch = QStringLiteral("https://shop.example/item/%1/%2").arg(id).arg(g);
    // Both parts stay between 10 and 59, so they have two digits without padding.
    v.onsitetime = QStringLiteral("00:%1:%2").arg(10 + generation % 50).arg(10 + id % 50);
    v.pageviews = QString::number(1 + generation);
    v.visits = QString::number(2 + generation);
    // The day runs from 1 to 9, which the literal 0 before it relies on.
    v.lastvisittime = QStringLiteral("2024-05-0%1 10:00:00").arg(1 + generation % 9);
    v.siteId = QStringLiteral("1");
    return v;
}

void fillWorld(chatsim::World &world, const Size &size) {
    world.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
    world.addSite(QStringLiteral("1"), QStringLiteral("shop.example"), {QStringLiteral("Продажи")});
    for (int id = 1; id <= size.operators; ++id)
        world.addOperator(id, QStringLiteral("Оператор %1").arg(id), QStringLiteral("В сети"), {},
                          {QStringLiteral("shop.example")});
    // The account belongs to operator 1, the one who also holds every conversation opened below,
    // so the signed-in console gets them as its own.
    world.addAccount(kLogin, kPassword, kOwnOperator);
    for (int i = 0; i < size.visitors; ++i)
        world.addVisitor(makeVisitor(kFirstVisitor + i, 0));
    for (int i = 0; i < size.conversations; ++i) {
        const int id = kFirstVisitor + i;
        world.openDialog(id, kOwnOperator);
        for (int m = 0; m < kMessagesPerConversation; ++m) {
            // Time moves on before each message, because seenEverything() later tells seen
            // messages from new ones by their times alone.
            world.advance(1);
            if (m % 2 == 0)
                world.visitorWrites(id, QStringLiteral("Вопрос %1 про товар <b>%2</b>").arg(m).arg(id));
            else
                world.operatorWrites(id, QStringLiteral("Ответ %1: да, есть в наличии").arg(m));
        }
    }
}

// Every visitor and operator value changes, and every visitor writes once more.
void changeWorld(chatsim::World &world, int generation) {
    // The new messages must be later than those already reported as seen, so time moves first.
    world.advance(1);
    // The whole record is replaced; only the id is carried over, so the lists keep the same rows
    // with new contents.
    for (chatsim::Visitor &v : world.visitors)
        v = makeVisitor(v.id, generation);
    for (chatsim::Operator &o : world.operators) {
        o.name = QStringLiteral("Оператор %1 #%2").arg(o.id).arg(generation);
        // The two recorded generations, 1 and 2, get different statuses, so going from either to
        // the other changes this value too.
        o.status = generation % 2 ? QStringLiteral("Отошёл") : QStringLiteral("В сети");
    }
    // The loop runs over a copy of the list, so visitorWrites() may change the world's own list
    // without disturbing the iteration.
    for (const chatsim::Conversation &c : QList<chatsim::Conversation>(world.conversations))
        world.visitorWrites(c.visitorId, QStringLiteral("Новое сообщение %1").arg(generation));
}

// The console's `usersmsgtime` for a console that has seen every message so far.
QString seenEverything(const chatsim::World &world) {
    QJsonArray items;
    for (const chatsim::Conversation &c : world.conversations) {
        // Times are compared as text, which gives the newest only while their format sorts in time
        // order. A conversation without messages reports an empty time.
        QString newest;
        for (const chatsim::Message &m : c.messages)
            newest = qMax(newest, m.dtime);
        items.append(QJsonObject{{QStringLiteral("userid"), QString::number(c.visitorId)},
                                 {QStringLiteral("lastmsgtime"), newest}});
    }
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

// Needs at least one value: with none, the even branch would index before the start. Fifteen
// values give the one at index 7, four give the mean of those at 1 and 2. The argument is a copy,
// so sorting leaves the caller's order alone.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The web engine's message pump posts itself an event whenever its own threads have work for the
// main thread, with or without an answer. Those events are held while a tick is timed and delivered
// after it, so that the browser engine's own work is not counted as the tick's.
class PumpHold : public QObject {
public:
    // Installed on the application, the filter sees the events of every object in the main thread,
    // so a hold should last no longer than the timed work.
    PumpHold() { qApp->installEventFilter(this); }
    ~PumpHold() override {
        // The filter goes first, so that the events posted next are not caught again. They are
        // only queued here; the next untimed tick delivers them through sendPostedEvents().
        qApp->removeEventFilter(this);
        for (QObject *pump : std::as_const(held_))
            QCoreApplication::postEvent(pump, new QTimerEvent(0));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Timer || !watched->inherits("QWebEngineMessagePumpScheduler"))
            return false;
        // One entry per object is enough: several held events become a single wake-up on release.
        if (!held_.contains(watched))
            held_.append(watched);
        return true;
    }

private:
    // Not owned; the objects must outlive the hold, which posts to them when it ends.
    QList<QObject *> held_;
};

double msOf(const std::function<void()> &work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The members are declared in order of dependence. They are destroyed in reverse, so the api goes
// before the slots and client it was given, and the simulator goes last.
struct Rig {
    chatsim::ChatSim sim;
    AppState state;
    Session session;
    std::unique_ptr<ChatClient> client;
    std::unique_ptr<RequestSlot> mainSlot, secondSlot;
    std::unique_ptr<ChatApi> api;

    bool start(const Size &size) {
        if (!sim.start())
            return false;
        // The world is filled before signing in, because the account used below is created there.
        fillWorld(sim.world(), size);
        ServerConfig config;
        config.apiHost = sim.apiHost();
        config.consoleHost = sim.consoleHost();
        config.caFile = sim.caFile();
        client = std::make_unique<ChatClient>(config);
        mainSlot = std::make_unique<RequestSlot>(*client);
        secondSlot = std::make_unique<RequestSlot>(*client);
        api = std::make_unique<ChatApi>(*client, session, *mainSlot, *secondSlot);
        const PostResult login = QCoro::waitFor(bench::signIn(*api, session, kLogin, kPassword, false));
        // A successful reply is not enough: the sign-in counts only if the answer carries an `id`.
        return login.ok() && parseAnswerObject(login.body).contains(QStringLiteral("id"));
    }

    // Blocks in a nested event loop until the answer is in, so it is used only for recording,
    // before anything is timed.
    QByteArray update(const QString &usersmsgtime) { return QCoro::waitFor(api->update(usersmsgtime)).body; }

    Recording record() {
        Recording r;
        r.first = update(QStringLiteral("[]"));
        r.same = update(seenEverything(sim.world()));
        for (int g = 0; g < 2; ++g) {
            // Taken before the world changes, so the request does not claim to have seen the
            // messages that changeWorld() adds.
            const QString seen = seenEverything(sim.world());
            changeWorld(sim.world(), g + 1);
            r.changed[g] = update(seen);
        }
        return r;
    }
};

// The floors are the bare JSON parse of the unchanged and of the changed answer. `changed` stays 0
// when only the unchanged answer is timed.
struct Result {
    Size size;
    qsizetype bytes = 0;
    int rows = 0;
    double floor = 0, floorChanged = 0, same = 0, changed = 0;
};

Result measure(const Size &size, int runs, bool unchangedOnly) {
    Result result{size};
    Rig rig;
    if (!rig.start(size)) {
        std::fprintf(stderr, "the simulator did not sign in\n");
        std::exit(1);
    }
    const Recording rec = rig.record();
    result.bytes = rec.changed[0].size();

    ConversationActions actions(rig.state, rig.session, *rig.api);
    AvatarLoader avatars(*rig.api);
    TForm4 form(rig.state, rig.session, actions, avatars, rig.api->client().config());
    form.FormCreate();
    form.resize(1200, 800);
    form.show();
    form.Label4Click(); // the visitors page: the largest list is the one on screen
    IdleMonitor idle;
    PollCycle cycle(rig.state, rig.session, *rig.api, idle);

    // The open conversations are already in the column, as after their opening.
    for (const TUserDialog &d : ParseDialogs(parseAnswerObject(rec.first))) {
        TUserDialog entry = d;
        rig.state.Conversations.InsertUserToDialogs(entry);
    }
    // One tick as the cycle runs it, after the answer arrived: parse, apply, then the queued layout.
    const auto tick = [&](const QByteArray &answer) {
        // Parsing is part of the tick, so its time can be set against the floor, which is parsing
        // alone.
        cycle.applyAnswer(parseAnswerObject(answer));
        QCoreApplication::sendPostedEvents();
    };
    // The first fill of the window is not timed; it also has to come before the rows are counted.
    tick(rec.first);
    result.rows = int(form.visitorsPage->visitorRowIds().size());

    std::vector<double> floors, floorsChanged, sames, changes;
    for (int run = 0; run < runs; ++run) {
        floors.push_back(msOf([&] { (void)QJsonDocument::fromJson(rec.same); }));
        floorsChanged.push_back(msOf([&] { (void)QJsonDocument::fromJson(rec.changed[0]); }));
        // The previous run left a changed answer on screen. Applying this one untimed makes the
        // timed repeat below truly find nothing new, and also delivers the events held back in the
        // previous run.
        tick(rec.same);
        {
            const PumpHold hold;
            sames.push_back(msOf([&] { tick(rec.same); }));
        }
        if (unchangedOnly)
            continue;
        // The timed answer must differ from the one on screen, so the two alternate: run 0 shows
        // changed[0] and times changed[1], run 1 the other way round. Timing the same one twice
        // would measure an unchanged tick.
        tick(rec.changed[run % 2]);
        const PumpHold hold;
        changes.push_back(msOf([&] { tick(rec.changed[(run + 1) % 2]); }));
    }
    result.floor = median(floors);
    result.floorChanged = median(floorsChanged);
    result.same = median(sames);
    result.changed = changes.empty() ? 0 : median(changes);
    return result;
}

} // namespace

int main(int argc, char **argv) {
    // Qt WebEngine needs shared OpenGL contexts, and the attribute has to be set before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--runs"));
    // Index 0 is the program's name, so a real option is found above it. A missing value gives 15
    // runs; one that is not a number reads as 0 and is raised to 1, which keeps median() from
    // getting an empty list.
    const int runs = at > 0 && at + 1 < args.size() ? qMax(1, args.at(at + 1).toInt()) : 15;
    // `--visitors N` measures that one number of visitors only (for profiling).
    const int only = args.indexOf(QStringLiteral("--visitors"));
    // 0 stands for all sizes. A number that is not in the list below matches none, and only the
    // headings are printed.
    const int onlyVisitors = only > 0 && only + 1 < args.size() ? args.at(only + 1).toInt() : 0;
    // `--unchanged-only` times the unchanged answer alone (for profiling).
    const bool unchangedOnly = args.contains(QStringLiteral("--unchanged-only"));

    std::printf("tick_bench: medians of %d runs, ms; floor = QJsonDocument::fromJson of the answer\n", runs);
    std::printf("%8s %5s %5s %9s %6s %8s %9s %6s %9s %7s\n", "visitors", "ops", "convs", "answer_KB", "rows",
                "floor", "unchanged", "x", "changed", "x");
    std::vector<Result> results;
    for (const int visitors : {10, 100, 1000, 3000}) {
        if (onlyVisitors > 0 && visitors != onlyVisitors)
            continue;
        // The 0 is a placeholder; the number of visitors is filled in just below.
        for (const Size &base : {Size{0, 10, 5}, Size{0, 100, 50}}) {
            const Size size{visitors, base.operators, base.conversations};
            // Each size gets its own simulator, session and window, so nothing carries over from
            // the size before.
            const Result r = measure(size, runs, unchangedOnly);
            results.push_back(r);
            std::printf("%8d %5d %5d %9.1f %6d %8.3f %9.3f %6.1f %9.3f %7.1f\n", visitors, size.operators,
                        size.conversations, r.bytes / 1024.0, r.rows, r.floor, r.same, r.same / r.floor,
                        r.changed, r.changed / r.floorChanged);
            // Shows each row as soon as it is measured, even when the output goes to a pipe or
            // file.
            std::fflush(stdout);
        }
    }
    if (unchangedOnly)
        return 0;
    // Growth: ten times the visitors, how many times the time (everything changed).
    std::printf("\nvisitors x10 -> time x (everything changed)\n");
    // Pairs results with equal operators and ten times the visitors: 10 with 100 and 100 with
    // 1000. The 3000 row has no partner, and a run limited to one number of visitors prints no
    // pairs.
    for (const Result &a : results) {
        for (const Result &b : results) {
            if (b.size.visitors == a.size.visitors * 10 && b.size.operators == a.size.operators)
                std::printf("%5d -> %5d, ops %3d: x%.1f\n", a.size.visitors, b.size.visitors,
                            a.size.operators, b.changed / a.changed);
        }
    }
    return 0;
}
