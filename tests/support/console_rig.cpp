/*
 * Starts the simulator, fills its world and builds a console pointed at its hosts, so that a test
 * can sign in and then inspect the requests made. The simulator must be running before the
 * settings are read from it, and it outlives the console.
 */
#include "support/console_rig.h"

#include "windows/sign_in_window.h"

#include <QLineEdit>
#include <QTest>

namespace velmora::test {

ConsoleRig::ConsoleRig(int timeoutMs) {
    if (!sim.start())
        qFatal("the simulator did not start");
    chatsim::World &world = sim.world();
    world.addSite(QStringLiteral("12"), QStringLiteral("shop.example"));
    world.addOperator(kOperatorId, QStringLiteral("Анна"));
    world.addOperator(5, QStringLiteral("Борис"));
    world.addAccount(kLogin, kPassword, kOperatorId);
    // No console exists yet, so config() takes the values from the simulator here; afterwards it
    // returns what the client holds.
    ServerConfig c = config();
    c.transferTimeoutMs = timeoutMs;
    console = std::make_unique<Console>(c);
}

ConsoleRig::~ConsoleRig() {
    console.reset();
}

ServerConfig ConsoleRig::config() const {
    if (console)
        return console->client.config();
    ServerConfig c;
    c.apiHost = sim.apiHost();
    c.consoleHost = sim.consoleHost();
    c.webHost = sim.apiHost();
    c.caFile = sim.caFile();
    return c;
}

// Gives false after ten seconds without an update. An update still recorded from earlier satisfies
// the wait at once.
bool ConsoleRig::signIn() {
    TForm8 &form8 = console->signInScreen.form8();
    form8.Edit1->setText(kLogin);
    form8.Edit2->setText(kPassword);
    console->signInScreen.Image1Click();
    return QTest::qWaitFor([&] { return !sim.requestsTo(QStringLiteral("operator/update")).isEmpty(); },
                           10000);
}

// Order and repeated paths are kept.
QStringList flowRequestPaths(const QList<chatsim::RecordedRequest> &requests) {
    QStringList paths;
    for (const chatsim::RecordedRequest &request : requests)
        if (!request.path.endsWith(QLatin1String(".jpg")) && !request.path.endsWith(QLatin1String(".png")))
            paths.append(request.path);
    return paths;
}

} // namespace velmora::test
