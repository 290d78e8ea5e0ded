#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace velmora {

class ChatApi;
class CredentialStore;
class Session;
class SessionEvents;

// A session the server refused (it answered the update with 401 or 403: it restarted, or the session
// expired). With remembered credentials the console signs in again once, quietly, and the same
// operator goes on with the new session: the lists, conversations and drafts stay as they are. When
// that fails, or nothing is remembered, the session ends here: the sign-in window comes with the
// e-mail filled in and says why (the messages not yet posted go back into their drafts).
class SessionRenewal {
public:
    SessionRenewal(Session &session, ChatApi &api, SessionEvents &events, CredentialStore &store)
        : session_(session), api_(api), events_(events), store_(store) {}

    // Renews the refused session; a second call while one runs does nothing. The outcome goes out
    // through `events`: sessionRenewed, or sessionEnded with the sign-in window.
    QCoro::Task<> renew();

private:
    // The session cannot be renewed: it ends here, and the sign-in window says `reason`.
    void end(const QString &login, const QString &reason);

    Session &session_;
    ChatApi &api_;
    SessionEvents &events_;
    CredentialStore &store_;
    bool running_ = false;
};

} // namespace velmora
