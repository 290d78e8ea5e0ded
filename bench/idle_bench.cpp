// Idle CPU and memory of the real console: the velmora program under X against a busy simulated
// chat service (200 visitors, 50 open conversations of the signed-in operator, one of them shown),
// sampled from /proc over the console's whole process tree.

#include "bench/poll_client.h"
#include "bench/process_tree.h"
#include "service/settings_place.h"
#include "session/credential_store.h"
#include "sim/busy_world.h"
#include "sim/chat_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QSettings>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

struct Options {
    int minutes = 30;
    int idleSeconds = 60;
    int messageMs = 1000;
    int visitors = 200;
    int conversations = 50;
    QString program;
    std::optional<QString> chromiumFlags;
    bool startOnly = false;
    bool day = false;
    double faultRate = 0.02;
    std::optional<int> reminderSeconds;
    bool floors = true;
    QString webHost;          // the transcript's images from elsewhere than the simulator
    bool ticking = false;     // the visitors' time on the site counts up, as on a real server
    bool floorParses = false; // the poll floor parses each update too
    QStringList consoleEnv;   // NAME=VALUE settings for the console alone (experiments)
};

// One reading of the console, taken at the end of a quiet window or, in the day, under traffic.
// runDay fills the minute and the four memory totals and leaves the other fields at their
// defaults.
struct Checkpoint {
    int minute = 0;
    double idleCpuPercent = 0;
    qint64 pssKb = 0;
    qint64 rssKb = 0;
    qint64 ussKb = 0;
    qint64 distinctKb = 0;
    QList<bench::ProcessSample> processes;
    double floorCpuPercent = 0; // the poll floor over the same window
    // 0 also stands for no floor measured, and printAgainstFloors tests for it before it divides
    // by this figure.
    qint64 bareDistinctKb = 0;  // the bare web view window at the same time
};

void print(const char *format, auto... args) {
    if constexpr (sizeof...(args) == 0)
        std::fputs(format, stdout);
    else
        std::printf(format, args...);
    std::fflush(stdout);
}

// Writes no line end, so the caller can go on with its own figures on the same line and has to
// finish it. The samples are in kB and are divided by 1024 for MB.
void printMemory(const QList<bench::ProcessSample> &tree) {
    print("Pss %.1f MB, Rss %.1f MB, Uss %.1f MB, distinct %.1f MB, %lld processes",
          bench::totalPssKb(tree) / 1024.0, bench::totalRssKb(tree) / 1024.0,
          bench::totalUssKb(tree) / 1024.0, bench::distinctKb(tree) / 1024.0, qlonglong(tree.size()));
}

void printProcesses(const QList<bench::ProcessSample> &tree) {
    print("      pid role                 Pss      Rss      Uss\n");
    for (const bench::ProcessSample &s : tree)
        print("  %7d %-16s %8.1f %8.1f %8.1f\n", s.pid, qPrintable(s.role), s.pssKb / 1024.0,
              s.rssKb / 1024.0, s.ussKb / 1024.0);
}

// Counts on the server's side, in the simulator's world: a conversation is included once the
// service has it as open and assigned to the signed-in operator, whatever the console draws at
// that moment.
int openDialogsOf(chatsim::World &world) {
    int open = 0;
    for (const chatsim::Conversation &c : world.conversations)
        open += c.state == chatsim::DialogState::Open && c.operatorId == chatsim::BusyWorld::kOperatorId;
    return open;
}

// Runs a program to its end and returns its trimmed output. The wait blocks this thread, so its
// timers and coroutines stand still meanwhile. A program that cannot start gives an empty string,
// which mouseAt takes as no window found.
QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The console's main window, for xdotool.
QString mainWindow() {
    // xdotool prints one window id on each line, and the first is kept. The anchors in the pattern
    // require the whole title to match, so a window whose title merely contains the name does not
    // count.
    return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), QStringLiteral("^Velmora 1.43$")})
        .section(u'\n', 0, 0);
}

// Places in the main window: the top row of the conversations column, and the close mark of the
// bottom row once the column is scrolled to its end.
constexpr QPoint kTopRow(60, 340), kBottomCloseMark(169, 606);

// Moves the mouse to `place` of the main window and clicks `click` (xdotool's click arguments), as
// the operator would. False when the window is not found.
bool mouseAt(QPoint place, const QStringList &click) {
    const QString window = mainWindow();
    if (window.isEmpty())
        return false;
    run(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                    QString::number(place.x()), QString::number(place.y()), QStringLiteral("click")} +
            click);
    return true;
}

