/*
 * Keeps the session's state and announces changes by signals. The generation rises at each sign-in
 * and sign-out, so a coroutine that noted it before waiting can tell afterwards whether another
 * has taken over.
 */
#include "session/session.h"

#include <utility>

namespace velmora {

void Session::reset() {
    signedOut_ = false;
    exitRequested_ = false;
    allowClose_ = false;
}

quint64 Session::beginSignIn() {
    csrfToken_ = QStringLiteral("0");
    return ++generation_;
}

void Session::accept(const QString &operatorKey) {
    // Stored before the signals, so their slots already read the new operator; a first sign-in
    // replaces nobody.
    const QString previous = std::exchange(signedInOperator_, operatorKey);
    emit accepted(operatorKey);
    if (!previous.isEmpty() && previous != operatorKey)
        emit operatorReplaced();
}

void Session::setOperatorName(const QString &name) {
    operatorName_ = name;
    emit operatorNameChanged(name);
}

void Session::start(bool clearSignOut) {
    exitRequested_ = false;
    if (clearSignOut)
        signedOut_ = false;
}

quint64 Session::signOut() {
    signedOut_ = true;
    const quint64 generation = ++generation_;
    emit signedOut();
    return generation;
}

bool Session::requestExit() {
    exitRequested_ = true;
    return allowClose_;
}

} // namespace velmora
