#pragma once

#include <QString>

namespace velmora {

// What the requests and the poll cycle read of the operator's session. The session object (Session,
// above this layer) owns it and is its one writer; the names are those of the console's description.
class SessionAccess {
public:
    virtual ~SessionAccess() = default;

    // The CSRF token, sent as the field csrf_token.
    virtual const QString &CsrfToken() const = 0;
    // The value of the MibewSessionID cookie.
    virtual const QString &SessionId() const = 0;
    // Raised by every sign-in attempt and every sign-out: a flow that finds it changed after a wait
    // belongs to a session that has ended and must neither apply nor show anything.
    virtual quint64 SessionGeneration() const = 0;
    // Set by sign-out: the poll tick then only stops its timer.
    virtual bool SignedOut() const = 0;
    // The main window was closed: the next tick signs out and ends the program.
    virtual bool ExitRequested() const = 0;
};

} // namespace velmora
