// The console in the tray: memory of its whole process tree while the main window stays hidden, and
// how fast the shown conversation's transcript is back when the window is shown again.
//
// The bench runs the busy simulated service (200 visitors, 50 open conversations of the operator, a
// visitor message a second) and, as its child, a console: the program's whole object graph (`Console`,
// as `velmora` builds it, with the same engine settings) in a process of its own, so that the
// simulator's memory is not counted. The child signs in, shows the first conversation, hides the main
// window as the tray menu's "Скрыть" does, and reads its own process tree after `--hidden-seconds`.
// Then, `--rounds` times, it shows the window as the tray icon's click does and times the transcript's
// return: until the new page has loaded and run what was queued for it (the body from the model, the
// scroll to the end), checked in the page; between rounds the window is hidden again with a short
// delay, until the page has gone.

#include "app/console.h"
#include "bench/busy_console.h"
#include "bench/process_tree.h"
#include "kit/caret_rest.h"
#include "kit/transcript_view.h"
#include "sim/busy_world.h"
#include "sim/chat_sim.h"
#include "windows/chat_page.h"
#include "windows/sign_in_window.h"
#include "windows/transcript_rest.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>

using namespace std::chrono_literals;
using velmora::bench::print;

namespace {

struct Options {
    int hiddenSeconds = 130;
    int rounds = 10;
    int awaySeconds = 0;   // 0: the console's own delay
    bool keepPage = false; // the page is never let go: the console as it was before
    // Experiments, not in the program: what the tree would hold if, once the page went, the heap's free
    // memory went back to the system and the engine's library pages left this process's memory.
    bool trimHeap = false;
    bool pageOutEngine = false;
    velmora::ServerConfig config;
};

void printMemory(const char *when, const QList<bench::ProcessSample> &tree) {
    print("%s: distinct %.1f MB, Pss %.1f MB, Rss %.1f MB, %lld processes (", when,
          bench::distinctKb(tree) / 1024.0, bench::totalPssKb(tree) / 1024.0,
          bench::totalRssKb(tree) / 1024.0, qlonglong(tree.size()));
    for (const bench::ProcessSample &s : tree)
        print("%s%s Uss %.1f", &s == &tree.constFirst() ? "" : ", ", qPrintable(s.role), s.ussKb / 1024.0);
    print(")\n");
}

bool hasRenderer() {
    const QList<bench::ProcessSample> tree = bench::sampleTree(getpid());
    return std::any_of(tree.cbegin(), tree.cend(),
                       [](const bench::ProcessSample &s) { return s.role == u"renderer"; });
}

// Asks the kernel to reclaim this process's pages of every mapping of a file whose name holds `name`.
void pageOut(const QByteArray &name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    qint64 bytes = 0;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (!line.contains(name))
            continue;
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        const quintptr start = range.value(0).toULongLong(nullptr, 16),
                       end = range.value(1).toULongLong(nullptr, 16);
        if (madvise(reinterpret_cast<void *>(start), end - start, MADV_PAGEOUT) == 0)
            bytes += end - start;
    }
    print("paged out %.1f MB of mappings of %s\n", bytes / 1048576.0, name.constData());
}

// The transcript in the page is the model's, scrolled to its end.
QCoro::Task<bool> transcriptWhole(velmora::TranscriptView *view) {
    const QString script = QStringLiteral(
        "(function(){var c=document.getElementById('chatform');var e=document.documentElement;"
        "return c!==null&&c.outerHTML===%1&&window.scrollY+window.innerHeight>=e.scrollHeight-1;})()");
    QString body =
        QString::fromUtf8(QJsonDocument(QJsonArray{view->ReadTranscript()}).toJson(QJsonDocument::Compact));
    body = body.mid(1, body.size() - 2)
               .replace(QChar(0x2028), QStringLiteral("\\u2028"))
               .replace(QChar(0x2029), QStringLiteral("\\u2029"));
    co_return co_await velmora::bench::scriptSaysTrue(view->page(), script.arg(body));
}

