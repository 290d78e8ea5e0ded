/*
 * Turns visitor messages into desktop notifications, and clicks on those into opened
 * conversations. A message that passes the policy becomes the conversation's waiting content;
 * post() sends it, and posted() records the server's id and sends whatever arrived meanwhile. The
 * entries of postings_, keyed by conversation id, carry this state between the calls, and one in
 * flight holds back further posts until the reply.
 */
#include "windows/notifier.h"

#include "document/transcript_markup.h"
#include "model/app_state.h"
#include "model/conversation_entry.h"
#include "service/notification_policy.h"
#include "service/product.h"
#include "windows/attention.h"
#include "windows/main_window.h"

namespace velmora {

Notifier::Notifier(AppState &state, TForm4 &window, QObject *parent)
    : QObject(parent), state_(state), window_(window), service_(kProductName, kDesktopId) {
    const ConversationsModel &conversations = state_.Conversations;
    connect(&conversations, &ConversationsModel::visitorWrote, this, &Notifier::visitorWrote);
    connect(&conversations, &ConversationsModel::shownChanged, this, &Notifier::withdraw);
    connect(&conversations, &ConversationsModel::removed, this, &Notifier::withdraw);
    connect(&service_, &DesktopNotifications::actionInvoked, this,
            [this](quint32 serverId, const QString &key) {
                if (key == kNotificationDefaultKey || key == kNotificationReplyKey)
                    answer(serverId);
            });
    // An entry in flight is kept when its old notification closes: posted() still has to find it,
    // or it would take the new notification for a withdrawn one and close it.
    connect(&service_, &DesktopNotifications::closed, this, [this](quint32 serverId) {
        const qint32 id = conversationOf(serverId);
        if (id != 0 && !postings_[id].inFlight)
            postings_.remove(id);
    });
    if (QSystemTrayIcon *tray = window_.trayIcon())
        connect(tray, &QSystemTrayIcon::messageClicked, this, [this] {
            if (lastFallback_ != 0)
                window_.showConversation(lastFallback_);
        });
}

void Notifier::visitorWrote(qint32 id, const TranscriptMessages &arrived) {
    // While the operator is at the console, the notice and the list speak.
    if (!notifiesDesktop(state_.Preferences.value(), operatorLooking(window_)))
        return;
    const TUserDialog *entry = state_.Conversations.find(id);
    if (!entry)
        return;
    Posting &posting = postings_[id];
    posting.next = visitorNotification(dialogDisplayName(*entry), entry->urlto, newestVisitorLine(arrived));
    if (!posting.inFlight)
        post(id);
}

void Notifier::post(qint32 id) {
    Posting &posting = postings_[id];
    if (!posting.next)
        return;
    // Taking `next` out leaves room for messages that come during the post. If B and C arrive
    // while A is on its way, C overwrites B and posted() then sends C alone.
    const DesktopNotifications::Content content = *std::exchange(posting.next, std::nullopt);
    posting.inFlight = true;
    service_.notify(posting.serverId, content, [this, id, content](std::optional<quint32> serverId) {
        if (!serverId) {
            // No notifications service: the tray icon's message says it instead.
            if (QSystemTrayIcon *tray = window_.trayIcon(); tray && tray->isVisible()) {
                lastFallback_ = id;
                tray->showMessage(content.summary, content.body);
            }
        }
        posted(id, serverId);
    });
}

void Notifier::posted(qint32 id, std::optional<quint32> serverId) {
    auto it = postings_.find(id);
    if (it == postings_.end()) {
        // Withdrawn while on its way.
        if (serverId)
            service_.close(*serverId);
        return;
    }
    it->inFlight = false;
    if (serverId)
        it->serverId = *serverId;
    if (it->next)
        post(id); // more came meanwhile: it replaces this one
}

void Notifier::withdraw(qint32 id) {
    const auto it = postings_.constFind(id);
    if (it == postings_.constEnd())
        return;
    // With a post in flight the closing is left to posted(), which finds no entry and closes the
    // id it receives.
    if (it->serverId != 0 && !it->inFlight)
        service_.close(it->serverId);
    postings_.erase(it);
}

void Notifier::withdrawAll() {
    // keys() returns a copy, so withdraw() can erase from postings_ while the loop runs.
    for (const qint32 id : postings_.keys())
        withdraw(id);
    // A later click on the tray's message then opens nothing.
    lastFallback_ = 0;
}

void Notifier::answer(quint32 serverId) {
    const qint32 id = conversationOf(serverId);
    if (id != 0)
        window_.showConversation(id);
}

qint32 Notifier::conversationOf(quint32 serverId) const {
    // 0 marks a posting that has no server id yet, so searching for it could match an unrelated
    // conversation.
    if (serverId == 0)
        return 0;
    for (auto it = postings_.constBegin(); it != postings_.constEnd(); ++it)
        if (it->serverId == serverId)
            return it.key();
    return 0;
}

} // namespace velmora
