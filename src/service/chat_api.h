#pragma once

#include "service/chat_client.h"
#include "service/message_queue.h"
#include "service/request_slot.h"
#include "service/session_access.h"

#include <qcoro/qcorotask.h>

namespace velmora {

// The chat server's endpoints, one call each, with their host, fields in order and cookie rule.
// Every call returns how the exchange ended, slot calls too.
class ChatApi {
public:
    ChatApi(ChatClient &client, const SessionAccess &session, RequestSlot &mainSlot, RequestSlot &secondSlot)
        : client_(client), session_(session), main_(mainSlot), second_(secondSlot), messages_(*this) {}
    ChatApi(const ChatApi &) = delete;
    ChatApi &operator=(const ChatApi &) = delete;

    ChatClient &client() { return client_; }
    RequestSlot &mainSlot() { return main_; }
    RequestSlot &secondSlot() { return second_; }
    // The operator's messages, posted one at a time in press order.
    MessageQueue &messages() { return messages_; }
    // The session the requests made now belong to.
    quint64 sessionGeneration() const { return session_.SessionGeneration(); }

    // Sign-in: GET the token in a fresh cookie scope, then log in within that scope.
    QCoro::Task<PostResult> getCsrfToken();
    QCoro::Task<PostResult> login(QString login, QString password, QString csrfToken, bool withCookieLine);
    QCoro::Task<PostResult> logout(); // direct, no field

    // Poll cycle, main slot.
    QCoro::Task<PostResult> logoutOnSlot();
    QCoro::Task<PostResult> keepOnline();
    QCoro::Task<PostResult> keepAway();
    QCoro::Task<PostResult> update(QString usersmsgtime);
    QCoro::Task<PostResult> operatorTyping(qint32 userid, QString optyping);
    QCoro::Task<PostResult> userStatus(qint32 userid);
    // Second slot.
    QCoro::Task<PostResult> userOpen(qint32 userid);

    // Direct actions.
    QCoro::Task<PostResult> operatorMessage(qint32 userid, QString msg);
    QCoro::Task<PostResult> userClose(qint32 userid);
    QCoro::Task<PostResult> ban(qint32 address, QString days, QString comment);
    QCoro::Task<PostResult> saveUserComment(qint32 userid, QString name, QString phone, QString email,
                                            QString comment);
    QCoro::Task<PostResult> deleteSite(qint32 siteid);
    QCoro::Task<PostResult> redirect(qint32 userid, qint32 opid); // console host

    // A picture by URL (avatars); an answer longer than `maxBytes` is dropped as it arrives.
    QCoro::Task<PostResult> download(QUrl url, qint64 maxBytes);

private:
    MultipartForm csrfForm() const;
    // csrf_token, then userid.
    MultipartForm userForm(qint32 userid) const;
    // A post of `form` to an API endpoint with the session cookie line, directly or on a slot.
    QCoro::Task<PostResult> postDirect(const char *endpoint, MultipartForm form);
    QCoro::Task<PostResult> postOnSlot(RequestSlot &slot, const char *endpoint, MultipartForm form);
    ChatClient &client_;
    const SessionAccess &session_;
    RequestSlot &main_;
    RequestSlot &second_;
    MessageQueue messages_;
};

} // namespace velmora