QCoro::Task<int> runConsole(Options options) {
    velmora::Console console(options.config);
    velmora::TForm4 &form = console.form4;
    form.show();
    velmora::TForm8 &form8 = console.signInScreen.form8();
    form8.Edit1->setText(chatsim::BusyWorld::kLogin);
    form8.Edit2->setText(chatsim::BusyWorld::kPassword);
    console.signInScreen.Image1Click();
    const velmora::TUsersDialog &dialogs = console.state.Conversations.list();
    if (!co_await velmora::bench::waitUntil([&] { return dialogs.users.size() >= 50; }, 120000)) {
        print("the console did not take the conversations\n");
        co_return 1;
    }
    // The floor of a console whose web engine has not started: signed in, nothing shown yet.
    co_await QCoro::sleepFor(10s);
    printMemory("signed in, nothing shown", bench::sampleTree(getpid()));
    velmora::TranscriptView *view = form.chatPage->WebBrowser1;
    auto *rest = form.findChild<velmora::TranscriptRest *>();
    if (options.keepPage)
        rest->setDelays({24h, 24h});
    else if (options.awaySeconds > 0)
        rest->setDelays({std::chrono::seconds(options.awaySeconds), 10min});
    form.Panel14Click(chatsim::BusyWorld::kFirstVisitorId);
    if (!co_await velmora::bench::waitUntil([&] { return view->isLoaded(); }, 60000)) {
        print("the transcript did not load\n");
        co_return 1;
    }
    co_await QCoro::sleepFor(10s);
    printMemory("shown", bench::sampleTree(getpid()));

    QElapsedTimer hidden;
    hidden.start();
    form.HideForm4Click(); // the tray menu's "Скрыть"
    if (!options.keepPage) {
        co_await velmora::bench::waitUntil([&] { return !view->hasPage(); },
                                           options.hiddenSeconds * 1000 + 60000);
        print("the page went %.1f s after the hide\n", hidden.elapsed() / 1000.0);
        co_await velmora::bench::waitUntil([] { return !hasRenderer(); }, 60000);
        if (options.trimHeap)
            malloc_trim(0);
        if (options.pageOutEngine)
            pageOut(QByteArrayLiteral("libQt6WebEngineCore"));
    }
    co_await QCoro::sleepFor(
        std::chrono::milliseconds(qMax<qint64>(0, options.hiddenSeconds * 1000 - hidden.elapsed())));
    const QString when = QStringLiteral("hidden %1 s").arg(hidden.elapsed() / 1000);
    printMemory(qPrintable(when), bench::sampleTree(getpid()));

    QList<double> back;
    rest->setDelays({1s, 24h});
    for (int round = 1; round <= options.rounds && !options.keepPage; ++round) {
        if (round > 1) {
            form.HideForm4Click();
            co_await velmora::bench::waitUntil([&] { return !view->hasPage() && !hasRenderer(); }, 60000);
            co_await QCoro::sleepFor(2s);
        }
        bool ready = false;
        const QMetaObject::Connection readyConnection =
            QObject::connect(view, &velmora::TranscriptView::pageReady, [&] { ready = true; });
        QElapsedTimer clock;
        clock.start();
        form.TrayMessage(QSystemTrayIcon::Trigger); // the tray icon's click
        co_await velmora::bench::waitUntil([&] { return ready; }, 60000);
        const double ms = clock.nsecsElapsed() / 1e6;
        QObject::disconnect(readyConnection);
        const bool whole = co_await transcriptWhole(view);
        print("round %d: transcript back in %.0f ms%s\n", round, ms,
              whole ? "" : " (NOT the model's, or not at its end)");
        back.append(ms);
    }
    if (options.keepPage)
        form.TrayMessage(QSystemTrayIcon::Trigger);
    if (!back.isEmpty())
        print("transcript back after the show, ms: median %.0f, min %.0f, max %.0f over %lld rounds\n",
              velmora::bench::quantile(back, 0.5), velmora::bench::quantile(back, 0),
              velmora::bench::quantile(back, 1), qlonglong(back.size()));
    co_await QCoro::sleepFor(5s);
    printMemory("shown again", bench::sampleTree(getpid()));
    co_return 0;
}

