// Latency of a visitor's message: from the simulator taking it in to its block standing in the shown
// transcript, read back from the page. The whole console (offscreen) signs in to a busy simulated
// service in this process; other conversations keep receiving messages meanwhile.

#include "busy_console.h"

#include "sim/busy_world.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QWebEnginePage>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;
using namespace velmora;
using namespace velmora::bench;

namespace {

struct Options {
    int messages = 100;
    int backgroundMs = 1000;
};

// An empty list, as when every message was missed, prints zeros, because quantile gives 0 for it.
void report(const char *name, const QList<double> &ms) {
    print("  %-28s median %6.0f   p90 %6.0f   p99 %6.0f   max %6.0f ms\n", name, quantile(ms, 0.5),
          quantile(ms, 0.9), quantile(ms, 0.99), quantile(ms, 1.0));
}

// Whether the last few blocks of the page's transcript hold `marker`.
QCoro::Task<bool> pageShows(QWebEnginePage *page, const QString &marker) {
    // Walks back from the last block over at most five; a page without the mainform element
    // answers false. The marker goes into a quoted script string as it is, so it must hold no
    // quote or backslash.
    return scriptSaysTrue(
        page, QStringLiteral("(function(){var m=document.getElementById('mainform');"
                             "for(var e=m&&m.lastElementChild,n=0;e&&n<5;e=e.previousElementSibling,++n)"
                             "if(e.textContent.indexOf('%1')>=0)return true;return false;})()")
                  .arg(marker));
}

// Times one message after another: the next is written once the last has shown in the page or been
// given up. Returns 1 when the console did not start or a message was missed.
QCoro::Task<int> runBench(Options options) {
    BusyConsole busy;
    if (!co_await busy.start())
        co_return 1;
    chatsim::ChatSim &sim = busy.sim;
    chatsim::World &world = sim.world();
    const int shown = busy.shown;
    TranscriptView *view = busy.view;

    chatsim::BusyTraffic traffic(world);
    traffic.exclude(shown); // its message times must stay ours alone
    if (options.backgroundMs > 0)
        traffic.start(options.backgroundMs);

    // When the console asks next after a message: the timer's share of the latency.
    QElapsedTimer clock;
    clock.start();
    qint64 lastUpdateAt = -1;
    // A later update overwrites the time of an earlier one, so when the console asks more than
    // once before the text is seen, the last request counts.
    QObject::connect(&sim, &chatsim::ChatSim::requestReceived, &sim, [&](const chatsim::RecordedRequest &r) {
        if (r.path.endsWith(QLatin1String("operator/update")))
            lastUpdateAt = clock.elapsed();
    });

    // The fixed seed gives every run the same row of pauses.
    QRandomGenerator rng(20261213);
    QList<double> total, untilAsked, afterAsked;
    int missed = 0;
    for (int i = 1; i <= options.messages; ++i) {
        // The pause is 1100 to 2599 ms, so the messages fall at shifting points between two
        // updates of the console.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1100 + rng.bounded(1500)));
        // The closing -end keeps markers apart: lat-1-end does not occur in lat-10-end, while a
        // bare lat-1 would.
        const QString marker = QStringLiteral("lat-%1-end").arg(i);
        // -1 means that no update has been asked for since the message, so the reset has to come
        // before the write.
        lastUpdateAt = -1;
        const qint64 written = clock.elapsed();
        world.visitorWrites(shown, QStringLiteral("Вопрос %1").arg(marker));
        bool seen = false;
        while (!seen && clock.elapsed() - written < 10000)
            seen = co_await pageShows(view->page(), marker);
        const qint64 done = clock.elapsed();
        // A missed message goes into none of the three lists, so they stay equally long and
        // describe the same messages.
        if (!seen || lastUpdateAt < 0) {
            ++missed;
            continue;
        }
        // Written at 5000, asked at 5600 and seen at 5750 gives 750, 600 and 150: for one message
        // the last two add up to the first.
        total.append(done - written);
        untilAsked.append(lastUpdateAt - written);
        afterAsked.append(done - lastUpdateAt);
    }
    traffic.stop();

    print("latency_bench: %d messages into the shown conversation (%d missed), background: one message "
          "every %d ms into the other conversations\n",
          options.messages, missed, options.backgroundMs);
    report("written -> in the page", total);
    report("written -> update asked", untilAsked);
    report("update asked -> in the page", afterAsked);
    co_return missed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    // The console's windows live in this process, so it needs a full QApplication.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Latency of a visitor's message into the shown transcript."));
    parser.addHelpOption();
    const QCommandLineOption messagesOption(QStringLiteral("messages"), QStringLiteral("Messages to time."),
                                            QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption backgroundOption(
        QStringLiteral("background-ms"),
        QStringLiteral("One message every N ms into the other conversations (0: none)."), QStringLiteral("N"),
        QStringLiteral("1000"));
    parser.addOptions({messagesOption, backgroundOption});
    parser.process(app);
    Options options;
    options.messages = qMax(1, parser.value(messagesOption).toInt());
    // 0, a negative number or unreadable text all come out as 0, which leaves the background
    // traffic off.
    options.backgroundMs = qMax(0, parser.value(backgroundOption).toInt());

    int result = 1;
    auto task = runBench(options).then([&](int code) {
        result = code;
        QCoreApplication::quit();
    });
    app.exec();
    return result;
}
