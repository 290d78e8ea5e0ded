/*
 * Holds the open conversations and turns each change into signals for the views. Changes come in
 * by visitor id, are looked up in the list, written there and only then announced, so a listener
 * reading the model sees the new state. The shown conversation's draft lives in its entry, while a
 * separate box draft serves when none is shown. Transcript messages get ids from one shared
 * counter, by which a later delivery report or failed send finds its message again.
 */
#include "model/conversations_model.h"

#include "model/app_state.h"
#include "model/conversation_entry.h"
#include "model/ui_text.h"
#include "model/unread_count.h"

#include <utility>

namespace velmora {

namespace {

const UiText kNewMessages{"Notice", QT_TRANSLATE_NOOP("Notice", "Есть новые сообщения")};

} // namespace

QString draftWithGivenBack(const QString &typed, const QString &draft) {
    if (typed.isEmpty() || draft.isEmpty())
        return typed + draft;
    return typed + u'\n' + draft;
}

// Qt calls slots in connection order, so with these made in the constructor the total is already
// updated when views connected later hear the same signal.
ConversationsModel::ConversationsModel(QObject *parent) : QObject(parent) {
    // Every change that can touch an unread count tells one of these first.
    for (const auto changed : {&ConversationsModel::added, &ConversationsModel::rowChanged,
                               &ConversationsModel::unreadChanged, &ConversationsModel::removed})
        connect(this, changed, this, &ConversationsModel::recountUnread);
}

// The new count is stored before the signal goes out, and an unchanged one stays silent.
void ConversationsModel::recountUnread() {
    const int count = unreadConversations(list_.users);
    if (count == std::exchange(unreadCount_, count))
        return;
    emit unreadCountChanged(count);
}

const TUserDialog *ConversationsModel::find(qint32 id) const {
    const int pos = GetDialogUserId(list_, id);
    return pos < 0 ? nullptr : &list_.users.at(pos);
}

// The pointer leads into the list's storage and must not be used after an entry is added or
// removed.
TUserDialog *ConversationsModel::entry(qint32 id) {
    const int pos = GetDialogUserId(list_, id);
    return pos < 0 ? nullptr : &list_.users[pos];
}

// The counter is raised before use, so ids start at 1 and 0 stays free to mean no message.
TranscriptMessages ConversationsModel::stamped(TranscriptMessages messages) {
    for (TranscriptMessage &message : messages)
        message.id = ++lastMessageId_;
    return messages;
}

// A new id is appended and announced before its writer and notice are reported, so listeners can
// already find it. A listed id has its entry rebuilt from the new details and the kept draft,
// transcript and message time.
void ConversationsModel::InsertUserToDialogs(const TUserDialog &added) {
    TUserDialog *listed = entry(added.id);
    if (!listed) {
        list_.userscount += 1;
        list_.users.append(added);
        list_.users.last().messages = stamped(added.messages);
        emit this->added(added.id);
        reportWriter(added);
        if (!added.newmsgcnt.isEmpty()) {
            emit noticeRequested(kNewMessages, dialogDisplayName(added), added.email);
            emit visitorWrote(added.id, added.msgs);
        }
        return;
    }
    // The row keeps showing the name and e-mail it had; the notice names them.
    const QString shownName = dialogDisplayName(*listed);
    // Copied now because the assignment below overwrites the listed entry.
    const QString shownEmail = listed->email;
    TUserDialog kept = added;
    kept.optypemsg = listed->optypemsg;
    kept.messages = listed->messages;
    kept.msgtime = listed->msgtime;
    *listed = kept;
    reportWriter(added);
    if (added.id == shownId_) {
        emit shownDetailsReplaced(added.id);
        return;
    }
    emit unreadChanged(added.id);
    emit noticeRequested(kNewMessages, shownName, shownEmail);
    emit visitorWrote(added.id, added.msgs);
}

// An update without messages is dropped whole, its details included.
void ConversationsModel::merge(const TUserDialog &update) {
    if (update.msgs.isEmpty())
        return;
    TUserDialog *listed = entry(update.id);
    if (!listed)
        return; // not one of ours
    // The draft and the visit time are the console's own; a new message must not wipe them.
    TUserDialog merged = update;
    merged.messages = std::move(listed->messages);
    // The old length is the position of the first new message: with five held and two arriving,
    // views are told to append from 5.
    const qsizetype first = merged.messages.size();
    merged.messages += stamped(update.msgs);
    merged.optypemsg = listed->optypemsg;
    merged.visittime = listed->visittime;
    *listed = std::move(merged);
    if (shownId_ == update.id)
        detailsId_ = update.id;
    emit transcriptAppended(update.id, first, true);
    emit rowChanged(update.id);
    reportWriter(update);
    if (!update.newmsgcnt.isEmpty()) {
        emit noticeRequested(kNewMessages, dialogDisplayName(update), update.urlto);
        emit visitorWrote(update.id, update.msgs);
    }
}

void ConversationsModel::show(qint32 id) {
    TUserDialog *shown = entry(id);
    if (!shown)
        return;
    // Cleared before unreadChanged is emitted, because the recount runs on that signal.
    shown->newmsgcnt = QString();
    detailsId_ = id;
    list_.curuser = 1;
    shownId_ = id;
    emit unreadChanged(id);
    emit shownChanged(id);
}

// The draft is copied while shownId_ still finds its entry. A repeated call emits nothing, as the
// id is already -1.
void ConversationsModel::clearShown() {
    list_.curuser = 0;
    if (const TUserDialog *shown = find(shownId_))
        boxDraft_ = shown->optypemsg; // the box keeps its text
    if (std::exchange(shownId_, -1) != -1)
        emit shownChanged(-1);
}

// The reference points into the entry or the box draft, so copy it before changing the model.
const QString &ConversationsModel::draft() const {
    const TUserDialog *shown = find(shownId_);
    return shown ? shown->optypemsg : boxDraft_;
}

void ConversationsModel::setDraft(const QString &text) {
    if (TUserDialog *shown = entry(shownId_))
        shown->optypemsg = text;
    else
        boxDraft_ = text;
}

void ConversationsModel::editDetails(const QString &name, const QString &phone, const QString &email,
                                     const QString &comment) {
    TUserDialog *shown = entry(shownId_);
    if (!shown)
        return;
    shown->name = name;
    shown->phone = phone;
    shown->email = email;
    shown->comment = comment;
}

// Clearing the shown conversation comes first: its draft must move to the box while the entry
// exists. The removed signal comes last so that the recount no longer includes it.
void ConversationsModel::drop(qint32 id) {
    if (shownId_ == id)
        clearShown();
    const int pos = GetDialogUserId(list_, id);
    if (pos < 0)
        return;
    DeleteDialogUser(list_, pos);
    emit removed(id);
}

quint64 ConversationsModel::appendOwn(qint32 id, TranscriptMessage message) {
    TUserDialog *listed = entry(id);
    if (!listed)
        return 0;
    message.id = ++lastMessageId_;
    const qsizetype first = listed->messages.size();
    listed->messages.append(std::move(message));
    emit transcriptAppended(id, first, false);
    emit answered(id);
    return lastMessageId_;
}

namespace {

// Id 0, which appendOwn returns for an unlisted conversation, matches nothing.
TranscriptMessage *findMessage(TUserDialog *conversation, quint64 messageId) {
    if (!conversation || messageId == 0)
        return nullptr;
    // The operator's own messages stand near the end.
    for (qsizetype i = conversation->messages.size() - 1; i >= 0; --i)
        if (conversation->messages.at(i).id == messageId)
            return &conversation->messages[i];
    return nullptr;
}

} // namespace

void ConversationsModel::delivered(qint32 id, quint64 messageId) {
    if (TranscriptMessage *message = findMessage(entry(id), messageId))
        message->delivery = Delivery::Sent; // shown as it was while pending
}

// Only the last message decides: a visitor's message followed by an operator's counts as answered,
// and any other kind of message reports nothing.
void ConversationsModel::reportWriter(const TUserDialog &update) {
    if (update.msgs.isEmpty())
        return;
    const MessageKind newest = update.msgs.constLast().kind;
    if (newest == MessageKind::Visitor)
        emit unanswered(update.id);
    else if (newest == MessageKind::Operator)
        emit answered(update.id);
}

// The text is restored even when the message cannot be found; only the mark depends on it. With
// "a" sent and "b" typed since, the draft becomes "a", a line break, then "b". A message already
// marked is not announced again.
void ConversationsModel::giveBack(qint32 id, const QString &typed, quint64 messageId) {
    TUserDialog *listed = entry(id);
    if (!listed)
        return;
    listed->optypemsg = draftWithGivenBack(typed, listed->optypemsg);
    if (id == shownId_ && !typed.isEmpty())
        emit shownDraftGivenBack(typed);
    TranscriptMessage *message = findMessage(listed, messageId);
    if (!message || message->delivery == Delivery::NotDelivered)
        return;
    message->delivery = Delivery::NotDelivered;
    emit messageChanged(id, messageId);
}

void ConversationsModel::remind(qint32 id) {
    if (const TUserDialog *waiting = find(id))
        emit noticeRequested(kNewMessages, dialogDisplayName(*waiting), waiting->urlto);
}

// clearShown copies the shown draft into the box, so the greeting has to be set after it. The list
// is emptied before the removed signals, which makes the first recount give the final total while
// the loop runs over its own copy.
void ConversationsModel::clear() {
    clearShown();
    detailsId_ = 0;
    boxDraft_ = kGreeting;
    const TUsersDialog gone = std::exchange(list_, TUsersDialog{});
    for (const TUserDialog &conversation : gone.users)
        emit removed(conversation.id);
}

} // namespace velmora
