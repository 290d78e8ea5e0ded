// Creates the application and its windows in order: the main window, the sign-in window, the
// operator picker, the notice and the visitor card; then runs the event loop.
#include "app/console.h"
#include "app/interface_language.h"
#include "kit/caret_rest.h"
#include "kit/fonts.h"
#include "kit/message_box.h"
#include "service/autostart.h"
#include "service/canned_reply_store.h"
#include "service/launch_options.h"
#include "service/preferences_store.h"
#include "service/product.h"
#include "service/settings_place.h"
#include "service/web_engine_sandbox.h"
#include "session/demo_server.h"
#include "windows/sign_in_screen.h"
#include "windows/sign_in_window.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

// The transcript is one small page of text, drawn in software from end to end: Chromium without a
// GPU process, Qt Quick's software scene graph under the view, and no OpenGL loaded on X11 at all.
// Each saves memory (most of it the GL driver's) and none weakens the sandbox or site isolation.
// A value the user has set, even an empty one, is left alone; so are the warnings of a choice the user
// made. Returns whether the engine's flags are the console's own.
QtMessageHandler passOn = nullptr;

// The two lines that only describe the console's own choice of no OpenGL (the platform's share
// context it cannot make, the engine finding no GL backend) are dropped; every other message goes on.
void withoutOwnGlLines(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")) ||
         message.startsWith(QLatin1String("No suitable graphics backend found"))))
        return;
    passOn(type, context, message);
}

bool setUpWebEngine() {
    const auto setDefault = [](const char *name, const char *value) {
        if (qEnvironmentVariableIsSet(name))
            return false;
        qputenv(name, value);
        return true;
    };
    const bool ownFlags = setDefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    setDefault("QT_QUICK_BACKEND", "software");
    QStringList quiet;
    // With no GL integration the platform says, once, that it has no GL context, and the engine lists
    // its whole graphics set-up: both describe this choice, not a fault.
    if (setDefault("QT_XCB_GL_INTEGRATION", "none")) {
        quiet << QStringLiteral("qt.qpa.gl=false");
        passOn = qInstallMessageHandler(withoutOwnGlLines);
    }
    if (ownFlags)
        quiet << QStringLiteral("qt.webenginecontext.info=false");
    // Rules in QT_LOGGING_RULES still come after these and win.
    QLoggingCategory::setFilterRules(quiet.join(u'\n'));
    return ownFlags;
}

int printVersion() {
    std::printf("%s\n", qPrintable(productTitle()));
    return 0;
}

