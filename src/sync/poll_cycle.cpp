#include "sync/poll_cycle.h"

#include "document/transcript_markup.h"
#include "model/conversation_entry.h"
#include "service/json_access.h"
#include "service/post_result.h"
#include "service/settings_place.h"
#include "sync/answer_parsers.h"
#include "sync/open_user_dialog.h"
#include "sync/section_memo.h"
#include "sync/typing_text.h"

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velmora {

namespace {

constexpr int kAwayAfterTicks = 180;
constexpr int kReassertEveryTicks = 35;
constexpr qint64 kWakeGapMs = 5000;

QString orPlaceholder(const QString &value, const QString &placeholder) {
    return value.isEmpty() ? placeholder : value;
}

// The waiting conversation `id` of the answer as new messages for the listed one: what the visitor
// wrote and the other messages, each block of its kind; the operator's own messages are shown already.
TUserDialog asOpenDialog(const QJsonObject &answer, qint32 id) {
    for (const QJsonValue &value : GetJsonArray(answer, QStringLiteral("requestdialogs"))) {
        QJsonObject element = elementObject(value);
        if (toInt32(GetJsonString(element, QStringLiteral("id"))) != id)
            continue;
        QJsonArray notOwn;
        for (const QJsonValue &msg : GetJsonArray(element, QStringLiteral("msgs")))
            if (kindFromToop(GetJsonString(elementObject(msg), QStringLiteral("toop"))) !=
                MessageKind::Operator)
                notOwn.append(msg);
        element.insert(QStringLiteral("msgs"), notOwn);
        return parseRequestDialog(element);
    }
    return {};
}

} // namespace

PollCycle::PollCycle(AppState &state, const SessionAccess &session, ChatApi &api, PresenceSource &presence,
                     QObject *parent)
    : QObject(parent), state_(state), session_(session), api_(api), presence_(presence), timer_(this) {
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { PollTimerProc(); });
    exitProcess_ = [] {
        openSettings()->sync();
        std::_Exit(0);
    };
}

void PollCycle::start() {
    state_.Connection.reset();
    lastTickAt_ = 0;
    counters_.PollTimerId -= 1;
    timer_.start();
}

void PollCycle::forgetOperator() {
    counters_.LastDraftText.clear();
    counters_.TypingState = 0;
    counters_.LastShownUserId = 0;
}

QCoro::Task<> PollCycle::PollTimerProc() {
    if (session_.SignedOut()) {
        timer_.stop();
        state_.Connection.reset();
        co_return;
    }
    if (session_.ExitRequested()) {
        if (!exiting_)
            co_await runExit();
        co_return;
    }
    counters_.PollTimerId += 1;
    presenceStep();
    noteTickGap();
    if (busy_)
        co_return;
    co_await runCycles();
}

void PollCycle::noteTickGap() {
    // The timer counts only the time the machine was awake; the wall clock counts the sleep too.
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    const bool slept = lastTickAt_ != 0 && at - lastTickAt_ > kWakeGapMs;
    lastTickAt_ = at;
    if (slept)
        refreshNow();
}

void PollCycle::refreshNow() {
    if (!timer_.isActive() || exiting_ || session_.ExitRequested() || session_.SignedOut())
        return;
    if (busy_) {
        againAtOnce_ = true;
        return;
    }
    timer_.start(); // the next tick a whole period after this update
    runCycles();
}

QCoro::Task<> PollCycle::runCycles() {
    for (;;) {
        busy_ = true;
        againAtOnce_ = false;
        tickGeneration_ = session_.SessionGeneration();
        // A failure ends the tick quietly; the next tick starts afresh.
        const PostResult outcome = co_await fullCycle();
        busy_ = false;
        if (!outcome.ok())
            emit tickFailed(failureOf(outcome));
        emit tickFinished();
        // Another cycle begun by a listener meanwhile counts as the one asked for.
        if (busy_ || !againAtOnce_ || !timer_.isActive() || session_.ExitRequested() || session_.SignedOut())
            co_return;
    }
}

