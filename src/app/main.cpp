// Creates the application and its windows in order: the main window, the sign-in window, the
// operator picker, the notice and the visitor card; then runs the event loop.
#include "model/app_state.h"
#include "service/chat_api.h"
#include "service/chat_client.h"
#include "service/launch_options.h"
#include "service/request_slot.h"
#include "session/demo_server.h"
#include "session/session_controller.h"
#include "session/sign_in_window.h"
#include "sync/poll_cycle.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

using namespace velmora;

int main(int argc, char **argv) {
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication app(argc, argv);

    QSettings settings;
    LaunchOptions options = ParseLaunchOptions(app.arguments(), ConfigFromSettings(settings));
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "velmora: %s\n\n%s", qPrintable(options.error), qPrintable(options.usage));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(options.usage), stdout);
        return 0;
    }

    DemoServer demo;
    if (options.demo) {
        if (const QString error = demo.start(); !error.isEmpty()) {
            std::fprintf(stderr, "velmora: %s\n", qPrintable(error));
            return 1;
        }
        options.config.apiHost = demo.apiHost();
        options.config.consoleHost = demo.consoleHost();
        options.config.webHost = demo.apiHost();
        options.config.caFile = demo.caFile();
    }

    registerFonts();

    AppState state;
    ChatClient client(options.config);
    RequestSlot mainSlot(client);
    RequestSlot secondSlot(client);
    ChatApi api(client, state, mainSlot, secondSlot);

    TForm4 form4(state, api);
    SessionController session(state, api, form4);
    PollCycle poll(state, api, form4);

    QObject::connect(&form4, &TForm4::pollCycleStartRequested, &poll, [&poll] { poll.start(); });
    QObject::connect(&form4, &TForm4::signOutRequested, &session, [&session] { session.Label5Click(); });
    QObject::connect(&session, &SessionController::quitRequested, &app, [&] {
        state.AllowClose = true;
        form4.removeTrayIcon();
        QSettings().sync();
        std::_Exit(0);
    });

    if (options.demo) {
        session.form8().Edit1->setText(DemoServer::DemoLogin);
        session.form8().Edit2->setText(DemoServer::DemoPassword);
    }

    // The event loop shows the main window first; the automatic sign-in then decides which window stays.
    form4.show();
    session.StartMainTimer();
    return app.exec();
}
