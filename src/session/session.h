#pragma once

#include "service/session_access.h"

#include <QObject>
#include <QString>

namespace velmora {

// The operator's session with the chat server from sign-in to sign-out or the end of the program: the
// keys every request carries, which session it is, how it ends, and who is signed in. Its one writer:
// the sign-in flows, sign-out, the renewal of a refused session, the main window's close and the
// program's ways of ending (the tray's exit, the sign-in window's close) ask it, and it tells of what
// changes for the others (the models, the poll cycle, the windows).
class Session : public QObject, public SessionAccess {
    Q_OBJECT
public:
    explicit Session(QObject *parent = nullptr) : QObject(parent) {}

    const QString &CsrfToken() const override { return csrfToken_; }
    const QString &SessionId() const override { return sessionId_; }
    quint64 SessionGeneration() const override { return generation_; }
    bool SignedOut() const override { return signedOut_; }
    bool ExitRequested() const override { return exitRequested_; }
    // A close of the main window really closes it (the tray's exit, the sign-in window's close).
    bool AllowClose() const { return allowClose_; }
    // Who the last accepted sign-in was: the API host and the operator's id (empty before the first).
    const QString &SignedInOperator() const { return signedInOperator_; }
    // The signed-in operator's name, as the header shows it and the operator's own messages carry it.
    const QString &OperatorName() const { return operatorName_; }

    // The main window was made: nothing is signed out or asked to end, and its close only asks.
    void reset();
    // A sign-in begins (from the window or automatic): a new session whose token is "0" until the
    // server gives one. Returns that session's generation.
    quint64 beginSignIn();
    void setSessionId(const QString &sessionId) { sessionId_ = sessionId; }
    void setCsrfToken(const QString &csrfToken) { csrfToken_ = csrfToken; }
    // The server accepted the sign-in of `operatorKey` (operatorKey). Another operator than the last
    // one accepted replaces him: operatorReplaced() tells the rest of the console to start empty.
    void accept(const QString &operatorKey);
    void setOperatorName(const QString &name);
    // The sign-in is complete and the poll cycle starts: nothing asks to end; `clearSignOut` (the
    // sign-in from the window) also ends a sign-out.
    void start(bool clearSignOut);
    // Sign-out: the session ends here. Returns the generation of what follows, so that the sign-out
    // can tell whether a sign-in began while it waited.
    quint64 signOut();
    // The main window's close box: the next tick ends the program. True when the window may close.
    bool requestExit();
    // The next close of the main window really closes it.
    void allowClose() { allowClose_ = true; }

signals:
    // A sign-in was accepted for `operatorKey`.
    void accepted(const QString &operatorKey);
    // Another operator than the last one signed in: no conversation, draft, transcript, visitor or
    // operator of the last one may stay.
    void operatorReplaced();
    void operatorNameChanged(const QString &name);
    // Sign-out: the session ended here.
    void signedOut();

private:
    QString csrfToken_;
    QString sessionId_;
    quint64 generation_ = 0;
    bool signedOut_ = false;
    bool exitRequested_ = false;
    bool allowClose_ = false;
    QString signedInOperator_;
    QString operatorName_;
};

} // namespace velmora
