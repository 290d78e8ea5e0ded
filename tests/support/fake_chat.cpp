/*
 * Each request method turns its arguments into text and passes them to answer(), which logs the
 * call and lets reply() produce the result. Results and holds are looked up by path alone, so
 * calls for different users share them. A held call stays suspended until the released signal,
 * which wakes all waiting calls at once.
 */
#include "support/fake_chat.h"

#include <qcoro/qcorosignal.h>

namespace velmora::test {

PostResult FakeChat::failure(FailureKind kind, int status) {
    PostResult result;
    result.failure = kind;
    result.status = status;
    result.error = QStringLiteral("a failure the test asked for");
    return result;
}

// The call is logged before any waiting, so a test sees it while its answer is held. For example,
// redirect(5, 3) is logged as "user/redirect 5 3".
QCoro::Task<PostResult> FakeChat::answer(const QString &path, const QStringList &fields) {
    calls.append((QStringList{path} + fields).join(u' '));
    return reply(path);
}

// The path is taken by value so that it survives the suspension. The hold is checked once, on
// entry, but the answer is looked up after the release, so a test may set it while the call waits.
// Releasing does not empty held: the next call of that path waits again.
QCoro::Task<PostResult> FakeChat::reply(QString path) {
    if (held.contains(path)) {
        ++waiting_;
        co_await qCoro(this, &FakeChat::released);
        --waiting_;
    }
    co_return answers.value(path, PostResult{});
}

QCoro::Task<PostResult> FakeChat::getCsrfToken() {
    return answer(QStringLiteral("get-csrf-token"), {});
}

// The cookie flag is not logged.
QCoro::Task<PostResult> FakeChat::login(QString login, QString password, QString csrfToken, bool) {
    return answer(QStringLiteral("login"), {login, password, csrfToken});
}

QCoro::Task<PostResult> FakeChat::logout() {
    return answer(QStringLiteral("logout"), {});
}

// Shares its path with logout(), so the log cannot tell the two apart and one hold or answer
// covers both.
QCoro::Task<PostResult> FakeChat::logoutOnSlot() {
    return answer(QStringLiteral("logout"), {});
}

QCoro::Task<PostResult> FakeChat::keepOnline() {
    return answer(QStringLiteral("keep-online"), {});
}

QCoro::Task<PostResult> FakeChat::keepAway() {
    return answer(QStringLiteral("keep-away"), {});
}

QCoro::Task<PostResult> FakeChat::update(QString usersmsgtime) {
    return answer(QStringLiteral("operator/update"), {usersmsgtime});
}

QCoro::Task<PostResult> FakeChat::operatorTyping(qint32 userid, QString optyping) {
    return answer(QStringLiteral("operator-typing"), {QString::number(userid), optyping});
}

QCoro::Task<PostResult> FakeChat::userStatus(qint32 userid) {
    return answer(QStringLiteral("user/status"), {QString::number(userid)});
}

QCoro::Task<PostResult> FakeChat::userOpen(qint32 userid) {
    return answer(QStringLiteral("user/open"), {QString::number(userid)});
}

QCoro::Task<PostResult> FakeChat::operatorMessage(qint32 userid, QString msg) {
    return answer(QStringLiteral("operator/message"), {QString::number(userid), msg});
}

QCoro::Task<PostResult> FakeChat::userClose(qint32 userid) {
    return answer(QStringLiteral("user/close"), {QString::number(userid)});
}

QCoro::Task<PostResult> FakeChat::ban(qint32 address, QString days, QString comment) {
    return answer(QStringLiteral("ban"), {QString::number(address), days, comment});
}

QCoro::Task<PostResult> FakeChat::saveUserComment(qint32 userid, QString name, QString phone, QString email,
                                                  QString comment) {
    return answer(QStringLiteral("saveusercomment.php"),
                  {QString::number(userid), name, phone, email, comment});
}

QCoro::Task<PostResult> FakeChat::deleteSite(qint32 siteid) {
    return answer(QStringLiteral("deletesite.php"), {QString::number(siteid)});
}

QCoro::Task<PostResult> FakeChat::redirect(qint32 userid, qint32 opid) {
    return answer(QStringLiteral("user/redirect"), {QString::number(userid), QString::number(opid)});
}

// The size limit is neither logged nor applied, and one scripted answer serves every address.
QCoro::Task<PostResult> FakeChat::download(QUrl url, qint64) {
    return answer(QStringLiteral("download"), {url.toString()});
}

} // namespace velmora::test
