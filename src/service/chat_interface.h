#pragma once

#include "service/post_result.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace velmora {

class MessageQueue;

// The chat server's endpoints as the console's flows and actions ask them, one call each; every call
// returns how the exchange ended. ChatApi speaks them to the server; tests may answer them with a fake.
class ChatInterface {
public:
    virtual ~ChatInterface() = default;

    // The session the requests made now belong to.
    virtual quint64 sessionGeneration() const = 0;
    // The operator's messages, posted one at a time in press order.
    virtual MessageQueue &messages() = 0;

    // Sign-in: the token in a fresh cookie scope, then the login within that scope.
    virtual QCoro::Task<PostResult> getCsrfToken() = 0;
    virtual QCoro::Task<PostResult> login(QString login, QString password, QString csrfToken,
                                          bool withCookieLine) = 0;
    virtual QCoro::Task<PostResult> logout() = 0; // direct, no field

    // Poll cycle, main slot.
    virtual QCoro::Task<PostResult> logoutOnSlot() = 0;
    virtual QCoro::Task<PostResult> keepOnline() = 0;
    virtual QCoro::Task<PostResult> keepAway() = 0;
    virtual QCoro::Task<PostResult> update(QString usersmsgtime) = 0;
    virtual QCoro::Task<PostResult> operatorTyping(qint32 userid, QString optyping) = 0;
    virtual QCoro::Task<PostResult> userStatus(qint32 userid) = 0;
    // Second slot.
    virtual QCoro::Task<PostResult> userOpen(qint32 userid) = 0;

    // Direct actions.
    virtual QCoro::Task<PostResult> operatorMessage(qint32 userid, QString msg) = 0;
    virtual QCoro::Task<PostResult> userClose(qint32 userid) = 0;
    virtual QCoro::Task<PostResult> ban(qint32 address, QString days, QString comment) = 0;
    virtual QCoro::Task<PostResult> saveUserComment(qint32 userid, QString name, QString phone, QString email,
                                                    QString comment) = 0;
    virtual QCoro::Task<PostResult> deleteSite(qint32 siteid) = 0;
    virtual QCoro::Task<PostResult> redirect(qint32 userid, qint32 opid) = 0; // console host

    // A picture by URL (avatars); an answer longer than `maxBytes` is dropped as it arrives.
    virtual QCoro::Task<PostResult> download(QUrl url, qint64 maxBytes) = 0;
};

} // namespace velmora
