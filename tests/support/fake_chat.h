#pragma once

// A small stand-in for the chat server's interface: it records every call, answers each path with a
// scripted result (success when none is set), and can hold a path's answers until they are released,
// so that an action can be watched while its request is in flight.

#include "service/chat_interface.h"
#include "service/message_queue.h"
#include "service/session_access.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace velmora::test {

class FakeChat : public QObject, public ChatInterface {
    Q_OBJECT
public:
    // The requests belong to `session`, as the real interface's do.
    explicit FakeChat(const SessionAccess &session) : session_(session) {}

    QStringList calls;                  // "path field field ..." in the order asked
    QHash<QString, PostResult> answers; // by path; success when none is set
    QSet<QString> held;                 // paths whose answers wait for release()

    // A failure of `kind` as the network layer reports it.
    static PostResult failure(FailureKind kind, int status = 0);
    // Every held answer goes out.
    void release() { emit released(); }
    // The calls asked so far and waiting for release().
    int waiting() const { return waiting_; }

    quint64 sessionGeneration() const override { return session_.SessionGeneration(); }
    MessageQueue &messages() override { return messages_; }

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

signals:
    void released();

private:
    // Records the call of `path` with its `fields` and answers it.
    QCoro::Task<PostResult> answer(const QString &path, const QStringList &fields);
    // The answer of `path`, after release() when the path is held. (A plain function hands it its
    // arguments: g++ 12 destroys a braced temporary handed to a coroutine twice.)
    QCoro::Task<PostResult> reply(QString path);

    const SessionAccess &session_;
    MessageQueue messages_{*this};
    int waiting_ = 0;
};

} // namespace velmora::test
