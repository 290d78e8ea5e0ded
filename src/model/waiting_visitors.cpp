#include "model/waiting_visitors.h"

namespace velmora {

QString WaitText(qint64 seconds) {
    if (seconds < 0)
        return QString();
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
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
        found->nudged = at;
        found->silent = false;
        return;
    }
    waits_.insert(id, Wait{at, at, false});
    emit waitChanged(id);
}

void WaitingVisitors::ended(qint32 id) {
    if (waits_.remove(id))
        emit waitChanged(id);
}

} // namespace velmora
