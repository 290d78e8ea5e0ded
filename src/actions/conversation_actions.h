#pragma once

#include "model/app_state.h"
#include "service/message_queue.h"
#include "service/post_result.h"

#include <QObject>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>

namespace velmora {

class ChatInterface;
class Session;

// The operator's actions that post to the server.
enum class ActionKind { Close, Ban, Save, Transfer, Open, DeleteSite };

// How an action ended for the one who asked for it.
enum class ActionOutcome {
    Done,    // the server took it and the model follows
    Failed,  // the post failed; the model is as it was (a transfer's conversation stays gone)
    Skipped, // not run: the same action is already in flight
    Stale,   // the session ended while it waited: nothing of it was applied
};

// The owner of the operator's actions on conversations and sites and of their posts: sending, close,
// ban, transfer, saving the details, opening a conversation from the visitor card, removing a site.
// Widgets only ask and follow its signals. Every action runs once at a time per key (a conversation,
// a site, or the whole action), reports its in-flight state, checks the session after its wait, and
// changes the model only when the server took it.
class ConversationActions : public QObject {
    Q_OBJECT
public:
    ConversationActions(AppState &state, const Session &session, ChatInterface &api,
                        QObject *parent = nullptr);

    // True while `kind` runs for `key` (0 for the actions that run once at a time: ban, save,
    // transfer, open).
    bool inFlight(ActionKind kind, qint32 key = 0) const { return inFlight_.contains(keyOf(kind, key)); }

    // Sends the message box's `lines` (as displayed) to conversation `recipient`: the operator's block
    // joins the transcript at once and the post goes in its turn; `typed` is the box's text, given
    // back when the post fails. Ends when the post has ended.
    QCoro::Task<> send(qint32 recipient, QStringList lines, QString typed);
    // Closes conversation `id` on the server, then here.
    QCoro::Task<ActionOutcome> close(qint32 id);
    // Bans visitor `id`, then ends that conversation here.
    QCoro::Task<ActionOutcome> ban(qint32 id);
    // Posts the edited details of visitor `id`.
    QCoro::Task<ActionOutcome> save(qint32 id, QString name, QString phone, QString email, QString comment);
    // Hands conversation `id` to operator `opid`: it leaves this console first, then the server hears.
    QCoro::Task<ActionOutcome> transfer(qint32 id, qint32 opid);
    // Opens the conversation with `user` on the server and adds it with its messages so far; `comment`
    // gives the comment the conversation takes, asked once the opening has ended. (`comment` is a
    // reference: the caller keeps it, named, until the opening ends; g++ 12 destroys a temporary
    // handed to a coroutine twice.)
    QCoro::Task<ActionOutcome> open(TUserSB1 user, const std::function<QString()> &comment);
    // Opens again, in the same way, the conversation with `user` that was open here before the console
    // ended, without showing it: it takes its place in the column with its transcript.
    QCoro::Task<ActionOutcome> reopen(TUserSB1 user);
    // Removes site `siteId` from the operator's sites.
    QCoro::Task<ActionOutcome> deleteSite(qint32 siteId);

    // Ends conversation `id` here: nothing is shown, its entry and row go, the visitors page comes up.
    void dropConversation(qint32 id);

signals:
    void inFlightChanged(ActionKind kind, qint32 key, bool inFlight);
    // A post the operator is told of failed in the session still running: "Отсутствует связь с сервером".
    void connectionLost();
    // A conversation left the chat page: the visitors page comes up.
    void visitorsPageWanted();
    // Conversation `id` was closed here.
    void closed(qint32 id);
    // The conversation with visitor `id` was opened from the card and is listed: show it.
    void opened(qint32 id);

private:
    using Key = QPair<int, qint32>;
    static Key keyOf(ActionKind kind, qint32 key) { return {int(kind), key}; }

    // open() and reopen(): `show` tells the windows to show the conversation once it is listed.
    QCoro::Task<ActionOutcome> openConversation(TUserSB1 user, const std::function<QString()> &comment,
                                                bool show);
    // Marks `kind` in flight for `key`; false when it already is.
    bool enter(ActionKind kind, qint32 key);
    void leave(ActionKind kind, qint32 key);
    using Post = std::function<QCoro::Task<PostResult>()>;
    // The shared pattern: runs `post` unless `kind` is in flight for `key`, marking it in flight
    // meanwhile. A failure the operator is told of (`tell`) raises connectionLost() while the session
    // lasts. Stale: this owner was destroyed meanwhile, and nothing of it may be touched. (`post` is
    // the caller's named object: see open().)
    QCoro::Task<ActionOutcome> attempt(ActionKind kind, qint32 key, bool tell, const Post &post);
    // A message that did not reach the server goes back into its own conversation, before whatever
    // was typed there since, and its block is marked as not delivered; `tell` shows the connection
    // message. A conversation that has ended here meanwhile has nowhere to take it.
    void giveBack(const OutgoingMessage &message, bool tell);

    AppState &state_;
    const Session &session_;
    ChatInterface &api_;
    QSet<Key> inFlight_;
};

} // namespace velmora