void PollCycle::presenceStep() {
    if (const std::optional<qint64> idle = presence_.desktopIdleMs()) {
        // The desktop's idle time stands for the ticks without movement: the same three minutes.
        counters_.IdleTicks = int(std::min<qint64>(*idle / 1000, kAwayAfterTicks + 1));
        setPresence(counters_.IdleTicks <= kAwayAfterTicks);
        return;
    }
    const QPoint cursor = presence_.cursorPos();
    if (cursor == counters_.LastCursorPos) {
        counters_.IdleTicks += 1;
        if (counters_.IdleTicks > kAwayAfterTicks && counters_.PresenceOnline) {
            setPresence(false);
        }
    } else {
        counters_.IdleTicks = 0;
        counters_.LastCursorPos = cursor;
        setPresence(true);
    }
}

void PollCycle::setPresence(bool online) {
    if (counters_.PresenceOnline == online)
        return;
    counters_.PresenceOnline = online;
    emit presenceChanged(online);
    pendingPresence_ = online;
}

PollCycle::Failure PollCycle::failureOf(const PostResult &result) {
    if (result.failure == FailureKind::Transport || result.failure == FailureKind::TimeOut)
        return Failure::ConnectionDropped;
    // The server answers a session it does not know, or a wrong token, with 403 (401 says the same).
    if (result.failure == FailureKind::HttpStatus && (result.status == 401 || result.status == 403))
        return Failure::SessionRefused;
    return Failure::BadAnswer;
}

QCoro::Task<> PollCycle::sendPresence(bool online) {
    // A presence post that fails does not end the tick; the periodic re-assertion sends it again.
    if (online)
        co_await api_.keepOnline();
    else
        co_await api_.keepAway();
}

QCoro::Task<PostResult> PollCycle::fullCycle() {
    // A presence change seen earlier goes first, once.
    if (pendingPresence_) {
        const bool online = *pendingPresence_;
        pendingPresence_.reset();
        co_await sendPresence(online);
    }

    // Presence re-assertion about every 37 full ticks.
    if (counters_.PresenceTicks <= kReassertEveryTicks) {
        counters_.PresenceTicks += 1;
    } else {
        counters_.PresenceTicks = 0;
        co_await sendPresence(counters_.IdleTicks <= kAwayAfterTicks);
    }
    if (stopped())
        co_return {};

    const PostResult update = co_await api_.update(usersMsgTimeField());
    if (stopped())
        co_return {};

    // One parse per answer, none for an answer byte for byte as the last one applied whole. The
    // operators go even when the update failed or its answer is empty or malformed: the grid stays
    // empty until the next good tick.
    const bool repeated = update.ok() && !update.body.isEmpty() && update.body == lastWholeAnswer_;
    const Parsed<QJsonObject> answer =
        repeated ? Parsed<QJsonObject>(lastWholeRead_) : decodeAnswer(update, parseAnswerObject);
    // What the memos remember changes from here on; it is the answer's again once it applied whole.
    lastWholeAnswer_.clear();
    lastWholeRead_ = {};
    if (!answer.ok()) {
        state_.Connection.tickFailed();
        clearOperators();
        co_return answer.failure();
    }
    state_.Connection.tickSucceeded(QDateTime::currentDateTime());
    if (const PostResult applied = readAnswer([&] { applySections(*answer, repeated); }); !applied.ok())
        co_return applied;
    lastWholeAnswer_ = update.body;
    lastWholeRead_ = *answer;
    emit updateApplied();
    const PostResult waiting = co_await addWaitingDialogs(*answer);
    if (!waiting.ok() || stopped())
        co_return waiting;
    co_await typingStep();
    if (stopped())
        co_return {};
    co_return co_await statusStep();
}

QString PollCycle::usersMsgTimeField() {
    // The field changes only when a conversation comes, goes or gets a newer message: made again
    // then, and otherwise kept, the times compared as texts.
    const QList<TUserDialog> &entries = state_.Conversations.entries();
    const bool same = !msgTimes_.isNull() && entries.size() == msgTimesOf_.size() &&
                      std::equal(entries.cbegin(), entries.cend(), msgTimesOf_.cbegin(),
                                 [](const TUserDialog &entry, const std::pair<qint32, QString> &kept) {
                                     return entry.id == kept.first && entry.msgtime.str() == kept.second;
                                 });
    if (!same) {
        msgTimesOf_.clear();
        msgTimesOf_.reserve(entries.size());
        for (const TUserDialog &entry : entries)
            msgTimesOf_.append({entry.id, entry.msgtime.str()});
        msgTimes_ = usersMsgTime(entries);
    }
    return msgTimes_;
}

