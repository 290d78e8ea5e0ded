#pragma once

#include "model/app_state.h"

#include <qcoro/qcorotask.h>

namespace velmora {

class ChatApi;
class CredentialStore;
class SignInTarget;
class TForm8;

// The sign-in from the sign-in window: token, login, the operator's avatar, name and sites, the
// remembered credentials, then the main window with its poll cycle.
class SignInFlow {
public:
    SignInFlow(AppState &state, ChatApi &api, SignInTarget &target, TForm8 &form, CredentialStore &store)
        : state_(state), api_(api), target_(target), form_(form), store_(store) {}

    // A click on the sign-in button. The button stays disabled until the flow has ended.
    QCoro::Task<> Image1Click();

private:
    AppState &state_;
    ChatApi &api_;
    SignInTarget &target_;
    TForm8 &form_;
    CredentialStore &store_;
};

} // namespace velmora
