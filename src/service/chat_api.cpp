#include "service/chat_api.h"

namespace velmora {

namespace {

QString path(const char *endpoint) {
    return QStringLiteral("/api-chat/") + QLatin1String(endpoint);
}

} // namespace

MultipartForm ChatApi::csrfForm() const {
    MultipartForm form;
    form.addPlain(QStringLiteral("csrf_token"), state_.CsrfToken);
    return form;
}

QCoro::Task<HttpResult> ChatApi::getCsrfToken() {
    client_.resetSignInCookies();
    co_return co_await client_.get(client_.config().apiUrl(path("get-csrf-token")), CookieScope::SignIn);
}

QCoro::Task<HttpResult> ChatApi::login(QString login, QString password, QString csrfToken,
                                       bool withCookieLine) {
    MultipartForm form;
    form.addPlain(QStringLiteral("login"), login)
        .addPlain(QStringLiteral("password"), password)
        .addPlain(QStringLiteral("csrf_token"), csrfToken);
    std::optional<QString> cookie;
    if (withCookieLine)
        cookie = state_.SessionId;
    co_return co_await client_.post(client_.config().apiUrl(path("login")), std::move(form),
                                    std::move(cookie), CookieScope::SignIn);
}

QCoro::Task<HttpResult> ChatApi::logout() {
    co_return co_await client_.post(client_.config().apiUrl(path("logout")), MultipartForm(),
                                    state_.SessionId);
}

QCoro::Task<QString> ChatApi::logoutOnSlot() {
    co_return co_await main_.PostOnSlot(client_.config().apiUrl(path("logout")), MultipartForm(),
                                        state_.SessionId);
}

QCoro::Task<QString> ChatApi::keepOnline() {
    co_return co_await main_.PostOnSlot(client_.config().apiUrl(path("keep-online")), csrfForm(),
                                        state_.SessionId);
}

QCoro::Task<QString> ChatApi::keepAway() {
    co_return co_await main_.PostOnSlot(client_.config().apiUrl(path("keep-away")), csrfForm(),
                                        state_.SessionId);
}

QCoro::Task<QString> ChatApi::update(QString usersmsgtime) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("usersmsgtime"), usersmsgtime);
    co_return co_await main_.PostOnSlot(client_.config().apiUrl(path("operator/update")), std::move(form),
                                        state_.SessionId);
}

QCoro::Task<QString> ChatApi::operatorTyping(qint32 userid, QString optyping) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("userid"), QString::number(userid))
        .addPlain(QStringLiteral("optyping"), optyping);
    co_return co_await main_.PostOnSlot(client_.config().apiUrl(path("operator-typing")), std::move(form),
                                        state_.SessionId);
}

QCoro::Task<QString> ChatApi::userStatus(qint32 userid) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("userid"), QString::number(userid));
    co_return co_await main_.PostOnSlot(client_.config().apiUrl(path("user/status")), std::move(form),
                                        state_.SessionId);
}

QCoro::Task<QString> ChatApi::userOpen(qint32 userid) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("userid"), QString::number(userid));
    co_return co_await second_.PostOnSlot(client_.config().apiUrl(path("user/open")), std::move(form),
                                          state_.SessionId);
}

QCoro::Task<HttpResult> ChatApi::operatorMessage(qint32 userid, QString msg) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("userid"), QString::number(userid)).addUtf8(QStringLiteral("msg"), msg);
    co_return co_await client_.post(client_.config().apiUrl(path("operator/message")), std::move(form),
                                    state_.SessionId);
}

QCoro::Task<HttpResult> ChatApi::userClose(qint32 userid) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("userid"), QString::number(userid));
    co_return co_await client_.post(client_.config().apiUrl(path("user/close")), std::move(form),
                                    state_.SessionId);
}

QCoro::Task<HttpResult> ChatApi::ban(qint32 address, QString days, QString comment) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("address"), QString::number(address))
        .addPlain(QStringLiteral("days"), days)
        .addUtf8(QStringLiteral("comment"), comment);
    co_return co_await client_.post(client_.config().apiUrl(path("ban")), std::move(form), state_.SessionId);
}

QCoro::Task<HttpResult> ChatApi::saveUserComment(qint32 userid, QString name, QString phone, QString email,
                                                 QString comment) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("userid"), QString::number(userid))
        .addUtf8(QStringLiteral("name"), name)
        .addUtf8(QStringLiteral("phone"), phone)
        .addUtf8(QStringLiteral("email"), email)
        .addUtf8(QStringLiteral("comment"), comment);
    // Carries the session cookie line like every other request that acts on a visitor.
    co_return co_await client_.post(client_.config().apiUrl(path("saveusercomment.php")), std::move(form),
                                    state_.SessionId);
}

QCoro::Task<HttpResult> ChatApi::deleteSite(qint32 siteid) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("siteid"), QString::number(siteid));
    co_return co_await client_.post(client_.config().apiUrl(path("deletesite.php")), std::move(form),
                                    state_.SessionId);
}

QCoro::Task<HttpResult> ChatApi::redirect(qint32 userid, qint32 opid) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("userid"), QString::number(userid))
        .addPlain(QStringLiteral("opid"), QString::number(opid));
    co_return co_await client_.post(client_.config().consoleUrl(path("user/redirect")), std::move(form),
                                    state_.SessionId);
}

QCoro::Task<HttpResult> ChatApi::download(QUrl url) {
    co_return co_await client_.get(url);
}

} // namespace velmora
