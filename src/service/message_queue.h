#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace velmora {

class ChatInterface;

// One operator message on its way: taken at the press, posted in its turn.
struct OutgoingMessage {
    qint32 userid = 0;      // the conversation it was written in
    QString msg;            // the prepared text, posted as "msg"
    QString typed;          // the message box's text at the press: given back when the message is not sent
    quint64 messageId = 0;  // the operator's message shown for it in that conversation's transcript
    quint64 generation = 0; // the session it was written in (set when queued)
};

// The operator's messages, posted one at a time in press order: a message sent while another is
// posting waits its turn behind it and is never dropped. A failed post is never repeated: the server
// may have the message, and a repeat could show it to the visitor twice.
class MessageQueue : public QObject {
    Q_OBJECT
public:
    explicit MessageQueue(ChatInterface &api, QObject *parent = nullptr) : QObject(parent), api_(api) {}

    // Queues `message` and returns once its post has ended: true when the server took it. A message
    // withdrawn before its turn returns false without being posted.
    QCoro::Task<bool> send(OutgoingMessage message);

    // No message is posting or waiting.
    bool isIdle() const { return queue_.isEmpty(); }
    // Messages posting or waiting, the one posting first.
    qsizetype size() const { return queue_.size(); }

    // Takes every waiting message out of the queue (the session ends); the one posting, if any, ends
    // its post. Each is reported through withdrawn().
    void withdrawWaiting();

signals:
    void sent(const OutgoingMessage &message);      // posted, and the server took it
    void failed(const OutgoingMessage &message);    // posted, but the post failed
    void withdrawn(const OutgoingMessage &message); // taken out before its turn: never posted
    void idle();                                    // the last message's post ended
    void turnEnded();                               // a post ended: the next in line may post

private:
    struct Entry {
        quint64 ticket = 0;
        OutgoingMessage message;
    };

    ChatInterface &api_;
    QList<Entry> queue_; // the first one posts
    quint64 issued_ = 0;
};

} // namespace velmora
