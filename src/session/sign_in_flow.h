#pragma once

#include "model/app_state.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace velmora {

class ChatApi;
class CredentialStore;
class Session;
class SessionEvents;

// The sign-in with what the operator typed: token, login, the operator's avatar, name and sites, the
// remembered credentials, then the main window with its poll cycle. What the operator must be told
// goes out through `events`.
class SignInFlow {
public:
    SignInFlow(AppState &state, Session &session, ChatApi &api, SessionEvents &events, CredentialStore &store)
        : state_(state), session_(session), api_(api), events_(events), store_(store) {}

    // True when both the e-mail and the password have at least two characters; otherwise a sign-in
    // sends nothing.
    static bool enoughInput(const QString &login, const QString &password);

    // Signs in with `login` and `password`; `remember` keeps the password for the next start.
    QCoro::Task<> signIn(QString login, QString password, bool remember);

private:
    AppState &state_;
    Session &session_;
    ChatApi &api_;
    SessionEvents &events_;
    CredentialStore &store_;
};

} // namespace velmora
