#pragma once

#include "actions/conversation_actions.h"
#include "model/app_state.h"
#include "service/chat_api.h"
#include "service/chat_client.h"
#include "service/launcher_entry.h"
#include "service/request_slot.h"
#include "session/session.h"
#include "session/session_controller.h"
#include "sync/poll_cycle.h"
#include "windows/main_window.h"
#include "windows/notice_window.h"
#include "windows/notifier.h"
#include "windows/operator_picker.h"
#include "windows/sign_in_screen.h"
#include "windows/visitor_card.h"

namespace velmora {

// The console's objects and windows, created in their fixed order (Form4, Form8 by the sign-in
// screen, Form5, Form6, Form7) and wired to each other. The program and the tests build the same thing.
struct Console {
    explicit Console(const ServerConfig &config);
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;

    AppState state;
    Session session; // the session's lifecycle
    ChatClient client;
    RequestSlot mainSlot;
    RequestSlot secondSlot;
    ChatApi api;
    ConversationActions actions; // the operator's actions and their posts
    TForm4 form4;
    SessionController sessionFlows; // sign-in, automatic sign-in, sign-out and the credentials
    SignInScreen signInScreen;
    TForm5 form5;
    TForm6 form6;
    TForm7 form7;
    PollCycle poll;
    Notifier notifier;      // desktop notifications while the window is not looked at
    LauncherEntry launcher; // the unread count on the desktop's launcher entry
};

} // namespace velmora