// A click at `place` of the main window.
void clickAt(QPoint place) {
    mouseAt(place, {QStringLiteral("1")});
}

// Scrolls the conversations column to its top or its end with the mouse wheel.
enum class Scroll { ToTop, ToEnd };
void scrollColumn(Scroll where) {
    // X reports the wheel as button 4 for up and 5 for down. 60 steps 5 ms apart take about 0.3 s.
    mouseAt(QPoint(100, 450),
            {QStringLiteral("--repeat"), QStringLiteral("60"), QStringLiteral("--delay"), QStringLiteral("5"),
             where == Scroll::ToEnd ? QStringLiteral("5") : QStringLiteral("4")});
}

// What the console asked the server for since the requests were last cleared: per path, requests a
// second and the mean bytes of a request's body and of its answer's, so that a window can be told
// apart from another by what went over the wire.
void printTraffic(const chatsim::ChatSim &sim, double seconds) {
    struct Path {
        int count = 0;
        qint64 sent = 0;
    };
    QMap<QString, Path> asked;
    for (const chatsim::RecordedRequest &r : sim.requests()) {
        // The first request to a path creates its entry with zeros, so an entry has a count of at
        // least 1 and the means below never divide by zero. Three requests of 100, 200 and 300
        // bytes show a mean of 200.
        Path &path = asked[r.path];
        ++path.count;
        path.sent += r.body.size();
    }
    print("  requests a second (mean bytes sent/answered):");
    // QMap goes through its keys in order, so the paths of two windows stand in the same order and
    // can be compared by eye. 120 requests to a path in 60 s show as 2.00.
    for (auto path = asked.cbegin(); path != asked.cend(); ++path)
        print(" %s %.2f (%lld/%lld)", qPrintable(path.key()), path->count / seconds, path->sent / path->count,
              sim.answeredBytes(path.key()) / path->count);
    print("\n");
}

// A compressed working day around the busy world: a visitor arrives every 1.2 s (3000 an hour) and
// the one on the sites longest without a conversation leaves, so about as many stay; every 2 s the
// operator answers (from the server's side, as from another place) in one open conversation in turn;
// every 6 s the operator closes the oldest conversation (the column's bottom row) with its close
// mark, as a user does, and a visitor on the sites asks for one, which the console takes.
class DayTraffic : public QObject {
public:
    explicit DayTraffic(chatsim::World &world) : world_(world) {
        for (const chatsim::Visitor &v : world_.visitors)
            present_.append(v.id);
        connect(&arrivals_, &QTimer::timeout, this, &DayTraffic::arrive);
        connect(&answers_, &QTimer::timeout, this, &DayTraffic::answer);
        connect(&turns_, &QTimer::timeout, this, &DayTraffic::turn);
    }
    void start() {
        arrivals_.start(1200);
        answers_.start(2000);
        turns_.start(6000);
    }
    void stop() {
        for (QTimer *t : {&arrivals_, &answers_, &turns_})
            t->stop();
    }
    int arrived() const { return arrived_; }
    // Read from the world and not counted at the click, because a click on the close mark may
    // miss; the figure shows what the service holds as closed.
    int closed() const {
        return int(std::count_if(
            world_.conversations.cbegin(), world_.conversations.cend(),
            [](const chatsim::Conversation &c) { return c.state == chatsim::DialogState::Closed; }));
    }
    int asked() const { return asked_; }
    int answered() const { return answered_; }

private:
    QList<int> openIds() const {
        QList<int> ids;
        for (const chatsim::Conversation &c : world_.conversations) {
            if (c.state == chatsim::DialogState::Open && c.operatorId == chatsim::BusyWorld::kOperatorId)
                ids.append(c.visitorId);
        }
        return ids;
    }
    void arrive() {
        chatsim::Visitor v;
        v.id = nextId_++;
        v.name = QStringLiteral("Гость %1").arg(v.id);
        // Spreads the ids over two bytes of the address: 100251 gives 100251 / 250 % 250 = 151 and
        // 100251 % 250 = 1, so 10.9.151.1.
        v.ip = QStringLiteral("10.9.%1.%2").arg(v.id / 250 % 250).arg(v.id % 250);
        v.siteId = QStringLiteral("12");
        v.urlsite = QStringLiteral("shop.example");
        v.watch = QStringLiteral("https://shop.example/catalog/%1").arg(v.id % 17);
        world_.addVisitor(v);
        present_.append(v.id);
        ++arrived_;
        // Walks from the longest present to the newest and takes out the first without a
        // conversation. The new arrival is already in the list, so it leaves itself when all the
        // others have one. The break keeps to one departure for one arrival; going on would skip
        // an entry, since takeAt has shifted the list.
        for (qsizetype i = 0; i < present_.size(); ++i) {
            if (!world_.conversation(present_.at(i))) {
                world_.removeVisitor(present_.takeAt(i));
                break;
            }
        }
    }
    void answer() {
        const QList<int> open = openIds();
        if (open.isEmpty())
            return;
        // The counter runs on while the list changes, so the modulo keeps the index inside it:
        // with 50 open, a counter of 120 picks index 20.
        world_.operatorWrites(open.at(nextAnswer_++ % open.size()),
                              QStringLiteral("Ответ %1").arg(++answered_));
    }
    void turn() {
        // The close mark's place fits the bottom row only with the column at its end, so the
        // scroll has to come first.
        scrollColumn(Scroll::ToEnd);
        clickAt(kBottomCloseMark);
        // The longest present visitor who has no conversation and a dialogscnt of 0 asks, one in a
        // turn. With no such visitor the turn makes no request.
        for (const int id : present_) {
            if (!world_.conversation(id) && world_.visitor(id) && world_.visitor(id)->dialogscnt == 0) {
                world_.requestDialog(id, QStringLiteral("Здравствуйте, вопрос %1").arg(++asked_));
                break;
            }
        }
    }

