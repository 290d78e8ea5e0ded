/*
 * Gives the four flows one shared session and credential store, and itself as the object to emit
 * through, so listeners connect in one place.
 */
#include "session/session_controller.h"

#include <QTimer>

namespace velmora {

SessionController::SessionController(AppState &state, Session &session, ChatApi &api, QObject *parent)
    : SessionEvents(parent), signIn_(state, session, api, *this, store_),
      autoSignIn_(state, session, api, *this, store_), signOut_(session, api, *this, store_),
      renewal_(session, api, *this, store_) {}

SessionController::~SessionController() = default;

void SessionController::StartMainTimer() {
    ++signInTimerId_;
    // With this as context, the shot is dropped if the controller is destroyed first.
    QTimer::singleShot(20, this, [this] { AutoSignInTimerProc(); });
}

} // namespace velmora
