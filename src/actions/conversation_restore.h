#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace velmora {

struct AppState;
class ConversationActions;
class Session;

// Keeps the ids of the operator's open conversations, per server and operator, and after the next
// sign-in of the same operator (a restart, or a sign-out and in again) opens again each one whose
// visitor the visitors list shows in a conversation with this operator, one at a time, so that it is
// back in the column with its transcript. An id whose visitor is not in such a conversation any more
// is forgotten.
class ConversationRestore : public QObject {
    Q_OBJECT
public:
    // Where the ids are kept: read and written by operator key.
    struct Store {
        std::function<QList<qint32>(const QString &operatorKey)> read;
        std::function<void(const QString &operatorKey, const QList<qint32> &ids)> write;
    };

    ConversationRestore(AppState &state, const Session &session, ConversationActions &actions, Store store,
                        QObject *parent = nullptr);

    // An update was applied whole: the visitors list is the server's. Reopens what waits to be and
    // keeps the ids that are open now.
    void updateApplied();

signals:
    // The conversation with visitor `id` is back in the column.
    void restored(qint32 id);

private:
    QCoro::Task<> restore();
    // Keeps what is listed now and what still waits to be reopened, when that changed.
    void keep();

    AppState &state_;
    const Session &session_;
    ConversationActions &actions_;
    Store store_;
    QString operatorKey_;    // whose ids are kept; empty before the first sign-in
    QList<qint32> waiting_;  // read at the sign-in, not reopened or forgotten yet
    QList<qint32> kept_;     // what the store holds for operatorKey_
    bool restoring_ = false; // restore() runs
};

} // namespace velmora
