/*
 * Turns the signals of the conversations model into a table of waits keyed by conversation id. An
 * unanswered message opens or refreshes an entry, an answer or a removal erases it, and showing
 * the conversation silences it. since stays at the first message and gives the waited time, while
 * nudged moves with messages and reminders and decides what takeDue returns.
 */
#include "model/waiting_visitors.h"

#include <charconv>
#include <iterator>

namespace velmora {

QString waitText(qint64 seconds) {
    if (seconds < 0)
        return QString();
    // m:ss in one allocation: every waiting row asks for it every second.
    char text[32];
    // Three characters stay reserved for the colon and the seconds; the minutes of a qint64 take
    // at most 19 digits, so they fit. 754 s gives 12 and rest 34, "12:34".
    char *end = std::to_chars(std::begin(text), std::end(text) - 3, seconds / 60).ptr;
    const int rest = int(seconds % 60);
    *end++ = ':';
    *end++ = char('0' + rest / 10);
    *end++ = char('0' + rest % 10);
    return QString::fromLatin1(text, end - text);
}

WaitingVisitors::WaitingVisitors(ConversationsModel &conversations, QObject *parent)
    : QObject(parent), clock_([] { return QDateTime::currentDateTimeUtc(); }) {
    connect(&conversations, &ConversationsModel::unanswered, this, &WaitingVisitors::visitorWrote);
    connect(&conversations, &ConversationsModel::answered, this, &WaitingVisitors::ended);
    connect(&conversations, &ConversationsModel::removed, this, &WaitingVisitors::ended);
    connect(&conversations, &ConversationsModel::shownChanged, this, &WaitingVisitors::silence);
}

qint64 WaitingVisitors::waitedSeconds(qint32 id) const {
    const auto found = waits_.constFind(id);
    if (found == waits_.cend())
        return -1;
    // A clock set back would give a negative span, and -1 already means that nobody waits.
    return std::max<qint64>(0, found->since.secsTo(now()));
}

QList<qint32> WaitingVisitors::takeDue(int seconds) {
    QList<qint32> due;
    if (seconds <= 0)
        return due;
    const QDateTime at = now();
    for (auto wait = waits_.begin(); wait != waits_.end(); ++wait) {
        if (wait->silent || wait->nudged.secsTo(at) < seconds)
            continue;
        // Counting restarts from this call, not from the moment the reminder fell due: with 30 s,
        // a call after 95 s takes one reminder, and the next is due 30 s later.
        wait->nudged = at;
        due.append(wait.key());
    }
    return due;
}

void WaitingVisitors::silence(qint32 id) {
    const auto found = waits_.find(id);
    if (found != waits_.end())
        found->silent = true;
}

void WaitingVisitors::visitorWrote(qint32 id) {
    const QDateTime at = now();
    const auto found = waits_.find(id);
    if (found != waits_.end()) {
        // A further message leaves since alone, so the shown wait runs on and no signal is needed;
        // only the reminders start over.
        found->nudged = at;
        found->silent = false;
        return;
    }
    waits_.insert(id, Wait{at, at, false});
    emit waitChanged(id);
}

void WaitingVisitors::ended(qint32 id) {
    // An answer where nobody waits removes nothing and stays silent.
    if (waits_.remove(id))
        emit waitChanged(id);
}

} // namespace velmora
