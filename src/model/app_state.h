#pragma once

#include "model/canned_replies.h"
#include "model/connection_state.h"
#include "model/conversations_model.h"
#include "model/operators_model.h"
#include "model/preferences.h"
#include "model/records.h"
#include "model/sites_model.h"
#include "model/visitors_model.h"
#include "model/waiting_visitors.h"

namespace velmora {

// The console's models: what the server told it and what the operator keeps in it. Each model is the
// one writer of its state and tells its views by signals. (The session is the Session object's; the
// poll cycle keeps its own counters.)
struct AppState {
    ConversationsModel Conversations; // the open conversations, the shown one, the details target
    OperatorsModel Operators;         // operators listed by the grid
    SitesModel Sites;                 // the operator's sites with their departments
    VisitorsModel Visitors;           // visitors known to the visitors list, and which have a row
    PreferencesModel Preferences;     // the operator's own choices, read at start and kept when changed
    CannedRepliesModel Replies;       // the operator's ready answers, read at start and kept when changed
    ConnectionState Connection;       // whether the updates still come
    WaitingVisitors Waiting{Conversations}; // visitors waiting for an answer, and their reminders
};

// Removes entry `pos` of the visitors; a position outside the list changes nothing.
void DeleteUser(TUsersSB &visitors, int pos);

// The position of the last conversation with visitor `id`, or -1 when there is none.
int GetDialogUserId(const TUsersDialog &dialogs, qint32 id);
// Removes the conversation at `pos`; a position outside the list changes nothing.
void DeleteDialogUser(TUsersDialog &dialogs, int pos);

} // namespace velmora
