/*
 * Brings up a simulated service and a console in one process and signs in through the sign-in
 * form's own fields and button, so that a benchmark begins from a known state. The steps of
 * start() depend on their order: the console's configuration takes its hosts and certificate file
 * from a simulator already running. Waiting is done by sleeping between checks, which leaves the
 * event loop free to go on.
 */
#include "busy_console.h"

#include "sim/busy_world.h"
#include "windows/chat_page.h"
#include "windows/sign_in_window.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QWebEnginePage>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace velmora::bench {

double quantile(QList<double> values, double q) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank turned into an index: of 10 values, q 0.9 gives ceil(9) - 1 = 8, the ninth
    // smallest. The bound turns the -1 of q 0 into 0.
    const qsizetype index =
        qBound<qsizetype>(0, qsizetype(std::ceil(q * values.size())) - 1, values.size() - 1);
    return values.at(index);
}

QCoro::Task<bool> scriptSaysTrue(QWebEnginePage *page, QString script) {
    bool found = false;
    bool answered = false;
    // The callback writes to this coroutine's locals, so the loop below must not end before it has
    // run.
    page->runJavaScript(script, [&](const QVariant &result) {
        found = result.toBool();
        answered = true;
    });
    while (!answered)
        co_await QCoro::sleepFor(1ms);
    co_return found;
}

QCoro::Task<bool> waitUntil(std::function<bool()> condition, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds succeeds whatever
        // the timeout.
        if (waited.elapsed() > timeoutMs)
            co_return false;
        co_await QCoro::sleepFor(20ms);
    }
    co_return true;
}

QCoro::Task<bool> BusyConsole::start() {
    if (!sim.start()) {
        print("the simulator did not start\n");
        co_return false;
    }
    chatsim::fillBusyWorld(sim.world());
    ServerConfig config;
    config.apiHost = sim.apiHost();
    config.consoleHost = sim.consoleHost();
    config.webHost = sim.apiHost();
    config.caFile = sim.caFile();
    console = std::make_unique<Console>(config);
    console->form4.show();
    TForm8 &form8 = console->signInScreen.form8();
    form8.Edit1->setText(chatsim::BusyWorld::kLogin);
    form8.Edit2->setText(chatsim::BusyWorld::kPassword);
    console->signInScreen.Image1Click();

    const TUsersDialog &dialogs = console->state.Conversations.list();
    if (!co_await waitUntil([&] { return dialogs.users.size() >= 50; }, 60000)) {
        print("the console did not take the conversations\n");
        co_return false;
    }
    shown = chatsim::BusyWorld::kFirstVisitorId;
    console->form4.Panel14Click(shown);
    view = console->form4.chatPage->WebBrowser1;
    if (!co_await waitUntil([this] { return view->isLoaded(); }, 30000)) {
        print("the transcript did not load\n");
        co_return false;
    }
    co_return true;
}

} // namespace velmora::bench
