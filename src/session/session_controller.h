#pragma once

#include "model/app_state.h"
#include "session/auto_sign_in.h"
#include "session/credential_store.h"
#include "session/session_events.h"
#include "session/session_renewal.h"
#include "session/sign_in_flow.h"
#include "session/sign_out_flow.h"

namespace velmora {

class ChatApi;
class Session;

// Owns the remembered credentials and the session flows; reports what they found through its
// signals (SessionEvents). The application wires the main window and the sign-in window to it.
class SessionController : public SessionEvents {
    Q_OBJECT
public:
    SessionController(AppState &state, Session &session, ChatApi &api, QObject *parent = nullptr);
    ~SessionController() override;

    CredentialStore &credentials() { return store_; }

    // The sign-in with what the operator typed into the sign-in window.
    QCoro::Task<> signIn(QString login, QString password, bool remember) {
        return signIn_.signIn(std::move(login), std::move(password), remember);
    }
    // The automatic sign-in.
    QCoro::Task<> AutoSignInTimerProc() { return autoSignIn_.AutoSignInTimerProc(); }
    // Sign-out, for the main window's "Выход".
    QCoro::Task<> Label5Click() { return signOut_.Label5Click(); }
    // The server refused the session: signs in again quietly with the remembered credentials, or
    // ends the session with the sign-in window.
    QCoro::Task<> renewRefusedSession() { return renewal_.renew(); }
    // Schedules the automatic sign-in 20 ms from now, once.
    void StartMainTimer();
    // Raised before each start of the sign-in timer.
    qint32 SignInTimerId() const { return signInTimerId_; }

private:
    CredentialStore store_;
    SignInFlow signIn_;
    AutoSignIn autoSignIn_;
    SignOutFlow signOut_;
    SessionRenewal renewal_;
    qint32 signInTimerId_ = 0;
};

} // namespace velmora
