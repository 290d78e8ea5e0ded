/*
 * Runs operator messages through the chat interface one at a time, each send being a coroutine
 * that holds a ticket. The entry at the front posts while the others sleep on turnEnded, and an
 * entry stays queued until its post ends.
 */
#include "service/message_queue.h"

#include "service/chat_interface.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace velmora {

QCoro::Task<bool> MessageQueue::send(OutgoingMessage message) {
    const quint64 ticket = ++issued_;
    message.generation = api_.sessionGeneration();
    queue_.append({ticket, message});
    // The queue may be destroyed while this coroutine is suspended, so self is tested after each
    // wait before any member is touched.
    QPointer<MessageQueue> self(this);
    const auto queued = [this, ticket] {
        return std::any_of(queue_.cbegin(), queue_.cend(),
                           [ticket](const Entry &e) { return e.ticket == ticket; });
    };
    while (queue_.constFirst().ticket != ticket) {
        co_await qCoro(this, &MessageQueue::turnEnded);
        if (!self || !queued())
            co_return false; // withdrawn meanwhile
    }
    const PostResult result = co_await api_.operatorMessage(message.userid, message.msg);
    if (!self)
        co_return false;
    queue_.removeFirst();
    if (result.ok())
        emit sent(message);
    else
        emit failed(message);
    // Every waiting send wakes in press order; the first in line posts now.
    emit turnEnded();
    if (queue_.isEmpty())
        emit idle();
    co_return result.ok();
}

void MessageQueue::withdrawWaiting() {
    if (queue_.size() <= 1)
        return;
    const QList<Entry> waiting = queue_.mid(1);
    // The queue is cut before the signals go out, so a slot already sees the waiting entries gone.
    queue_.resize(1);
    for (const Entry &entry : waiting)
        emit withdrawn(entry.message);
}

} // namespace velmora
