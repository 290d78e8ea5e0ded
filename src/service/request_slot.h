#pragma once

#include "service/chat_client.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace velmora {

// A request slot: carries one post at a time. A post asked for while the slot is busy waits its turn.
class RequestSlot : public QObject {
    Q_OBJECT
public:
    explicit RequestSlot(ChatClient &client, QObject *parent = nullptr) : QObject(parent), client_(client) {}

    bool RequestDone = true; // idle: no post in flight
    QString RequestUrl;      // URL of the current or last post

    // The answer of the last post; empty after a failed one. Kept as its bytes and read as text only
    // when asked: the poll's answers come every second and are read as bytes.
    QString ResponseText() const { return QString::fromUtf8(response_); }

    // Sends one post through the slot and returns how it ended; the body is ResponseText's bytes.
    QCoro::Task<PostResult> PostOnSlot(QUrl url, MultipartForm form, std::optional<QString> sessionId);

signals:
    void idle(); // a post ended and the slot is free

private:
    ChatClient &client_;
    QByteArray response_;
    int waiting_ = 0;
};

} // namespace velmora
