#include "actions/conversation_restore.h"

#include "actions/conversation_actions.h"
#include "model/app_state.h"
#include "session/session.h"

#include <QPointer>

namespace velmora {

ConversationRestore::ConversationRestore(AppState &state, const Session &session,
                                         ConversationActions &actions, Store store, QObject *parent)
    : QObject(parent), state_(state), session_(session), actions_(actions), store_(std::move(store)) {
    connect(&session_, &Session::accepted, this, [this](const QString &operatorKey) {
        operatorKey_ = operatorKey;
        kept_ = store_.read(operatorKey);
        waiting_ = kept_;
    });
    // What waits is read again at the next sign-in; the store keeps it meanwhile.
    connect(&session_, &Session::signedOut, this, [this] { waiting_.clear(); });
}

void ConversationRestore::updateApplied() {
    if (operatorKey_.isEmpty() || session_.SignedOut())
        return;
    if (!waiting_.isEmpty() && !restoring_)
        restore();
    keep();
}

QCoro::Task<> ConversationRestore::restore() {
    restoring_ = true;
    QPointer<ConversationRestore> self(this);
    const quint64 generation = session_.SessionGeneration();
    const QList<qint32> ids = waiting_;
    for (const qint32 id : ids) {
        // Looked up again each time: the lists move while an opening waits.
        if (!waiting_.contains(id))
            continue;
        if (state_.Conversations.find(id)) {
            waiting_.removeOne(id); // listed already (the same operator signed in again)
            continue;
        }
        const TUserSB *visitor = state_.Visitors.find(id);
        if (!visitor || session_.OperatorName().isEmpty() || visitor->opname != session_.OperatorName()) {
            waiting_.removeOne(id); // the conversation ended, or another operator has it
            continue;
        }
        const ActionOutcome outcome = co_await actions_.reopen(*visitor);
        if (!self)
            co_return;
        if (session_.SessionGeneration() != generation || outcome == ActionOutcome::Stale)
            break; // the session ended: the next sign-in reads the ids again
        if (outcome == ActionOutcome::Skipped)
            break; // the card opens one now: the next update tries again
        waiting_.removeOne(id);
        keep();
        emit restored(id);
    }
    restoring_ = false;
}

void ConversationRestore::keep() {
    QList<qint32> ids;
    for (const TUserDialog &entry : state_.Conversations.entries())
        ids.append(entry.id);
    for (const qint32 id : std::as_const(waiting_))
        if (!ids.contains(id))
            ids.append(id);
    if (ids == kept_)
        return;
    kept_ = ids;
    store_.write(operatorKey_, ids);
}

} // namespace velmora
