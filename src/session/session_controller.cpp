#include "session/session_controller.h"

#include <QTimer>

namespace velmora {

SessionController::SessionController(AppState &state, ChatApi &api, QObject *parent)
    : SessionEvents(parent), state_(state), signIn_(state, api, *this, store_),
      autoSignIn_(state, api, *this, store_), signOut_(state, api, *this, store_) {}

SessionController::~SessionController() = default;

void SessionController::StartMainTimer() {
    ++state_.SignInTimerId;
    QTimer::singleShot(20, this, [this] { AutoSignInTimerProc(); });
}

} // namespace velmora
