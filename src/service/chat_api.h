#pragma once

#include "service/chat_client.h"
#include "service/chat_interface.h"
#include "service/message_queue.h"
#include "service/request_slot.h"
#include "service/session_access.h"

#include <qcoro/qcorotask.h>

namespace velmora {

// The chat server's endpoints spoken to the server, one call each, with their host, fields in order
// and cookie rule. Every call returns how the exchange ended, slot calls too.
class ChatApi : public ChatInterface {
public:
    ChatApi(ChatClient &client, const SessionAccess &session, RequestSlot &mainSlot, RequestSlot &secondSlot)
        : client_(client), session_(session), main_(mainSlot), second_(secondSlot), messages_(*this) {}
    ChatApi(const ChatApi &) = delete;
    ChatApi &operator=(const ChatApi &) = delete;

    ChatClient &client() { return client_; }
    RequestSlot &mainSlot() { return main_; }
    RequestSlot &secondSlot() { return second_; }
    MessageQueue &messages() override { return messages_; }
    quint64 sessionGeneration() const override { return session_.SessionGeneration(); }

    QCoro::Task<PostResult> getCsrfToken() override;
    QCoro::Task<PostResult> login(QString login, QString password, QString csrfToken,
                                  bool withCookieLine) override;
    QCoro::Task<PostResult> logout() override;

    QCoro::Task<PostResult> logoutOnSlot() override;
    QCoro::Task<PostResult> keepOnline() override;
    QCoro::Task<PostResult> keepAway() override;
    QCoro::Task<PostResult> update(QString usersmsgtime) override;
    QCoro::Task<PostResult> operatorTyping(qint32 userid, QString optyping) override;
    QCoro::Task<PostResult> userStatus(qint32 userid) override;
    QCoro::Task<PostResult> userOpen(qint32 userid) override;

    QCoro::Task<PostResult> operatorMessage(qint32 userid, QString msg) override;
    QCoro::Task<PostResult> userClose(qint32 userid) override;
    QCoro::Task<PostResult> ban(qint32 address, QString days, QString comment) override;
    QCoro::Task<PostResult> saveUserComment(qint32 userid, QString name, QString phone, QString email,
                                            QString comment) override;
    QCoro::Task<PostResult> deleteSite(qint32 siteid) override;
    QCoro::Task<PostResult> redirect(qint32 userid, qint32 opid) override;

    QCoro::Task<PostResult> download(QUrl url, qint64 maxBytes) override;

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
