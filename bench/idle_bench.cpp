// Idle CPU and memory of the real console: the velmora program under X against a busy simulated
// chat service (200 visitors, 50 open conversations of the signed-in operator, one of them shown),
// sampled from /proc over the console's whole process tree.

#include "bench/process_tree.h"
#include "session/credential_store.h"
#include "sim/busy_world.h"
#include "sim/chat_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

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
};

struct Checkpoint {
    int minute = 0;
    double idleCpuPercent = 0;
    qint64 pssKb = 0;
    qint64 rssKb = 0;
    qint64 ussKb = 0;
    qint64 distinctKb = 0;
    QList<bench::ProcessSample> processes;
};

void print(const char *format, auto... args) {
    std::printf(format, args...);
    std::fflush(stdout);
}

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

int openDialogsOf(chatsim::World &world) {
    int open = 0;
    for (const chatsim::Conversation &c : world.conversations)
        open += c.state == chatsim::DialogState::Open && c.operatorId == chatsim::BusyWorld::OperatorId;
    return open;
}

QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Shows one conversation as the operator would: a click on the top row of the conversations column.
// The click worked when the console starts asking for that visitor's status.
QCoro::Task<bool> showOneConversation(chatsim::ChatSim &sim) {
    const QString window =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Velmora 1.43$")})
            .section(u'\n', 0, 0);
    if (window.isEmpty())
        co_return false;
    for (int y = 300; y <= 440; y += 20) {
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("60"),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
        co_await QCoro::sleepFor(2500ms);
        if (!sim.requestsTo(QStringLiteral("user/status")).isEmpty())
            co_return true;
    }
    co_return false;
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
    if (!co_await store.rememberSignIn(chatsim::BusyWorld::Login, chatsim::BusyWorld::Password, true)) {
        print("no keychain: run under tests/with-session\n");
        co_return 1;
    }

    QProcess console;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (options.chromiumFlags)
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), *options.chromiumFlags);
    console.setProcessEnvironment(env);
    console.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    console.start(options.program,
                  {QStringLiteral("--api-host"), sim.apiHost(), QStringLiteral("--console-host"),
                   sim.consoleHost(), QStringLiteral("--web-host"), sim.apiHost(),
                   QStringLiteral("--ca-file"), sim.caFile()});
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
        const QList<bench::ProcessSample> before = bench::sampleTree(pid);
        QElapsedTimer window;
        window.start();
        co_await QCoro::sleepFor(idle - settle);
        const QList<bench::ProcessSample> after = bench::sampleTree(pid);
        const double seconds = window.elapsed() / 1000.0;
        Checkpoint c;
        c.minute = minute;
        c.idleCpuPercent =
            100.0 * bench::cpuTicksBetween(before, after) / bench::clockTicksPerSecond() / seconds;
        c.pssKb = bench::totalPssKb(after);
        c.rssKb = bench::totalRssKb(after);
        c.ussKb = bench::totalUssKb(after);
        c.distinctKb = bench::distinctKb(after);
        c.processes = after;
        checkpoints.append(c);
        print("minute %2d: idle CPU %.2f %% of one core over %.0f s; ", minute, c.idleCpuPercent, seconds);
        printMemory(after);
        print(", %d messages sent\n", traffic.sent());
        if (console.state() != QProcess::Running) {
            print("the console has ended\n");
            co_return 1;
        }
        traffic.start(options.messageMs);
    }
    traffic.stop();

    print("\nper process at minute %d (MB):\n", minutes.last());
    printProcesses(checkpoints.last().processes);
    print("\nminute  idle_cpu_%%   pss_MB   rss_MB   uss_MB  distinct_MB\n");
    for (const Checkpoint &c : checkpoints)
        print("%6d %11.2f %8.1f %8.1f %8.1f %12.1f\n", c.minute, c.idleCpuPercent, c.pssKb / 1024.0,
              c.rssKb / 1024.0, c.ussKb / 1024.0, c.distinctKb / 1024.0);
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
    parser.addOptions({minutesOption, idleOption, messageOption, programOption, flagsOption, startOption});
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

    int result = 1;
    auto task = runBench(options).then([&](int code) {
        result = code;
        QCoreApplication::quit();
    });
    app.exec();
    return result;
}