// Shows `text` in a box (the program has no other window yet) and ends with `code` once it is closed.
// Started from the menu or at login, a line on stderr alone would be seen by nobody.
int endWithBox(const QString &text, int code) {
    QApplication::setQuitOnLastWindowClosed(false);
    QMessageBox *box = showMessage(nullptr, text, QMessageBox::Critical);
    QObject::connect(box, &QMessageBox::finished, qApp, [code] { QCoreApplication::exit(code); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv) {
    // The command line alone (the toolkit's own options set aside) is answered before the application
    // object exists: --help, --version and a bad option need no display.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    if (const LaunchOptions early = parseLaunchOptions(withoutToolkitOptions(rawArguments), ServerConfig());
        !early.error.isEmpty()) {
        std::fprintf(stderr, "velmora: %s\n\n%s", qPrintable(early.error), qPrintable(early.usage));
        return 2;
    } else if (early.version) {
        return printVersion();
    } else if (early.help) {
        std::fputs(qPrintable(early.usage), stdout);
        return 0;
    }

    const bool ownEngineFlags = setUpWebEngine();
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // A transcript view drawn through OpenGL (a user's choice) shares GL contexts; this must precede
    // the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The windows belong to the launcher entry of this name (the shell's icon and grouping).
    QGuiApplication::setDesktopFileName(kDesktopId);
    const CaretRest caretRest;

    // Now with the settings file under the command line: what is wrong here is the file's.
    LaunchOptions options = [&app] {
        const std::unique_ptr<QSettings> settings = openSettings();
        return parseLaunchOptions(app.arguments(), configFromSettings(*settings),
                                  languageFromSettings(*settings));
    }();
    // Every text from here on, boxes and windows, is in the chosen language.
    if (interfaceLanguages().contains(options.language) && !setInterfaceLanguage(options.language))
        std::fprintf(stderr, "velmora: the %s interface could not be loaded\n", qPrintable(options.language));
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "velmora: %s\n", qPrintable(options.error));
        return endWithBox(QCoreApplication::translate("Console", "В файле настроек %1 неверное значение:\n%2")
                              .arg(QDir::toNativeSeparators(openSettings()->fileName()), options.error),
                          2);
    }
    if (sandboxRefusesThisProcess()) {
        std::fputs("velmora: running as root, where the web engine refuses to start with its sandbox on: the "
                   "first conversation shown would end the program. Start it as a normal user, or set "
                   "QTWEBENGINE_DISABLE_SANDBOX=1 knowing that pages then run without the sandbox.\n",
                   stderr);
        return endWithBox(QCoreApplication::translate(
                              "Console",
                              "Программа запущена от имени root. Встроенный браузер не работает от root с "
                              "включённой песочницей, и первый же диалог закрыл бы программу.\n\nЗапустите "
                              "её от имени обычного пользователя или, понимая риск, задайте переменную "
                              "окружения QTWEBENGINE_DISABLE_SANDBOX=1."),
                          1);
    }

    DemoServer demo;
    if (options.demo) {
        // The demo keeps its own settings and keychain entry, apart from a real server's.
        CredentialStore::setProfile(QStringLiteral("Velmora Demo"));
        if (const QString error = demo.start(); !error.isEmpty()) {
            std::fprintf(stderr, "velmora: %s\n", qPrintable(error));
            return endWithBox(
                DemoServer::findExecutable().isEmpty()
                    ? QCoreApplication::translate("Console", "Демонстрационный сервер не установлен. "
                                                             "Установите пакет velmora-demo.")
                    : QCoreApplication::translate("Console", "Демонстрационный сервер не запустился:\n%1")
                          .arg(error),
                1);
        }
        // The demo's pictures come from its own server, whose authority the transcript accepts only
        // after the engine has logged every refusal of it: the engine's log stays quiet.
        if (ownEngineFlags)
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --log-level=3");
        options.config.apiHost = demo.apiHost();
        options.config.consoleHost = demo.consoleHost();
        options.config.webHost = demo.apiHost();
        options.config.caFile = demo.caFile();
    }

    registerFonts();

    Console console(options.config);
    AppState &state = console.state;
    TForm4 &form4 = console.form4;
    SessionController &sessionFlows = console.sessionFlows;
    SignInScreen &signInScreen = console.signInScreen;

    // The operator's preferences: read once, written back whenever they change.
    state.Preferences.set(readPreferences(*openSettings()));
    QObject::connect(&state.Preferences, &PreferencesModel::changed, &app,
                     [&state] { writePreferences(*openSettings(), state.Preferences.value()); });
    // Started with the desktop session as the operator chose; never the demo, whose server is gone
    // at the next login.
    form4.setAutostartOffered(!options.demo);
    if (!options.demo)
        followAutostartPreference(state.Preferences, QCoreApplication::applicationFilePath());

    // The ready answers: read once (the demo's first start brings samples), written back whenever they
    // change. A file that cannot be read is put aside and the library starts empty; when it cannot even
    // be put aside, nothing is written over it.
    const QString repliesPath = cannedRepliesPath();
    const CannedRepliesLoad replies =
        loadCannedReplies(repliesPath, options.demo ? DemoServer::sampleReplies() : CannedReplies());
    state.Replies.set(replies.replies);
    const bool keepReplies = replies.error.isEmpty() || !replies.keptAs.isEmpty();
    if (keepReplies) {
        QObject::connect(&state.Replies, &CannedRepliesModel::changed, &app, [&state, &form4, repliesPath] {
            if (QString error; !saveCannedReplies(repliesPath, state.Replies.replies(), error))
                showMessage(&form4,
                            QCoreApplication::translate("Console", "Не удалось сохранить быстрые ответы: %1")
                                .arg(error),
                            QMessageBox::Warning);
        });
    }
    if (!replies.error.isEmpty()) {
        const QString text =
            replies.keptAs.isEmpty()
                ? QCoreApplication::translate("Console",
                                              "Файл быстрых ответов %1 не читается (%2). Быстрые ответы "
                                              "не будут сохраняться, пока файл не исправлен.")
                      .arg(repliesPath, replies.error)
                : QCoreApplication::translate("Console",
                                              "Файл быстрых ответов повреждён (%1) и сохранён как %2. "
                                              "Список быстрых ответов пуст.")
                      .arg(replies.error, replies.keptAs);
        QTimer::singleShot(0, &form4, [&form4, text] { showMessage(&form4, text, QMessageBox::Warning); });
    }

    // The network came back: the next update is asked for at once.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, &app,
                         [&console](QNetworkInformation::Reachability reachability) {
                             if (reachability == QNetworkInformation::Reachability::Online)
                                 console.poll.refreshNow();
                         });
    }

    QObject::connect(&form4, &TForm4::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QObject::connect(&signInScreen, &SignInScreen::quitRequested, &app, [&] {
        console.session.allowClose();
        form4.removeTrayIcon();
        openSettings()->sync();
        std::_Exit(0);
    });

    // The event loop shows the main window first; the automatic sign-in then decides which window stays.
    form4.show();
    if (options.demo) {
        // The demo signs in to its own server with the demo account, as the sign-in window would.
        TForm8 &form8 = signInScreen.form8();
        form8.Edit1->setText(DemoServer::kDemoLogin);
        form8.Edit2->setText(DemoServer::kDemoPassword);
        form8.showDemoCredentials(DemoServer::kDemoLogin, DemoServer::kDemoPassword);
        QTimer::singleShot(20, &signInScreen, [&signInScreen] { signInScreen.Image1Click(); });
    } else {
        sessionFlows.StartMainTimer();
    }
    return app.exec();
}