void PollCycle::clearOperators() {
    state_.Operators.clear();
    state_.Operators.finishListing();
}

void PollCycle::applyAnswer(const QJsonObject &answer) {
    lastWholeAnswer_.clear();
    lastWholeRead_ = {};
    applySections(answer, false);
}

void PollCycle::applySections(const QJsonObject &answer, bool repeated) {
    state_.Operators.clear();
    // The list is complete however the section ends: an element that cannot be read leaves it empty.
    try {
        applyOperators(answer, repeated);
    } catch (...) {
        state_.Operators.finishListing();
        throw;
    }
    state_.Operators.finishListing();
    applyVisitors(answer, repeated);
    mergeDialogs(answer, repeated);
}

void PollCycle::applyOperators(const QJsonObject &answer, bool repeated) {
    // An operator offered just as at the last tick keeps the record made then.
    const SectionMemo<TOperator> last = std::exchange(lastOperators_, {});
    const AnswerSection elements = last.section(GetJsonArray(answer, QStringLiteral("ops")), repeated);
    TOperators operators;
    operators.reserve(elements.size());
    for (qsizetype pos = 0; pos < elements.size(); ++pos) {
        const TOperator *kept = last.unchanged(elements, pos);
        operators.append(kept ? *kept : parseOp(elements.json.at(pos)));
    }
    state_.Operators.InsertOpToScrollBox(operators);
    lastOperators_.remember(elements, std::move(operators));
}

void PollCycle::applyVisitors(const QJsonObject &answer, bool repeated) {
    // What is remembered holds only while this section applies whole.
    const SectionMemo<qint32> last = std::exchange(lastVisitors_, {});
    const AnswerSection elements = last.section(GetJsonArray(answer, QStringLiteral("users")), repeated);
    // Every element is read before any is shown, so that a malformed one leaves the list as it was.
    // An element the last tick showed unchanged is not read again: it was read whole then.
    QList<qint32> ids(elements.size());
    QList<qsizetype> recordOf(elements.size(), -1); // position in `records`, -1 when unchanged
    TUsersSB records;
    for (qsizetype pos = 0; pos < elements.size(); ++pos) {
        if (const qint32 *id = last.unchanged(elements, pos)) {
            ids[pos] = *id;
        } else {
            recordOf[pos] = records.size();
            records.append(parseUser(elements.json.at(pos)));
            ids[pos] = records.constLast().id;
        }
    }
    QSet<qint32> present;
    present.reserve(elements.size());
    VisitorsModel &visitors = state_.Visitors;
    const QDateTime now = visitors.now(); // one reading of the clock serves the whole section
    for (qsizetype pos = 0; pos < elements.size(); ++pos) {
        present.insert(ids.at(pos));
        if (recordOf.at(pos) >= 0)
            visitors.InsertUserToScrollBox(records.at(recordOf.at(pos)), now);
        else if (!visitors.refreshStatus(ids.at(pos), now))
            visitors.InsertUserToScrollBox(parseUser(elements.json.at(pos)), now);
    }
    // Every visitor who left goes in this same tick, entry and row together.
    visitors.dropAbsent(present);
    lastVisitors_.remember(elements, std::move(ids));
}

void PollCycle::mergeDialogs(const QJsonObject &answer, bool repeated) {
    // A conversation offered just as at the last tick with no message brings nothing to merge; every
    // other element is read, all of them before any is merged.
    const SectionMemo<DialogSeen> last = std::exchange(lastDialogs_, {});
    const AnswerSection elements = last.section(GetJsonArray(answer, QStringLiteral("dialogs")), repeated);
    QList<DialogSeen> seen;
    seen.reserve(elements.size());
    QList<TUserDialog> dialogs;
    for (qsizetype pos = 0; pos < elements.size(); ++pos) {
        const DialogSeen *kept = last.unchanged(elements, pos);
        if (kept && !kept->hasMessages) {
            seen.append(*kept);
            continue;
        }
        dialogs.append(parseDialog(elements.json.at(pos)));
        seen.append({dialogs.constLast().id, !dialogs.constLast().msgs.isEmpty()});
    }
    for (const TUserDialog &d : std::as_const(dialogs))
        state_.Conversations.merge(d);
    lastDialogs_.remember(elements, std::move(seen));
}