    chatsim::World &world_;
    QTimer arrivals_, answers_, turns_;
    // Ids of the visitors on the sites, longest present first: arrive() appends at the end and
    // looks from the front for the one to leave.
    QList<int> present_;
    int nextId_ = 100000, nextAnswer_ = 0;
    int arrived_ = 0, asked_ = 0, answered_ = 0;
};

// The floors under the console's figures, measured in the same run: a bare window holding an empty web
// view (bare_view, the same engine settings), and the poll alone (poll_floor's client: the update and
// the shown visitor's status once a second, through the console's network code) against a simulator
// of its own with the same busy world, its conversations already taken.
class Floors {
public:
    bool start(const QString &benchDir, bool ticking, bool parses) {
        if (!sim_.start())
            return false;
        sim_.setRecording(false); // the floor's requests are nobody's concern
        velmora::bench::fillBusyWorldTaken(sim_.world());
        if (ticking)
            clock_.start();
        // Started before the console, whose window then lies above it for the clicks.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        bare_.setProcessEnvironment(env);
        bare_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bare_.start(benchDir + QStringLiteral("/bare_view"), {});
        poll_.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList pollArguments = {QStringLiteral("--client"),   QStringLiteral("--status"),
                                     QStringLiteral("--api-host"), sim_.apiHost(),
                                     QStringLiteral("--ca-file"),  sim_.caFile()};
        if (parses)
            pollArguments.append(QStringLiteral("--parse"));
        poll_.start(benchDir + QStringLiteral("/poll_floor"), pollArguments);
        return bare_.waitForStarted(10000) && poll_.waitForStarted(10000);
    }
    void stop() {
        for (QProcess *p : {&bare_, &poll_}) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }
    // Both still run; says which has ended when one has.
    bool running() const {
        for (const auto &[process, name] :
             {std::pair{&bare_, "bare_view"}, std::pair{&poll_, "poll_floor"}}) {
            if (process->state() != QProcess::Running) {
                print("  the floor %s has ended (exit code %d)\n", name, process->exitCode());
                return false;
            }
        }
        return true;
    }
    QList<bench::ProcessSample> bareView() const { return bench::sampleTree(int(bare_.processId())); }
    QList<bench::ProcessSample> poll() const { return bench::sampleTree(int(poll_.processId())); }

private:
    chatsim::ChatSim sim_;
    chatsim::TimeOnSite clock_{sim_.world()};
    QProcess bare_, poll_;
};

