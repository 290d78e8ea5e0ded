#include "session/session_controller.h"

#include <QTimer>

namespace velmora {

SessionController::SessionController(AppState &state, ChatApi &api, SignInTarget &target, QObject *parent)
    : QObject(parent), state_(state), form8_(std::make_unique<TForm8>()),
      signIn_(state, api, target, *form8_, store_), autoSignIn_(state, api, target, *form8_, store_),
      signOut_(state, api, target, *form8_, store_) {
    connect(form8_.get(), &TForm8::Image1Click, this, [this] { Image1Click(); });
    connect(form8_.get(), &TForm8::FormClose, this, &SessionController::quitRequested);
}

SessionController::~SessionController() = default;

void SessionController::StartMainTimer() {
    ++state_.SignInTimerId;
    QTimer::singleShot(20, this, [this] { AutoSignInTimerProc(); });
}

} // namespace velmora