QCoro::Task<PostResult> PollCycle::addWaitingDialogs(const QJsonObject &answer) {
    // Every waiting conversation whose id was read is opened on the server, even when a later part
    // of its element is malformed; the records are added only when the whole section parsed.
    QList<qint32> ids;
    QList<TUserDialog> waiting;
    const PostResult read =
        readAnswer([&] { waiting = ParseRequestDialogs(answer, [&ids](qint32 id) { ids.append(id); }); });
    for (const qint32 id : std::as_const(ids)) {
        co_await OpenUserDialog(api_, id); // the messages come with the section; only the opening counts
        if (stopped())
            co_return {};
    }
    if (!read.ok())
        co_return read;

    for (const TUserDialog &r : std::as_const(waiting)) {
        TUserDialog entry = r;
        entry.name = orPlaceholder(r.name, r.ip);
        entry.phone = orPlaceholder(r.phone, kPhonePlaceholder);
        entry.email = orPlaceholder(r.email, QStringLiteral("Email"));
        entry.comment = orPlaceholder(r.comment, kCommentPlaceholder);
        // Listed already: its opening failed, so the server still reports it as waiting, with only the
        // messages newer than the entry's, which are merged as the open conversation's would be. An
        // answer no newer than the entry (the visitor card opened it meanwhile) brings nothing.
        if (const TUserDialog *listed = state_.Conversations.find(r.id)) {
            if (r.msgtime.str() > listed->msgtime.str())
                state_.Conversations.merge(asOpenDialog(answer, r.id));
            continue;
        }
        entry.optypemsg = kGreeting;
        entry.messages = r.msgs;
        entry.visittime = r.visittime;
        state_.Conversations.InsertUserToDialogs(entry);
    }
    co_return {};
}

QCoro::Task<> PollCycle::typingStep() {
    // A report that fails does not end the tick and is not repeated: typing is only a hint.
    const QString text = typingText(state_.Conversations.draft());
    if (text != counters_.LastDraftText) {
        if (counters_.TypingState != 1) {
            co_await api_.operatorTyping(counters_.LastShownUserId, QStringLiteral("1"));
            if (stopped())
                co_return;
            counters_.TypingState = 1;
        }
    } else if (counters_.TypingState != 2) {
        co_await api_.operatorTyping(counters_.LastShownUserId, QStringLiteral("0"));
        if (stopped())
            co_return;
        counters_.TypingState = 2;
    }
    counters_.LastDraftText = typingText(state_.Conversations.draft());
    counters_.LastShownUserId = state_.Conversations.detailsId();
}

QCoro::Task<PostResult> PollCycle::statusStep() {
    const qint32 id = state_.Conversations.detailsId();
    if (state_.Conversations.shownId() < 0 || state_.Conversations.shownId() != id)
        co_return {};
    const PostResult answer = co_await api_.userStatus(id);
    if (stopped())
        co_return {};
    const Parsed<TUserTyping> status =
        decodeAnswer(answer, [](const QByteArray &body) { return ParseUserTyping(parseAnswerObject(body)); });
    if (!status.ok())
        co_return status.failure();
    // The operator may have switched conversations meanwhile: this status belongs to `id` only.
    if (state_.Conversations.detailsId() != id || state_.Conversations.shownId() != id)
        co_return {};
    emit visitorStatusChanged(*status);
    co_return {};
}

QCoro::Task<> PollCycle::runExit() {
    exiting_ = true;
    timer_.stop();
    // The operator's messages still on their way go first: the session they are posted in must
    // not end under them.
    while (!api_.messages().isIdle())
        co_await qCoro(&api_.messages(), &MessageQueue::idle);
    // The slot queues the logout behind a post in flight.
    co_await api_.logoutOnSlot();
    emit exitReached();
    exitProcess_();
}

} // namespace velmora
