/*
 * Keeps the waits shown in the dialogs column and the repeated notices up to date. The one-second
 * timer, a changed wait, changed preferences and the end of a pause all lead to check(), which
 * first redraws the rows and then raises the reminders that are due. noticeFor_ ties the notice to
 * its conversation, so that ignoring it silences the right one.
 */
#include "windows/reminder_flow.h"

#include "model/app_state.h"
#include "model/waiting_visitors.h"
#include "service/notification_policy.h"
#include "windows/attention.h"
#include "windows/dialogs_column.h"
#include "windows/notice_window.h"

namespace velmora {

ReminderFlow::ReminderFlow(AppState &state, DialogsColumn &column, QWidget &window, QObject *parent)
    : QObject(parent), state_(state), column_(column), window_(window) {
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &ReminderFlow::check);
    connect(&state_.Waiting, &WaitingVisitors::waitChanged, this, &ReminderFlow::follow);
    // The notice raised for a visitor's message is about that conversation.
    connect(&state_.Conversations, &ConversationsModel::visitorWrote, this,
            [this](qint32 id, const TranscriptMessages &) { noticeFor_ = id; });
    connect(&state_.Preferences, &PreferencesModel::changed, this, &ReminderFlow::check);
}

void ReminderFlow::setNotice(TForm6 *notice) {
    connect(notice, &TForm6::ignored, this, [this] { state_.Waiting.silence(noticeFor_); });
}

// A negative wait means the visitor no longer waits. check() visits only waiting conversations, so
// this row has to be cleared here.
void ReminderFlow::follow(qint32 id) {
    if (state_.Waiting.waitedSeconds(id) < 0)
        column_.showWait(id, QString(), false);
    check();
}

void ReminderFlow::setPaused(bool paused) {
    paused_ = paused;
    if (paused)
        timer_.stop();
    else
        check();
}

void ReminderFlow::check() {
    if (paused_)
        return;
    WaitingVisitors &waiting = state_.Waiting;
    const int reminder = state_.Preferences.value().reminderSeconds;
    // With reminders off the rows lose their wait text too. The next changed wait or preference
    // comes back here and can start the timer again.
    if (reminder <= 0 || !waiting.anyWaiting()) {
        timer_.stop();
        for (const qint32 id : waiting.waiting())
            column_.showWait(id, QString(), false);
        return;
    }
    // Starting a running timer would begin its second anew, and frequent signals could keep
    // putting off the tick.
    if (!timer_.isActive())
        timer_.start();
    for (const qint32 id : waiting.waiting()) {
        const qint64 waited = waiting.waitedSeconds(id);
        column_.showWait(id, waitText(waited), waited >= reminder);
    }
    // The operator looking at a conversation needs no reminder of it.
    const bool looking = operatorLooking(window_);
    const qint32 shown = state_.Conversations.shownId();
    for (const qint32 id : waiting.takeDue(reminder)) {
        if (!remindsOf(id, shown, looking))
            continue;
        noticeFor_ = id;
        state_.Conversations.remind(id);
    }
}

} // namespace velmora
