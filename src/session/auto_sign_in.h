#pragma once

#include "model/app_state.h"

#include <qcoro/qcorotask.h>

namespace velmora {

class ChatApi;
class CredentialStore;
class Session;
class SessionEvents;

// The automatic sign-in at start-up with the remembered credentials. When none are remembered, or
// the server cannot be reached or refuses them, the sign-in window is asked for instead, its e-mail
// box filled with the remembered e-mail. What the operator must be told goes out through `events`.
class AutoSignIn {
public:
    AutoSignIn(AppState &state, Session &session, ChatApi &api, SessionEvents &events, CredentialStore &store)
        : state_(state), session_(session), api_(api), events_(events), store_(store) {}

    // The routine of the one-shot start-up timer.
    QCoro::Task<> AutoSignInTimerProc();

private:
    void showSignInWindow(const QString &login);
    AppState &state_;
    Session &session_;
    ChatApi &api_;
    SessionEvents &events_;
    CredentialStore &store_;
};

} // namespace velmora
