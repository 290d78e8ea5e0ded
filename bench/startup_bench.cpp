// Start-up of the real console against a bare web engine window, side by side in one run: from process
// start to the console's main window shown with the first update applied (automatic sign-in against
// the simulator, 200 visitors, 50 conversations), and to the bare window shown. The two are started
// in turn, the order swapped each round, so both see the same machine.

#include "session/credential_store.h"
#include "sim/busy_world.h"
#include "sim/chat_sim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

void print(const char *format, auto... args) {
    if constexpr (sizeof...(args) == 0)
        std::fputs(format, stdout);
    else
        std::printf(format, args...);
    std::fflush(stdout);
}

bool windowShown(const QString &title) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    xdotool.waitForFinished(5000);
    return !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

// The console has applied its first update: the operators it brought are in the grid, whose cells
// ask for their avatars as they are made (three operators of the busy world have one).
bool firstUpdateApplied(const chatsim::ChatSim &sim) {
    const QList<chatsim::RecordedRequest> requests = sim.requests();
    return std::any_of(requests.cbegin(), requests.cend(), [](const chatsim::RecordedRequest &r) {
        return r.path.contains(QLatin1String("/avatar/"));
    });
}

// Milliseconds from the start of `program` until `ready` holds (checked every 20 ms), or -1.
QCoro::Task<qint64> timeStart(const QString &program, const QStringList &arguments,
                              std::function<bool()> ready) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    qint64 took = -1;
    while (clock.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
        if (ready()) {
            took = clock.elapsed();
            break;
        }
        co_await QCoro::sleepFor(20ms);
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    co_await QCoro::sleepFor(1s); // the engine's helper processes end after their parent
    co_return took;
}

double median(QList<qint64> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? double(values.at(n / 2)) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

QCoro::Task<int> runBench(int rounds, QString velmora, QString bare) {
    chatsim::ChatSim sim;
    if (!sim.start()) {
        print("the simulator did not start\n");
        co_return 1;
    }
    chatsim::fillBusyWorld(sim.world());
    velmora::CredentialStore store;
    if (!co_await store.rememberSignIn(chatsim::BusyWorld::kLogin, chatsim::BusyWorld::kPassword, true)) {
        print("no keychain: run under tests/with-session\n");
        co_return 1;
    }
    const QStringList arguments{
        QStringLiteral("--api-host"), sim.apiHost(), QStringLiteral("--console-host"), sim.consoleHost(),
        QStringLiteral("--web-host"), sim.apiHost(), QStringLiteral("--ca-file"),      sim.caFile()};
    const QString title = QStringLiteral("Velmora 1.43");

    QList<qint64> console, yardstick;
    print("round  console_ms  bare_ms  ratio\n");
    for (int round = 0; round < rounds; ++round) {
        qint64 c = -1, b = -1;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (round % 2 == 0)) {
                sim.clearRequests();
                c = co_await timeStart(velmora, arguments,
                                       [&] { return firstUpdateApplied(sim) && windowShown(title); });
            } else {
                b = co_await timeStart(bare, {}, [] { return windowShown(QStringLiteral("bare web view")); });
            }
        }
        if (c < 0 || b < 0) {
            print("round %d: %s did not show\n", round + 1, c < 0 ? "the console" : "the bare window");
            co_return 1;
        }
        console.append(c);
        yardstick.append(b);
        print("%5d %11lld %8lld %6.2f\n", round + 1, c, b, double(c) / double(b));
    }
    const auto [cmin, cmax] = std::minmax_element(console.begin(), console.end());
    const auto [bmin, bmax] = std::minmax_element(yardstick.begin(), yardstick.end());
    print("median console %.0f ms (%lld-%lld), bare %.0f ms (%lld-%lld), ratio of medians %.2f\n",
          median(console), *cmin, *cmax, median(yardstick), *bmin, *bmax,
          median(console) / median(yardstick));
    co_return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Start-up of the console against a bare web view window."));
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Starts of each."),
                                          QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption programOption(QStringLiteral("velmora"),
                                           QStringLiteral("The program to measure."), QStringLiteral("PATH"));
    parser.addOptions({roundsOption, programOption});
    parser.process(app);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString velmora =
        parser.isSet(programOption) ? parser.value(programOption) : dir + QStringLiteral("/../src/velmora");

    int result = 1;
    auto task =
        runBench(qMax(1, parser.value(roundsOption).toInt()), velmora, dir + QStringLiteral("/bare_view"))
            .then([&](int code) {
                result = code;
                QCoreApplication::quit();
            });
    app.exec();
    return result;
}