// The console's figures beside the floors of the same window.
void printAgainstFloors(const Checkpoint &c) {
    if (c.bareDistinctKb == 0)
        return;
    print("  floors: bare view distinct %.1f MB (console %+.1f MB, %.2fx); poll floor %.3f %% (console "
          "%.2fx)\n",
          c.bareDistinctKb / 1024.0, (c.distinctKb - c.bareDistinctKb) / 1024.0,
          double(c.distinctKb) / c.bareDistinctKb, c.floorCpuPercent,
          c.floorCpuPercent > 0 ? c.idleCpuPercent / c.floorCpuPercent : 0.0);
}

// Shows one conversation as the operator would: a click on the top row of the conversations column.
// The click worked when the console starts asking for that visitor's status.
QCoro::Task<bool> showOneConversation(chatsim::ChatSim &sim) {
    // Tries eight heights, 300 to 440 in steps of 20, since a click itself does not tell whether
    // it hit the row. Each is given 2.5 s for a status request to come in, so a search that fails
    // takes at least 20 s.
    for (int y = 300; y <= 440; y += 20) {
        if (!mouseAt(QPoint(60, y), {QStringLiteral("1")}))
            co_return false;
        co_await QCoro::sleepFor(2500ms);
        if (!sim.requestsTo(QStringLiteral("user/status")).isEmpty())
            co_return true;
    }
    co_return false;
}

// One idle window of the day bench: the tree's CPU over `seconds`, each process's share and the
// requests the console made meanwhile. Returns the whole tree's % of one core.
QCoro::Task<double> dayIdleWindow(chatsim::ChatSim &sim, int pid, const char *name,
                                  std::chrono::milliseconds length,
                                  QList<bench::ProcessSample> *end = nullptr) {
    sim.clearRequests();
    const QList<bench::ProcessSample> before = bench::sampleTree(pid);
    QElapsedTimer window;
    window.start();
    co_await QCoro::sleepFor(length);
    const QList<bench::ProcessSample> after = bench::sampleTree(pid);
    const double seconds = window.elapsed() / 1000.0;
    const double percent = bench::cpuPercentBetween(before, after, seconds);
    print("%s: idle CPU %.3f %% of one core over %.0f s (", name, percent, seconds);
    for (const bench::ProcessSample &s : after)
        print("%s%s %.3f", &s == &after.constFirst() ? "" : ", ", qPrintable(s.role),
              bench::cpuPercentBetween(before, {s}, seconds));
    print(")\n");
    printTraffic(sim, seconds);
    if (end)
        *end = after;
    co_return percent;
}

QCoro::Task<int> runDay(const Options &options, chatsim::ChatSim &sim, chatsim::BusyTraffic &traffic,
                        QProcess &console, int pid) {
    // The idle console before the day, measured as the windows after it are, to compare with.
    const auto idle = std::chrono::seconds(options.idleSeconds);
    co_await QCoro::sleepFor(idle / 6);
    const double fresh = co_await dayIdleWindow(sim, pid, "before the day", idle);

    DayTraffic day(sim.world());
    sim.setRecording(false); // an hour of requests; the idle windows after it record theirs
    sim.setRandomFaults(options.faultRate, 11);
    traffic.start(100);
    day.start();
    QElapsedTimer clock;
    clock.start();
    QList<Checkpoint> samples;
    for (int minute = 1; minute <= options.minutes; ++minute) {
        if (const qint64 wait = minute * 60000LL - clock.elapsed(); wait > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(wait));
        if (console.state() != QProcess::Running) {
            print("minute %d: the console has ended (exit code %d)\n", minute, console.exitCode());
            co_return 1;
        }
        scrollColumn(Scroll::ToTop); // the shown conversation may have been closed: show the newest
        clickAt(kTopRow);
        if (minute % 10 && minute != options.minutes / 2)
            continue;
        const QList<bench::ProcessSample> tree = bench::sampleTree(pid);
        Checkpoint c;
        c.minute = minute;
        c.pssKb = bench::totalPssKb(tree);
        c.rssKb = bench::totalRssKb(tree);
        c.ussKb = bench::totalUssKb(tree);
        c.distinctKb = bench::distinctKb(tree);
        samples.append(c);
        print("minute %2d: ", minute);
        printMemory(tree);
        print("; %d visitor messages, %d arrived, %d asked, %d answered, %d closed, %d requests faulted\n",
              traffic.sent(), day.arrived(), day.asked(), day.answered(), day.closed(),
              sim.randomFaultCount());
    }
    traffic.stop();
    day.stop();
    sim.setRandomFaults(0);
    sim.setRecording(true);

    // Idle after the day: three windows in a row, so that what the engine still does once the traffic
    // stops (its collection of garbage, say) shows apart from what the idle console does for good.
    co_await QCoro::sleepFor(idle / 6);
    QList<bench::ProcessSample> after;
    QList<double> afterDay;
    for (int w = 1; w <= 3; ++w) {
        const QByteArray name = "after the day, window " + QByteArray::number(w);
        afterDay.append(
            co_await dayIdleWindow(sim, pid, name.constData(), w == 1 ? idle - idle / 6 : idle, &after));
    }
    print("idle after the day against before it:");
    for (const double percent : afterDay)
        print(" %.2fx", fresh > 0 ? percent / fresh : 0.0);
    print("\n");
    printMemory(after);
    print("\n");
    printProcesses(after);
    for (const Checkpoint &a : samples) {
        if (a.minute == options.minutes / 2)
            print("Rss growth minute %d -> %d: %+.1f %%, distinct %+.1f %%\n", a.minute,
                  samples.last().minute, 100.0 * (samples.last().rssKb - a.rssKb) / a.rssKb,
                  100.0 * (samples.last().distinctKb - a.distinctKb) / a.distinctKb);
    }
    const bool alive = console.state() == QProcess::Running;
    print("the console %s\n", alive ? "ran through" : "has ended");
    console.terminate();
    if (!console.waitForFinished(5000)) {
        console.kill();
        console.waitForFinished();
    }
    co_return alive ? 0 : 1;
}

