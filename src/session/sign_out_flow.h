#pragma once

#include <qcoro/qcorotask.h>

namespace velmora {

class ChatApi;
class CredentialStore;
class Session;
class SessionEvents;

// Sign-out: back to the sign-in window, the logout on the server, then the credentials forgotten.
class SignOutFlow {
public:
    SignOutFlow(Session &session, ChatApi &api, SessionEvents &events, CredentialStore &store)
        : session_(session), api_(api), events_(events), store_(store) {}

    // A click on "Выход" in the main window.
    QCoro::Task<> Label5Click();

private:
    Session &session_;
    ChatApi &api_;
    SessionEvents &events_;
    CredentialStore &store_;
};

} // namespace velmora
