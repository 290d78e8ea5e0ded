#pragma once

#include "model/avatar_cache.h"
#include "model/connection_state.h"
#include "model/conversations_model.h"
#include "model/operators_model.h"
#include "model/preferences.h"
#include "model/records.h"
#include "model/visitors_model.h"
#include "model/waiting_visitors.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

namespace velmora {

// The application-wide state of the console: session, model collections and the poll cycle's
// flags and counters. Windows are views of it.
struct AppState {
    bool AllowClose = false;          // lets a close of the main window really close it
    ConversationsModel Conversations; // the open conversations, the shown one, the details target
    QPoint LastCursorPos{0, 0};       // cursor position at the last tick on which the mouse moved
    qint32 IdleTicks = 0;             // consecutive ticks without mouse movement
    QString CsrfToken;                // sent as field csrf_token
    QString SessionId;                // value of the MibewSessionID cookie
    velmora::AvatarCache AvatarCache; // downloaded avatar pictures
    OperatorsModel Operators;         // operators listed by the grid, and those of this tick's answer
    TSitesArray Sites;                // the operator's sites with departments
    VisitorsModel Visitors;           // visitors known to the visitors list, and which have a row
    bool ExitRequested = false;       // the main window was closed: the next tick signs out and ends
    QString LastDraftText;            // the message box's text at the end of the previous full tick
    qint32 TypingState = 0;           // last typing value sent: 0 none yet, 1 typing, 2 not typing
    qint32 LastShownUserId = 0;       // shown visitor id at the end of the previous full tick
    qint32 PresenceTicks = 0;         // full ticks since the presence was last re-sent
    bool SignedOut = false;           // set by sign-out; the tick then only stops its timer
    qint32 SignInTimerId = 0;         // raised before each start of the sign-in timer
    qint32 PollTimerId = 0;           // lowered before each poll timer start, raised by every working tick
    QByteArray LastAnswer;            // the last update answer as it came (Memo3's text, never shown)
    // Raised by every sign-in attempt and every sign-out: a flow that finds it changed after a wait
    // belongs to a session that has ended and must neither apply nor show anything.
    quint64 SessionGeneration = 0;
    QString SignedInOperator;     // who the last accepted sign-in was: the API host and the operator's id
    QString OperatorName;         // the signed-in operator's name, as the header shows it
    bool PresenceOnline = true;   // the operator's presence: online ("В сети") or away
    PreferencesModel Preferences; // the operator's own choices, read at start and kept when changed
    ConnectionState Connection;   // whether the updates still come
    WaitingVisitors Waiting{Conversations}; // visitors waiting for an answer, and their reminders
};

// Removes entry `pos` of the visitors; a position outside the list changes nothing.
void DeleteUser(TUsersSB &visitors, int pos);

} // namespace velmora

namespace velmora {

// The position of the last conversation with visitor `id`, or -1 when there is none.
int GetDialogUserId(const TUsersDialog &dialogs, qint32 id);
// Removes the conversation at `pos`; a position outside the list changes nothing.
void DeleteDialogUser(TUsersDialog &dialogs, int pos);

} // namespace velmora
