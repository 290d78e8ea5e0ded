#include "actions/conversation_actions.h"

#include "document/prepare_message.h"
#include "document/transcript_markup.h"
#include "model/conversation_entry.h"
#include "service/chat_interface.h"
#include "service/message_queue.h"
#include "session/session.h"
#include "sync/answer_parsers.h"
#include "sync/local_time.h"
#include "sync/open_user_dialog.h"

#include <QDateTime>
#include <QPointer>

namespace velmora {

namespace {

const QString kBanDays = QStringLiteral("3");
const QString kBanComment = QStringLiteral("Не желательный пользователь");

} // namespace

ConversationActions::ConversationActions(AppState &state, const Session &session, ChatInterface &api,
                                         QObject *parent)
    : QObject(parent), state_(state), session_(session), api_(api) {
    connect(&api_.messages(), &MessageQueue::sent, this, [this](const OutgoingMessage &message) {
        state_.Conversations.delivered(message.userid, message.messageId);
    });
    connect(&api_.messages(), &MessageQueue::failed, this,
            [this](const OutgoingMessage &message) { giveBack(message, true); });
    connect(&api_.messages(), &MessageQueue::withdrawn, this,
            [this](const OutgoingMessage &message) { giveBack(message, false); });
}

bool ConversationActions::enter(ActionKind kind, qint32 key) {
    const Key running = keyOf(kind, key);
    if (inFlight_.contains(running))
        return false;
    inFlight_.insert(running);
    emit inFlightChanged(kind, key, true);
    return true;
}

void ConversationActions::leave(ActionKind kind, qint32 key) {
    inFlight_.remove(keyOf(kind, key));
    emit inFlightChanged(kind, key, false);
}

QCoro::Task<ActionOutcome> ConversationActions::attempt(ActionKind kind, qint32 key, bool tell,
                                                        const Post &post) {
    if (!enter(kind, key))
        co_return ActionOutcome::Skipped;
    QPointer<ConversationActions> self(this);
    const quint64 generation = session_.SessionGeneration();
    const PostResult result = co_await post();
    if (!self)
        co_return ActionOutcome::Stale;
    leave(kind, key);
    if (result.ok())
        co_return ActionOutcome::Done;
    // A box about a session that has ended would stand over the next one.
    if (tell && generation == session_.SessionGeneration())
        emit connectionLost();
    co_return ActionOutcome::Failed;
}

QCoro::Task<> ConversationActions::send(qint32 recipient, QStringList lines, QString typed) {
    const QString now = formatLocalNow(QDateTime::currentDateTime());
    const QString text = PrepareMessageText(lines);
    // The time is written while the lines are processed, so an empty box leaves it empty.
    const QString timeText = lines.isEmpty() ? QString() : now;
    const quint64 shown =
        state_.Conversations.appendOwn(recipient, ownMessage(timeText, session_.OperatorName(), text));
    // Taken now, posted in its turn: a send pressed while another posts waits behind it. (A named
    // message: g++ 12 destroys a braced temporary handed to a coroutine twice.)
    OutgoingMessage message{.userid = recipient, .msg = text, .typed = typed, .messageId = shown};
    co_await api_.messages().send(std::move(message));
}

void ConversationActions::giveBack(const OutgoingMessage &message, bool tell) {
    if (tell && message.generation == session_.SessionGeneration())
        emit connectionLost();
    state_.Conversations.giveBack(message.userid, message.typed, message.messageId);
}

void ConversationActions::dropConversation(qint32 id) {
    emit visitorsPageWanted();
    state_.Conversations.clearShown();
    state_.Conversations.drop(id);
}

QCoro::Task<ActionOutcome> ConversationActions::close(qint32 id) {
    const Post post = [this, id] { return api_.userClose(id); };
    const ActionOutcome outcome = co_await attempt(ActionKind::Close, id, true, post);
    if (outcome != ActionOutcome::Done)
        co_return outcome;
    emit closed(id);
    if (state_.Conversations.shownId() == id)
        emit visitorsPageWanted();
    state_.Conversations.drop(id);
    co_return outcome;
}

QCoro::Task<ActionOutcome> ConversationActions::ban(qint32 id) {
    const Post post = [this, id] { return api_.ban(id, kBanDays, kBanComment); };
    const ActionOutcome outcome = co_await attempt(ActionKind::Ban, 0, true, post);
    if (outcome != ActionOutcome::Done)
        co_return outcome;
    if (state_.Conversations.shownId() == id || state_.Conversations.shownId() < 0) {
        dropConversation(id);
        co_return outcome;
    }
    // The operator switched to another conversation while the post was in flight: that one stays
    // shown with its draft; only the banned visitor's entry and row go.
    state_.Conversations.drop(id);
    co_return outcome;
}

QCoro::Task<ActionOutcome> ConversationActions::save(qint32 id, QString name, QString phone, QString email,
                                                     QString comment) {
    const Post post = [&] { return api_.saveUserComment(id, name, phone, email, comment); };
    const ActionOutcome outcome = co_await attempt(ActionKind::Save, 0, true, post);
    co_return outcome;
}

QCoro::Task<ActionOutcome> ConversationActions::transfer(qint32 id, qint32 opid) {
    if (inFlight(ActionKind::Transfer))
        co_return ActionOutcome::Skipped;
    // The conversation leaves this console first; the server is told afterwards.
    dropConversation(id);
    const Post post = [this, id, opid] { return api_.redirect(id, opid); };
    const ActionOutcome outcome = co_await attempt(ActionKind::Transfer, 0, false, post);
    co_return outcome;
}

QCoro::Task<ActionOutcome> ConversationActions::open(TUserSB1 user, const std::function<QString()> &comment) {
    const ActionOutcome outcome = co_await openConversation(std::move(user), comment, true);
    co_return outcome;
}

QCoro::Task<ActionOutcome> ConversationActions::reopen(TUserSB1 user) {
    const QString kept = user.comment;
    const std::function<QString()> comment = [kept] { return kept; };
    const ActionOutcome outcome = co_await openConversation(std::move(user), comment, false);
    co_return outcome;
}

QCoro::Task<ActionOutcome>
ConversationActions::openConversation(TUserSB1 user, const std::function<QString()> &comment, bool show) {
    if (!enter(ActionKind::Open, 0))
        co_return ActionOutcome::Skipped;
    QPointer<ConversationActions> self(this);
    const quint64 generation = session_.SessionGeneration();
    const TStartOTUD messages = co_await OpenUserDialog(api_, user.id);
    if (!self)
        co_return ActionOutcome::Stale;
    leave(ActionKind::Open, 0);
    if (session_.SessionGeneration() != generation)
        co_return ActionOutcome::Stale; // opened in a session that has ended: nothing joins the next one

    TUserDialog entry = cardDialog(user, comment(), CardMessages(messages));
    // The transcript holds every message the opening returned, also those written after the card was
    // filled: the next update must ask only for what is newer, or those would come twice.
    for (const TStartOTUDItem &m : messages)
        entry.msgtime = qMax(entry.msgtime.str(), m.dtime);
    state_.Conversations.InsertUserToDialogs(entry);
    if (show)
        emit opened(entry.id);
    co_return ActionOutcome::Done;
}

QCoro::Task<ActionOutcome> ConversationActions::deleteSite(qint32 siteId) {
    const Post post = [this, siteId] { return api_.deleteSite(siteId); };
    const ActionOutcome outcome = co_await attempt(ActionKind::DeleteSite, siteId, false, post);
    if (outcome == ActionOutcome::Done)
        state_.Sites.remove(siteId);
    co_return outcome;
}

} // namespace velmora
