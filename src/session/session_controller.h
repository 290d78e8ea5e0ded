#pragma once

#include "model/app_state.h"
#include "session/auto_sign_in.h"
#include "session/credential_store.h"
#include "session/sign_in_flow.h"
#include "session/sign_out_flow.h"
#include "windows/sign_in_window.h"

#include <QObject>

#include <memory>

namespace velmora {

class ChatApi;
class SignInTarget;

// Owns the sign-in window, the remembered credentials and the session flows; the application
// wires the main window to it.
class SessionController : public QObject {
    Q_OBJECT
public:
    SessionController(AppState &state, ChatApi &api, SignInTarget &target, QObject *parent = nullptr);
    ~SessionController() override;

    TForm8 &form8() { return *form8_; }
    CredentialStore &credentials() { return store_; }

    // The sign-in from Form8 (its button is wired to it).
    QCoro::Task<> Image1Click() { return signIn_.Image1Click(); }
    // The automatic sign-in.
    QCoro::Task<> AutoSignInTimerProc() { return autoSignIn_.AutoSignInTimerProc(); }
    // Sign-out, for the main window's "Выход".
    QCoro::Task<> Label5Click() { return signOut_.Label5Click(); }
    // Schedules the automatic sign-in 20 ms from now, once.
    void StartMainTimer();

signals:
    // Form8 was closed: the program ends with exit code 0.
    void quitRequested();

private:
    AppState &state_;
    std::unique_ptr<TForm8> form8_;
    CredentialStore store_;
    SignInFlow signIn_;
    AutoSignIn autoSignIn_;
    SignOutFlow signOut_;
};

} // namespace velmora
