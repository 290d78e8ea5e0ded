#pragma once

// A main window with the objects it is handed, as the console makes them, without the rest of the
// console: for tests of the window and its pages.

#include "actions/conversation_actions.h"
#include "model/app_state.h"
#include "service/chat_api.h"
#include "session/session.h"
#include "windows/avatar_loader.h"
#include "windows/main_window.h"

namespace velmora::test {

struct WindowRig {
    explicit WindowRig(const ServerConfig &config = ServerConfig{})
        : client(config), mainSlot(client), secondSlot(client), api(client, session, mainSlot, secondSlot),
          actions(state, session, api), avatars(api), form(state, session, actions, avatars, config) {}

    AppState state;
    Session session;
    ChatClient client;
    RequestSlot mainSlot;
    RequestSlot secondSlot;
    ChatApi api;
    ConversationActions actions;
    AvatarLoader avatars;
    TForm4 form;
};

} // namespace velmora::test
