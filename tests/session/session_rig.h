/*
 * Assembles a working sign-in flow around a local simulator and gives tests the means to drive it
 * and to see its effects. A test makes a Rig, fills the form with type(), runs signIn() to its
 * end, then looks at target.calls, the message boxes, the settings file or the keychain. The free
 * functions deal with state that belongs to the process or the user rather than to a Rig, so it
 * survives from one Rig to the next until forgetEverything() clears it.
 */
#pragma once

// A console session against the simulator: real client, real sign-in window and its boxes, a target
// that records what the flows asked of the main window.

#include "model/app_state.h"
#include "service/chat_api.h"
#include "service/chat_client.h"
#include "service/request_slot.h"
#include "session/credential_store.h"
#include "session/session.h"
#include "session/session_controller.h"
#include "sim/chat_sim.h"
#include "windows/sign_in_screen.h"
#include "windows/sign_in_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTcpServer>
#include <QTest>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace sessiontest {

using namespace velmora;

// Every report the flows made to the main window, and what they did to the sites, in order, written as
// "what:arguments".
class RecordingTarget {
public:
    QStringList calls;
    // Kept apart from `calls`: which operators the accepted sign-ins named.
    QStringList sessions;

    // Call once per target, or every report is recorded twice. The lambdas hold this and the
    // connections have no receiver object, so they last as long as the senders; the target must
    // not move while those can still emit.
    void follow(SessionEvents &events, Session &session, SitesModel &sites) {
        QObject::connect(&events, &SessionEvents::operatorAvatarChanged,
                         [this](const QString &name, bool proportional) {
                             // The flag is written as 1 or 0, so a name "a.png" with true gives
                             // "avatar:a.png:1".
                             calls << QStringLiteral("avatar:%1:%2").arg(name).arg(int(proportional));
                         });
        QObject::connect(&session, &Session::operatorNameChanged,
                         [this](const QString &name) { calls << QStringLiteral("name:") + name; });
        QObject::connect(&events, &SessionEvents::answerTextChanged,
                         [this](const QString &text) { calls << QStringLiteral("memo:") + text; });
        QObject::connect(&sites, &SitesModel::cleared, [this] { calls << QStringLiteral("clear"); });
        // The simulator's first site, id 12 at a.example, would be recorded as
        // "site:12:a.example".
        QObject::connect(&sites, &SitesModel::added, [this](qint32 id, const QString &domain) {
            calls << QStringLiteral("site:%1:%2").arg(id).arg(domain);
        });
        QObject::connect(&sites, &SitesModel::listed, [this] { calls << QStringLiteral("fixed"); });
        QObject::connect(&events, &SessionEvents::mainWindowWanted,
                         [this] { calls << QStringLiteral("shown"); });
        QObject::connect(&events, &SessionEvents::mainWindowDismissed,
                         [this] { calls << QStringLiteral("hideMain"); });
        QObject::connect(&session, &Session::accepted,
                         [this](const QString &operatorKey) { sessions << operatorKey; });
    }
};

inline const QString kLogin = QStringLiteral("anna@example.com");
inline const QString kPassword = QStringLiteral("Sekret-42"); // plain fields carry Latin-1 only

// A loopback port on which nothing listens.
inline quint16 closedPort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Its number has to be read before close(), after
    // which the server no longer reports one.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

struct Rig {
    explicit Rig(bool serverReachable = true) {
        sim.start();
        sim.world().addSite(QStringLiteral("12"), QStringLiteral("a.example"), {QStringLiteral("Продажи")});
        sim.world().addSite(QStringLiteral("13"), QStringLiteral("b.example"));
        // The account below signs in as this operator: both carry the id 5.
        sim.world().addOperator(5, QStringLiteral("Анна"));
        sim.world().addAccount(kLogin, kPassword, 5);
        ServerConfig config{.apiHost = sim.apiHost(),
                            .consoleHost = sim.consoleHost(),
                            .webHost = sim.apiHost(),
                            .caFile = sim.caFile()};
        // Only the API address is replaced, by a port where nothing listens; the console and web
        // addresses still lead to the simulator. This must happen before the client is built from
        // the config.
        if (!serverReachable)
            config.apiHost = QStringLiteral("https://127.0.0.1:%1").arg(closedPort());
        client = std::make_unique<ChatClient>(config);
        mainSlot = std::make_unique<RequestSlot>(*client);
        secondSlot = std::make_unique<RequestSlot>(*client);
        api = std::make_unique<ChatApi>(*client, session, *mainSlot, *secondSlot);
        controller = std::make_unique<SessionController>(state, session, *api);
        // Connected before the screen exists, so no sign-in can run unrecorded.
        target.follow(*controller, session, state.Sites);
        screen = std::make_unique<SignInScreen>(*controller);
    }

    TForm8 &form() { return screen->form8(); }
    // Replaces the text of both fields but submits nothing; signIn() does that.
    void type(const QString &login, const QString &password) {
        form().Edit1->setText(login);
        form().Edit2->setText(password);
    }
    // Keeps the event loop running until the whole flow behind the click has ended, so a test can
    // check the outcome on the next line.
    void signIn() { QCoro::waitFor(screen->Image1Click()); }

    // Members are destroyed in reverse order: the screen goes first, then the controller, API,
    // slots and client, and last the target, session, state and simulator they were built on.
    // Reordering the declarations could leave one of them referring to a destroyed object. The
    // pointers allow construction to wait until the simulator has started and the config is
    // complete.
    chatsim::ChatSim sim;
    AppState state;
    Session session;
    RecordingTarget target;
    std::unique_ptr<ChatClient> client;
    std::unique_ptr<RequestSlot> mainSlot, secondSlot;
    std::unique_ptr<ChatApi> api;
    std::unique_ptr<SessionController> controller;
    std::unique_ptr<SignInScreen> screen;
};

// Texts of the message boxes on screen, oldest first.
inline QStringList messageTexts() {
    QStringList texts;
    // Boxes count by object name and visibility, so a hidden box or a differently named one is
    // left out.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget);
            box && box->objectName() == QLatin1String("messageBox") && box->isVisible())
            texts << box->text();
    return texts;
}

inline void closeMessages() {
    // topLevelWidgets() returns a list of its own, so deleting widgets does not disturb the loop.
    // Hidden boxes go too, and at once, without waiting for the event loop.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("messageBox"))
            delete widget;
}

// A value of the session's settings group; "<missing>" when it was never written.
inline QString setting(const QString &name) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                       QStringLiteral("Velmora"));
    // After a sign-out the result can be "0", which is a written value and differs from
    // "<missing>".
    return settings.value(QStringLiteral("cookie/") + name, QStringLiteral("<missing>")).toString();
}

inline QByteArray settingsFile() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                       QStringLiteral("Velmora"));
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keychain entry as another program reads it; "<none>" when there is none.
inline QString keychainPassword() {
    QKeychain::ReadPasswordJob job(QStringLiteral("Velmora"));
    // The job lives on the stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(QStringLiteral("password"));
    auto finished = qCoro(&job, &QKeychain::Job::finished);
    job.start();
    QCoro::waitFor(std::move(finished));
    return job.error() == QKeychain::NoError ? job.textData() : QStringLiteral("<none>");
}

// Nothing remembered, no box left open.
inline void forgetEverything() {
    closeMessages();
    CredentialStore store;
    // Comes before the settings are cleared, because forgetting writes its own "0" values there;
    // in the other order they would remain.
    QCoro::waitFor(store.forgetSignIn());
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                       QStringLiteral("Velmora"));
    settings.clear();
}

} // namespace sessiontest