QCoro::Task<int> runBench(Options options) {
    chatsim::ChatSim sim;
    if (!sim.start()) {
        print("the simulator did not start\n");
        co_return 1;
    }
    chatsim::fillBusyWorld(sim.world(), options.visitors, options.conversations);
    chatsim::BusyTraffic traffic(sim.world());

    velmora::CredentialStore store;
    if (!co_await store.rememberSignIn(chatsim::BusyWorld::kLogin, chatsim::BusyWorld::kPassword, true)) {
        print("no keychain: run under tests/with-session\n");
        co_return 1;
    }

    if (options.reminderSeconds) {
        const std::unique_ptr<QSettings> settings = velmora::openSettings();
        settings->setValue(QStringLiteral("preferences/reminderSeconds"), *options.reminderSeconds);
    }

    Floors floors;
    const bool withFloors = options.floors && !options.day && !options.startOnly;
    chatsim::TimeOnSite timeOnSite(sim.world());
    if (options.ticking)
        timeOnSite.start();
    if (withFloors &&
        !floors.start(QCoreApplication::applicationDirPath(), options.ticking, options.floorParses)) {
        print("the floors (bare_view, poll_floor) did not start: build them, or use --no-floors\n");
        co_return 1;
    }

    QProcess console;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (options.chromiumFlags)
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), *options.chromiumFlags);
    for (const QString &setting : options.consoleEnv)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    console.setProcessEnvironment(env);
    console.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    console.start(options.program,
                  {QStringLiteral("--api-host"), sim.apiHost(), QStringLiteral("--console-host"),
                   sim.consoleHost(), QStringLiteral("--web-host"),
                   options.webHost.isEmpty() ? sim.apiHost() : options.webHost, QStringLiteral("--ca-file"),
                   sim.caFile()});
    if (!console.waitForStarted(10000)) {
        print("cannot start %s\n", qPrintable(options.program));
        co_return 1;
    }
    const int pid = int(console.processId());
    print("velmora pid %d; QTWEBENGINE_CHROMIUM_FLAGS %s\n", pid,
          options.chromiumFlags ? qPrintable(u'"' + *options.chromiumFlags + u'"') : "not set by the bench");

    QElapsedTimer waited;
    waited.start();
    while (openDialogsOf(sim.world()) < options.conversations && waited.elapsed() < 120000)
        co_await QCoro::sleepFor(500ms);
    print("%d conversations open after %.1f s\n", openDialogsOf(sim.world()), waited.elapsed() / 1000.0);
    // The start: signed in, the conversations taken, the visitors page, nothing shown yet.
    co_await QCoro::sleepFor(10s);
    const QList<bench::ProcessSample> start = bench::sampleTree(pid);
    print("start: ");
    printMemory(start);
    print("\n");
    printProcesses(start);
    if (options.startOnly) {
        console.terminate();
        console.waitForFinished(5000);
        co_return 0;
    }
    if (openDialogsOf(sim.world()) < options.conversations || !co_await showOneConversation(sim)) {
        print("the console did not take the conversations or show one\n");
        console.kill();
        console.waitForFinished();
        co_return 1;
    }

    if (options.day)
        co_return co_await runDay(options, sim, traffic, console, pid);

    QList<int> minutes;
    for (int m : {5, 15, 30})
        if (m < options.minutes)
            minutes.append(m);
    minutes.append(options.minutes);
    const auto idle = std::chrono::milliseconds(qMin(options.idleSeconds * 1000, options.minutes * 30000));
    const auto settle = idle / 6;

    QElapsedTimer clock;
    clock.start();
    traffic.start(options.messageMs);
    QList<Checkpoint> checkpoints;
    for (const int minute : minutes) {
        const auto idleStart = std::chrono::milliseconds(minute * 60000LL) - idle;
        if (const qint64 wait = idleStart.count() - clock.elapsed(); wait > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(wait));
        traffic.stop();
        co_await QCoro::sleepFor(settle);
        sim.clearRequests();
        const QList<bench::ProcessSample> before = bench::sampleTree(pid);
        const QList<bench::ProcessSample> floorBefore =
            withFloors ? floors.poll() : QList<bench::ProcessSample>();
        QElapsedTimer window;
        window.start();
        co_await QCoro::sleepFor(idle - settle);
        const QList<bench::ProcessSample> after = bench::sampleTree(pid);
        const QList<bench::ProcessSample> floorAfter =
            withFloors ? floors.poll() : QList<bench::ProcessSample>();
        const double seconds = window.elapsed() / 1000.0;
        Checkpoint c;
        c.minute = minute;
        c.idleCpuPercent = bench::cpuPercentBetween(before, after, seconds);
        c.pssKb = bench::totalPssKb(after);
        c.rssKb = bench::totalRssKb(after);
        c.ussKb = bench::totalUssKb(after);
        c.distinctKb = bench::distinctKb(after);
        c.processes = after;
        if (withFloors && floors.running()) {
            c.floorCpuPercent = bench::cpuPercentBetween(floorBefore, floorAfter, seconds);
            c.bareDistinctKb = bench::distinctKb(floors.bareView());
        }
        checkpoints.append(c);
        print("minute %2d: idle CPU %.3f %% of one core over %.0f s; ", minute, c.idleCpuPercent, seconds);
        printMemory(after);
        print(", %d messages sent\n", traffic.sent());
        printAgainstFloors(c);
        printTraffic(sim, seconds);
        if (console.state() != QProcess::Running) {
            print("the console has ended\n");
            co_return 1;
        }
        traffic.start(options.messageMs);
    }
    traffic.stop();

    print("\nper process at minute %d (MB):\n", minutes.last());
    printProcesses(checkpoints.last().processes);
    print("\nminute  idle_cpu_%   pss_MB   rss_MB   uss_MB  distinct_MB  floor_cpu_%  x_floor  bare_MB  "
          "over_bare_MB\n");
    for (const Checkpoint &c : checkpoints)
        print("%6d %11.3f %8.1f %8.1f %8.1f %12.1f %12.3f %8.2f %8.1f %13.1f\n", c.minute, c.idleCpuPercent,
              c.pssKb / 1024.0, c.rssKb / 1024.0, c.ussKb / 1024.0, c.distinctKb / 1024.0, c.floorCpuPercent,
              c.floorCpuPercent > 0 ? c.idleCpuPercent / c.floorCpuPercent : 0.0, c.bareDistinctKb / 1024.0,
              (c.distinctKb - c.bareDistinctKb) / 1024.0);
    if (checkpoints.size() >= 2) {
        const Checkpoint &a = checkpoints.at(checkpoints.size() - 2), &b = checkpoints.last();
        print("Pss growth minute %d -> %d: %+.1f %%\n", a.minute, b.minute,
              100.0 * (b.pssKb - a.pssKb) / a.pssKb);
    }

    console.terminate();
    if (!console.waitForFinished(5000)) {
        console.kill();
        console.waitForFinished();
    }
    if (withFloors)
        floors.stop();
    co_return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Idle CPU and memory of the velmora program."));
    parser.addHelpOption();
    const QCommandLineOption minutesOption(QStringLiteral("minutes"), QStringLiteral("Length of the run."),
                                           QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption idleOption(QStringLiteral("idle-seconds"),
                                        QStringLiteral("Quiet time before each sample."), QStringLiteral("N"),
                                        QStringLiteral("60"));
    const QCommandLineOption messageOption(
        QStringLiteral("message-ms"),
        QStringLiteral("One visitor message every N ms, conversations in turn."), QStringLiteral("N"),
        QStringLiteral("1000"));
    const QCommandLineOption programOption(QStringLiteral("velmora"),
                                           QStringLiteral("The program to measure."), QStringLiteral("PATH"));
    const QCommandLineOption flagsOption(QStringLiteral("chromium-flags"),
                                         QStringLiteral("Set QTWEBENGINE_CHROMIUM_FLAGS for the console "
                                                        "(\"\" turns the console's own choice off)."),
                                         QStringLiteral("FLAGS"));
    const QCommandLineOption startOption(QStringLiteral("start-only"),
                                         QStringLiteral("Stop after the start's memory is read."));
    const QCommandLineOption dayOption(
        QStringLiteral("day"),
        QStringLiteral(
            "A compressed working day instead: 60 minutes (or --minutes) at ten times the traffic, "
            "visitors arriving and leaving, conversations closed and asked for in turn, requests "
            "faulted at --fault-rate; memory every 10 minutes, idle CPU after it."));
    const QCommandLineOption faultOption(QStringLiteral("fault-rate"),
                                         QStringLiteral("Share of requests faulted in the day."),
                                         QStringLiteral("R"), QStringLiteral("0.02"));
    const QCommandLineOption reminderOption(
        QStringLiteral("reminder-seconds"),
        QStringLiteral("Store this reminder time in the console's preferences first (0: reminders off)."),
        QStringLiteral("N"));
    const QCommandLineOption noFloorsOption(
        QStringLiteral("no-floors"),
        QStringLiteral("Do not run the bare web view window and the poll floor beside the console."));
    const QCommandLineOption webHostOption(
        QStringLiteral("web-host"),
        QStringLiteral(
            "The product web host the transcript's images come from (the simulator's by default)."),
        QStringLiteral("URL"));
    const QCommandLineOption tickingOption(
        QStringLiteral("ticking"),
        QStringLiteral("Every visitor's time on the site counts up each second, as a real server reports "
                       "it (the busy world's otherwise stand still, and so do the update's answers)."));
    const QCommandLineOption floorParsesOption(
        QStringLiteral("floor-parses"),
        QStringLiteral("The poll floor parses each update answer too (poll_floor's \"parsed\" step): the "
                       "console's floor where every answer changes, as with --ticking."));
    const QCommandLineOption envOption(
        QStringLiteral("console-env"),
        QStringLiteral(
            "An environment setting NAME=VALUE for the console alone, not its floors (repeatable)."),
        QStringLiteral("NAME=VALUE"));
    parser.addOptions({minutesOption, idleOption, messageOption, programOption, flagsOption, startOption,
                       dayOption, faultOption, reminderOption, noFloorsOption, webHostOption, tickingOption,
                       floorParsesOption, envOption});
    parser.process(app);

    Options options;
    options.minutes = qMax(1, parser.value(minutesOption).toInt());
    options.idleSeconds = qMax(10, parser.value(idleOption).toInt());
    options.messageMs = qMax(50, parser.value(messageOption).toInt());
    options.program = parser.isSet(programOption)
                          ? parser.value(programOption)
                          : QCoreApplication::applicationDirPath() + QStringLiteral("/../src/velmora");
    if (parser.isSet(flagsOption))
        options.chromiumFlags = parser.value(flagsOption);
    options.startOnly = parser.isSet(startOption);
    options.day = parser.isSet(dayOption);
    options.floors = !parser.isSet(noFloorsOption);
    if (parser.isSet(reminderOption))
        options.reminderSeconds = parser.value(reminderOption).toInt();
    options.faultRate = parser.value(faultOption).toDouble();
    options.webHost = parser.value(webHostOption);
    options.ticking = parser.isSet(tickingOption);
    options.floorParses = parser.isSet(floorParsesOption);
    options.consoleEnv = parser.values(envOption);
    if (options.day && !parser.isSet(minutesOption))
        options.minutes = 60;

    int result = 1;
    auto task = runBench(options).then([&](int code) {
        result = code;
        QCoreApplication::quit();
    });
    app.exec();
    return result;
}
