// What the poll alone costs: a client with no window that signs in and, once a second, posts the
// update and the shown visitor's status as the console does (the same network code, the same
// request bodies), against the same busy simulated service as idle_bench (200 visitors, 50 open
// conversations), with nothing changing. Its CPU is the floor under the idle console's, measured
// in three steps: the two requests only, with the update's JSON parsed, and the update alone.

#include "bench/poll_client.h"
#include "bench/process_tree.h"
#include "service/chat_api.h"
#include "service/chat_client.h"
#include "service/json_access.h"
#include "session/session.h"
#include "sim/busy_world.h"
#include "sim/chat_sim.h"
#include "sync/answer_parsers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// Without arguments the text goes out as it is, so a percent sign needs doubling only when
// arguments follow. Flushing each time matters because measure() kills its clients, and whatever
// sat in their buffers would be lost.
void print(const char *format, auto... args) {
    if constexpr (sizeof...(args) == 0)
        std::fputs(format, stdout);
    else
        std::printf(format, args...);
    std::fflush(stdout);
}

struct Step {
    const char *name;
    QStringList arguments;
};

// The client: signs in, then polls every second until it is ended.
QCoro::Task<int> poll(velmora::ServerConfig config, bool parse, bool status) {
    // The configuration is the coroutine's own copy, so it does not depend on the caller's after a
    // suspension. The slots and the api refer to the objects declared before them and are
    // destroyed first.
    velmora::ChatClient client(std::move(config));
    velmora::Session session;
    velmora::RequestSlot mainSlot(client), secondSlot(client);
    velmora::ChatApi api(client, session, mainSlot, secondSlot);
    const velmora::PostResult login = co_await velmora::bench::signIn(
        api, session, chatsim::BusyWorld::kLogin, chatsim::BusyWorld::kPassword, true);
    // A login that is accepted but leaves no session id counts as failed too.
    if (!login.ok() || session.SessionId().isEmpty()) {
        print("the client could not sign in: %s\n", qPrintable(login.error));
        co_return 1;
    }
    // The conversations as the first answer gives them: their newest message times go with every update.
    const velmora::PostResult first = co_await api.update(QStringLiteral("[]"));
    const QList<velmora::TUserDialog> dialogs = velmora::ParseDialogs(velmora::parseAnswerObject(first.body));
    // The status request below takes the first conversation's id, so the list must not be empty.
    if (dialogs.isEmpty()) {
        print("the first update brought no conversation: %s\n", qPrintable(first.error));
        co_return 1;
    }
    // Worked out once and sent unchanged with every later update, so building it is not part of
    // the measured cost.
    const QString times = velmora::usersMsgTime(dialogs);
    const velmora::PostResult sample = co_await api.update(times);
    print("the client polls; its update answer has %lld bytes\n", qlonglong(sample.body.size()));
    // Ends only when a request fails or a parsed answer is empty; otherwise measure() kills the
    // process.
    for (;;) {
        QElapsedTimer tick;
        tick.start();
        const velmora::PostResult update = co_await api.update(times);
        if (!update.ok())
            co_return 1;
        // Without `parse` the body is never looked at, which is what separates the first two
        // steps.
        if (parse && velmora::parseAnswerObject(update.body).isEmpty())
            co_return 1;
        if (status && !(co_await api.userStatus(dialogs.constFirst().id)).ok())
            co_return 1;
        // Sleeps for what is left of the second: after a round of 120 ms it waits 880. A round
        // longer than a second is followed by the next at once, and the lost time is not made up.
        co_await QCoro::sleepFor(std::chrono::milliseconds(qMax<qint64>(0, 1000 - tick.elapsed())));
    }
}

QCoro::Task<int> measure(const QString &self, int rounds, int seconds) {
    chatsim::ChatSim sim;
    if (!sim.start()) {
        print("the simulator did not start\n");
        co_return 1;
    }
    velmora::bench::fillBusyWorldTaken(sim.world());
    const QStringList server{QStringLiteral("--client"), QStringLiteral("--api-host"), sim.apiHost(),
                             QStringLiteral("--ca-file"), sim.caFile()};
    const QList<Step> steps{
        {"update + status", {QStringLiteral("--status")}},
        {"update + status, parsed", {QStringLiteral("--status"), QStringLiteral("--parse")}},
        {"update alone", {}}};
    print("round  step                       CPU %% of one core over %d s\n", seconds);
    for (int round = 1; round <= rounds; ++round) {
        for (const Step &step : steps) {
            QProcess client;
            client.setProcessChannelMode(QProcess::ForwardedChannels);
            client.start(self, server + step.arguments);
            if (!client.waitForStarted(10000)) {
                print("the client did not start\n");
                co_return 1;
            }
            co_await QCoro::sleepFor(10s); // signed in and settled
            const QList<bench::ProcessSample> before = bench::sampleTree(int(client.processId()));
            QElapsedTimer window;
            window.start();
            co_await QCoro::sleepFor(std::chrono::seconds(seconds));
            const QList<bench::ProcessSample> after = bench::sampleTree(int(client.processId()));
            const bool alive = client.state() == QProcess::Running;
            print("%5d  %-26s %.3f%s\n", round, step.name,
                  bench::cpuPercentBetween(before, after, window.elapsed() / 1000.0),
                  alive ? "" : " (the client ended early)");
            client.kill();
            client.waitForFinished();
        }
    }
    co_return 0;
}

} // namespace

// The program plays two parts: started by hand it measures, and started by itself with --client it
// is the process being measured.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("CPU of the poll alone, with no window."));
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds of the steps."),
                                          QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Length of a window."),
                                           QStringLiteral("S"), QStringLiteral("60"));
    // The client's own options, given by the bench.
    const QCommandLineOption clientOption(QStringLiteral("client"),
                                          QStringLiteral("Poll (the bench's child)."));
    const QCommandLineOption hostOption(QStringLiteral("api-host"), QStringLiteral("API host."),
                                        QStringLiteral("URL"));
    const QCommandLineOption caOption(QStringLiteral("ca-file"), QStringLiteral("CA file."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption parseOption(QStringLiteral("parse"), QStringLiteral("Parse each update."));
    const QCommandLineOption statusOption(QStringLiteral("status"),
                                          QStringLiteral("Ask a visitor's status too."));
    parser.addOptions(
        {roundsOption, secondsOption, clientOption, hostOption, caOption, parseOption, statusOption});
    parser.process(app);

    // Counts as a failure until `done` stores the task's code, which it does before ending the
    // event loop.
    int result = 1;
    const auto done = [&](int code) {
        result = code;
        QCoreApplication::quit();
    };
    if (parser.isSet(clientOption)) {
        velmora::ServerConfig config;
        config.apiHost = parser.value(hostOption);
        config.caFile = parser.value(caOption);
        auto task = poll(config, parser.isSet(parseOption), parser.isSet(statusOption)).then(done);
        app.exec();
        return result;
    }
    // Five seconds is the shortest window; at 100 ticks a second one tick is then already 0.2 % of
    // a core.
    auto task = measure(QCoreApplication::applicationFilePath(), qMax(1, parser.value(roundsOption).toInt()),
                        qMax(5, parser.value(secondsOption).toInt()))
                    .then(done);
    app.exec();
    return result;
}
