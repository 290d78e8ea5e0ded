#pragma once

#include "model/app_state.h"

#include <qcoro/qcorotask.h>

namespace velmora {

class ChatApi;
class CredentialStore;
class SessionEvents;

// Sign-out: back to the sign-in window, the logout on the server, then the credentials forgotten.
class SignOutFlow {
public:
    SignOutFlow(AppState &state, ChatApi &api, SessionEvents &events, CredentialStore &store)
        : state_(state), api_(api), events_(events), store_(store) {}

    // A click on "Выход" in the main window.
    QCoro::Task<> Label5Click();

private:
    AppState &state_;
    ChatApi &api_;
    SessionEvents &events_;
    CredentialStore &store_;
};

} // namespace velmora
