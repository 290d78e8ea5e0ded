#pragma once

#include "actions/conversation_actions.h"
#include "actions/conversation_restore.h"
#include "kit/transcript_images.h"
#include "model/app_state.h"
#include "service/chat_api.h"
#include "service/chat_client.h"
#include "service/launcher_entry.h"
#include "service/request_slot.h"
#include "service/spell_checker.h"
#include "session/session.h"
#include "session/session_controller.h"
#include "sync/poll_cycle.h"
#include "windows/avatar_loader.h"
#include "windows/idle_monitor.h"
#include "windows/keyboard_flow.h"
#include "windows/main_window.h"
#include "windows/notice_window.h"
#include "windows/notifier.h"
#include "windows/operator_picker.h"
#include "windows/reminder_flow.h"
#include "windows/sign_in_screen.h"
#include "windows/visitor_card.h"

namespace velmora {

// The console's objects and windows: the models and the session, the request stack, the owners of
// the operator's actions and of the avatars, the windows created in their fixed order (Form4, Form8
// by the sign-in screen, Form5, Form6, Form7), the poll cycle and the flows that follow the windows,
// each handed what it needs and wired to the others. The program and the tests build the same thing.
struct Console {
    explicit Console(const ServerConfig &config);
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;

    AppState state;  // the models
    Session session; // the session's lifecycle
    ChatClient client;
    RequestSlot mainSlot;
    RequestSlot secondSlot;
    ChatApi api;
    ConversationActions actions;       // the operator's actions and their posts
    AvatarLoader avatars;              // the avatars, downloaded once
    IdleMonitor idle;                  // how long the operator has left the desktop alone
    SpellChecker spell;                // the message box's spell check
    TranscriptImages transcriptImages; // the transcript's border images, fetched once
    TForm4 form4;
    SessionController sessionFlows; // sign-in, automatic sign-in, sign-out and the credentials
    SignInScreen signInScreen;
    TForm5 form5;
    TForm6 form6;
    TForm7 form7;
    PollCycle poll;
    ConversationRestore restore; // the open conversations, back after a restart
    KeyboardFlow keys;           // moving between conversations by keys
    ReminderFlow reminders;      // the waits on the rows and the notice raised again
    Notifier notifier;           // desktop notifications while the window is not looked at
    LauncherEntry launcher;      // the unread count on the desktop's launcher entry

private:
    // The notice, the operator picker and the visitor card go.
    void hidePopups();
    // Another operator signed in: nothing of the last one stays.
    void forgetOperator();
};

} // namespace velmora