QCoro::Task<int> runService(QStringList childArguments) {
    chatsim::ChatSim sim;
    if (!sim.start()) {
        print("the simulator did not start\n");
        co_return 1;
    }
    chatsim::fillBusyWorld(sim.world());
    sim.setRecording(false); // nothing here reads the requests
    chatsim::BusyTraffic traffic(sim.world());
    traffic.start(1000);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // The program's own engine settings (main() sets them when the user has not).
    for (const auto &[name, value] :
         {std::pair{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"}, std::pair{"QT_QUICK_BACKEND", "software"},
          std::pair{"QT_XCB_GL_INTEGRATION", "none"}})
        if (!env.contains(QString::fromLatin1(name)))
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                childArguments + QStringList{QStringLiteral("--console"), QStringLiteral("--api-host"),
                                             sim.apiHost(), QStringLiteral("--console-host"),
                                             sim.consoleHost(), QStringLiteral("--ca-file"), sim.caFile()});
    if (!child.waitForStarted(10000)) {
        print("the console did not start\n");
        co_return 1;
    }
    while (child.state() != QProcess::NotRunning)
        co_await QCoro::sleepFor(500ms);
    traffic.stop();
    co_return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

} // namespace

int main(int argc, char **argv) {
    const bool console =
        std::any_of(argv + 1, argv + argc, [](const char *a) { return qstrcmp(a, "--console") == 0; });
    std::unique_ptr<QCoreApplication> app;
    if (console) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The console hidden in the tray: memory and the transcript's return."));
    parser.addHelpOption();
    const QCommandLineOption hiddenOption(QStringLiteral("hidden-seconds"),
                                          QStringLiteral("Read memory this long after the hide."),
                                          QStringLiteral("N"), QStringLiteral("130"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Shows timed."),
                                          QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption awayOption(
        QStringLiteral("away-seconds"),
        QStringLiteral("Let the page go this long after the hide (default: the console's own 2 minutes)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption trimOption(QStringLiteral("try-trim-heap"),
                                        QStringLiteral("Experiment: malloc_trim once the page has gone."));
    const QCommandLineOption pageOutOption(
        QStringLiteral("try-page-out-engine"),
        QStringLiteral("Experiment: MADV_PAGEOUT on the engine library once the page has gone."));
    const QCommandLineOption keepOption(
        QStringLiteral("keep-page"),
        QStringLiteral("Never let the page go (the console before the change)."));
    const QCommandLineOption consoleOption(QStringLiteral("console"),
                                           QStringLiteral("The child: the console."));
    const QCommandLineOption apiOption(QStringLiteral("api-host"), QStringLiteral("(child)"),
                                       QStringLiteral("URL"));
    const QCommandLineOption consoleHostOption(QStringLiteral("console-host"), QStringLiteral("(child)"),
                                               QStringLiteral("URL"));
    const QCommandLineOption caOption(QStringLiteral("ca-file"), QStringLiteral("(child)"),
                                      QStringLiteral("PATH"));
    parser.addOptions({hiddenOption, roundsOption, awayOption, trimOption, pageOutOption, keepOption,
                       consoleOption, apiOption, consoleHostOption, caOption});
    parser.process(*app);

    int result = 1;
    const auto done = [&](int code) {
        result = code;
        QCoreApplication::quit();
    };
    std::optional<velmora::CaretRest> caretRest; // as the program has
    if (console) {
        caretRest.emplace();
        Options options;
        options.hiddenSeconds = qMax(1, parser.value(hiddenOption).toInt());
        options.rounds = qMax(1, parser.value(roundsOption).toInt());
        options.keepPage = parser.isSet(keepOption);
        options.awaySeconds = parser.value(awayOption).toInt();
        options.trimHeap = parser.isSet(trimOption);
        options.pageOutEngine = parser.isSet(pageOutOption);
        options.config.apiHost = parser.value(apiOption);
        options.config.consoleHost = parser.value(consoleHostOption);
        options.config.webHost = parser.value(apiOption);
        options.config.caFile = parser.value(caOption);
        auto task = runConsole(options).then(done);
        app->exec();
        return result;
    }
    QStringList passed{QStringLiteral("--hidden-seconds"), parser.value(hiddenOption),
                       QStringLiteral("--rounds"),         parser.value(roundsOption),
                       QStringLiteral("--away-seconds"),   parser.value(awayOption)};
    for (const QCommandLineOption &flag : {keepOption, trimOption, pageOutOption})
        if (parser.isSet(flag))
            passed << QStringLiteral("--") + flag.names().constFirst();
    auto task = runService(passed).then(done);
    app->exec();
    return result;
}
