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
#include "ui/notice_window.h"
#include "ui/operator_picker.h"
#include "ui/visitor_card.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace velmora;

int main(int argc, char **argv) {
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // The transcript view shares GL contexts; this must precede the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
        // The demo keeps its own settings and keychain entry, apart from a real server's.
        CredentialStore::setProfile(QStringLiteral("Velmora Demo"));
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

    // The windows, in their fixed order: Form4, Form8 (the session's), Form5, Form6, Form7.
    TForm4 form4(state, api);
    SessionController session(state, api, form4);
    TForm5 form5(api, &form4);
    TForm6 form6(&form4);
    TForm7 form7(api, &form4);
    form4.setPicker(&form5);
    form4.setNotice(&form6);
    form4.setVisitorCard(&form7);
    PollCycle poll(state, api, form4);

    QObject::connect(&form4, &TForm4::pollCycleStartRequested, &poll, [&poll] { poll.start(); });
    QObject::connect(&form4, &TForm4::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&form4, &TForm4::signOutRequested, &session, [&session] { session.Label5Click(); });
    QObject::connect(&session, &SessionController::quitRequested, &app, [&] {
        state.AllowClose = true;
        form4.removeTrayIcon();
        QSettings().sync();
        std::_Exit(0);
    });

    // The event loop shows the main window first; the automatic sign-in then decides which window stays.
    form4.show();
    if (options.demo) {
        // The demo signs in to its own server with the demo account, as the sign-in window would.
        session.form8().Edit1->setText(DemoServer::DemoLogin);
        session.form8().Edit2->setText(DemoServer::DemoPassword);
        session.form8().showDemoCredentials(DemoServer::DemoLogin, DemoServer::DemoPassword);
        QTimer::singleShot(20, &session, [&session] { session.Image1Click(); });
    } else {
        session.StartMainTimer();
    }
    return app.exec();
}
