#pragma once

#include "model/records.h"

#include <QObject>

namespace velmora {

// The operator's open conversations, the one shown and the visitor whose details the chat page holds,
// with what the operator keeps in them: each one's draft and edited details, and the message box's
// text while none is shown. The only writer of them: the poll cycle and the visitor card add
// conversations (InsertUserToDialogs), the conversation actions and the chat page's boxes (as the
// operator types) ask it, and the dialogs column and the chat page follow its signals.
class ConversationsModel : public QObject {
    Q_OBJECT
public:
    explicit ConversationsModel(QObject *parent = nullptr);

    const TUsersDialog &list() const { return list_; }
    const QList<TUserDialog> &entries() const { return list_.users; }
    // The conversation with visitor `id`, or null.
    const TUserDialog *find(qint32 id) const;
    // The shown conversation's id, -1 when none is shown.
    qint32 shownId() const { return shownId_; }
    // The visitor whose details fill the chat page; it stays after its conversation has ended.
    qint32 detailsId() const { return detailsId_; }
    // How many conversations hold visitor messages the operator has not seen yet.
    int unreadCount() const { return unreadCount_; }
    // The message box's text: the shown conversation's draft, or the box's own while none is shown.
    const QString &draft() const;

    // Adds conversation `entry` at the end, its transcript `entry.messages`. A conversation already
    // listed takes the entry's details but keeps the operator's unsent draft, its transcript and the
    // time of its newest message: an answer read before the conversation was taken here knows neither
    // the operator's own messages nor those merged since. Raises the notice when a new one comes with
    // unread messages, or a listed one that is not shown is added again.
    void InsertUserToDialogs(const TUserDialog &entry);
    // New messages `update.msgs` of a listed conversation: its details become the update's, its
    // transcript grows by them, the draft and the visit time stay. Nothing happens for a conversation
    // that is not listed or an update without messages.
    void merge(const TUserDialog &update);
    // Shows conversation `id`: its unread count goes, its details fill the page.
    void show(qint32 id);
    // Nothing is shown any more (the conversation stays listed; the box keeps what it held).
    void clearShown();
    // The operator typed: the message box holds `text`, the shown conversation's draft.
    void setDraft(const QString &text);
    // The operator edited the shown visitor's details in the page's boxes.
    void editDetails(const QString &name, const QString &phone, const QString &email, const QString &comment);
    // Conversation `id` ends here; when it was shown, nothing is shown.
    void drop(qint32 id);
    // The operator's own `message`, shown at once, joins conversation `id`'s transcript. Returns the id
    // it is known by from now on (0: the conversation is not listed, and the message goes nowhere).
    quint64 appendOwn(qint32 id, TranscriptMessage message);
    // The server took the operator's message `messageId` of conversation `id`.
    void delivered(qint32 id, quint64 messageId);
    // A send to `id` failed: its text goes back before the conversation's draft (for the shown one
    // shownDraftGivenBack tells the page's box, which holds the operator's caret) and its message is
    // marked as not delivered.
    void giveBack(qint32 id, const QString &typed, quint64 messageId);
    // Raises the notice for conversation `id` again: its visitor still waits.
    void remind(qint32 id);
    // Every conversation goes (another operator signed in); the box holds the greeting again.
    void clear();

signals:
    void added(qint32 id);
    // The row's name, e-mail and unread count changed.
    void rowChanged(qint32 id);
    // Only the unread count changed (the row keeps the name and e-mail it shows).
    void unreadChanged(qint32 id);
    // unreadCount() changed: the tray's badge and the launcher's count follow it.
    void unreadCountChanged(int count);
    void removed(qint32 id);
    // The shown conversation is now `id` (-1: none).
    void shownChanged(qint32 id);
    // Messages were added to the transcript of `id`, from position `first` of its messages on;
    // `fromServer` when they came with an update (the page's details then follow the conversation's).
    void transcriptAppended(qint32 id, qsizetype first, bool fromServer);
    // The shown conversation `id` was added again and took the new entry's details; the details pane
    // holds the shown visitor's details as the operator has them, and gives them back.
    void shownDetailsReplaced(qint32 id);
    // The shown conversation's draft, which the page's box holds, takes `typed` back at its start.
    void shownDraftGivenBack(const QString &typed);
    // Message `messageId` of the transcript of `id` changed how it shows (it was not delivered).
    void messageChanged(qint32 id, quint64 messageId);
    // The newest message of conversation `id` is the visitor's: it waits for an answer.
    void unanswered(qint32 id);
    // An operator answered in conversation `id`: the console sent a message, or one came from the server.
    void answered(qint32 id);
    // The incoming notice: `title` with the visitor's name and `site`.
    void noticeRequested(const QString &title, const QString &name, const QString &site);
    // The visitor of conversation `id` wrote, or asks for a new conversation: `arrived` are the messages
    // that came (none when none came with it).
    void visitorWrote(qint32 id, const TranscriptMessages &arrived);

private:
    TUserDialog *entry(qint32 id);
    // `messages` with the ids they are known by from now on.
    TranscriptMessages stamped(TranscriptMessages messages);
    // Tells who wrote the newest message of `update`.
    void reportWriter(const TUserDialog &update);
    // Counts the conversations with unread messages again; a change is told.
    void recountUnread();

    TUsersDialog list_;
    qint32 shownId_ = -1;
    qint32 detailsId_ = 0;
    int unreadCount_ = 0;
    quint64 lastMessageId_ = 0;
    QString boxDraft_ = kGreeting; // the message box's text while no conversation is shown
};

// The text a failed send puts back into a draft: the send's lines first, then what was typed since.
QString draftWithGivenBack(const QString &typed, const QString &draft);

} // namespace velmora
