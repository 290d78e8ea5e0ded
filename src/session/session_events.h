#pragma once

#include <QObject>
#include <QString>

namespace velmora {

// What the session flows report, at the moment it happens, in the order it happens. The flows know
// no window: the window side listens and shows the sign-in window and the boxes.
class SessionEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A request of a flow found no server; `place` is the digit naming the step ("" the automatic
    // sign-in's token, "2" the logout, "3" the sign-in's token, "4" the login).
    void connectionLost(const QString &place);
    // The login answer carried a "message": its text, as it came.
    void serverMessage(const QString &text);
    // The login answer was empty: no operator signs in with these credentials.
    void operatorNotFound();
    // Signed in, but the system keychain could not keep the password (told once per run).
    void keychainUnavailable();
    // An error ended a flow; `description` is its own text.
    void flowFailed(const QString &description);
    // A sign-in was accepted: the sign-in window goes, the main window follows right after.
    void signedIn();
    // The automatic sign-in did not sign in: the sign-in window, its e-mail box set to `login`.
    void signInWindowRequested(const QString &login);
    // Signed out: the sign-in window comes back, the e-mail kept and the password box emptied.
    void signedOut();
    // The server refused the session and the console signed in again with the remembered
    // credentials: polling goes on with the new session.
    void sessionRenewed();
    // The refused session could not be renewed and has ended here; the sign-in window (asked for just
    // before) says `reason`.
    void sessionEnded(const QString &reason);

    // What an accepted sign-in brings to the main window, in this order (who signed in, and the
    // operator's name, the Session tells).
    // The operator's avatar: `name` is the avatar text of the answer (or the default avatar URL);
    // `proportional` makes the picture scale proportionally.
    void operatorAvatarChanged(const QString &name, bool proportional);
    // The raw text of the last login answer (automatic sign-in).
    void answerTextChanged(const QString &text);
    // The main window comes up and the poll cycle starts (the only one that runs).
    void mainWindowWanted();
    // The main window hides (the sign-in window is asked for separately).
    void mainWindowDismissed();
};

} // namespace velmora
