/*
 * Turns each chat operation into one HTTP request: it builds the form, picks the host and sends it
 * with the session id as cookie line. Requests leave directly through the client or through one of
 * two request slots, and the choice is made per operation here. Signing in has an order:
 * getCsrfToken empties the cookie jar and fetches a token, which the caller then passes to login.
 * Later forms take their token from the session instead.
 */
#include "service/chat_api.h"

namespace velmora {

namespace {

// Endpoints are given without a leading slash: "user/open" becomes "/api-chat/user/open".
QString path(const char *endpoint) {
    return QStringLiteral("/api-chat/") + QLatin1String(endpoint);
}

} // namespace

// The token is read anew for each form, so a request built after a new sign-in carries the new
// token.
MultipartForm ChatApi::csrfForm() const {
    MultipartForm form;
    form.addPlain(QStringLiteral("csrf_token"), session_.CsrfToken());
    return form;
}

MultipartForm ChatApi::userForm(qint32 userid) const {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("userid"), QString::number(userid));
    return form;
}

// The form is taken by value, so the coroutine owns it while it is suspended and no caller's
// object has to outlive the request.
QCoro::Task<PostResult> ChatApi::postDirect(const char *endpoint, MultipartForm form) {
    co_return co_await client_.post(client_.config().apiUrl(path(endpoint)), std::move(form),
                                    session_.SessionId());
}

QCoro::Task<PostResult> ChatApi::postOnSlot(RequestSlot &slot, const char *endpoint, MultipartForm form) {
    co_return co_await slot.PostOnSlot(client_.config().apiUrl(path(endpoint)), std::move(form),
                                       session_.SessionId());
}

QCoro::Task<PostResult> ChatApi::getCsrfToken() {
    // Must come before the request: the cookies its answer sets go into the fresh jar, and login,
    // in the same SignIn scope, sends them back.
    client_.resetSignInCookies();
    co_return co_await client_.get(client_.config().apiUrl(path("get-csrf-token")), CookieScope::SignIn);
}

// The token is a parameter because it comes from the getCsrfToken answer, not from the session
// that the other forms read.
QCoro::Task<PostResult> ChatApi::login(QString login, QString password, QString csrfToken,
                                       bool withCookieLine) {
    MultipartForm form;
    form.addPlain(QStringLiteral("login"), login)
        .addPlain(QStringLiteral("password"), password)
        .addPlain(QStringLiteral("csrf_token"), csrfToken);
    // Left unset, the jar supplies the cookies gathered during sign-in. Once set, ChatClient
    // writes the Cookie header from the session id alone and the jar's cookies are not sent.
    std::optional<QString> cookie;
    if (withCookieLine)
        cookie = session_.SessionId();
    co_return co_await client_.post(client_.config().apiUrl(path("login")), std::move(form),
                                    std::move(cookie), CookieScope::SignIn);
}

// The form is empty, without even a CSRF token: the session cookie line alone says who is leaving.
QCoro::Task<PostResult> ChatApi::logout() {
    co_return co_await postDirect("logout", MultipartForm());
}

QCoro::Task<PostResult> ChatApi::logoutOnSlot() {
    co_return co_await postOnSlot(main_, "logout", MultipartForm());
}

QCoro::Task<PostResult> ChatApi::keepOnline() {
    co_return co_await postOnSlot(main_, "keep-online", csrfForm());
}

QCoro::Task<PostResult> ChatApi::keepAway() {
    co_return co_await postOnSlot(main_, "keep-away", csrfForm());
}

QCoro::Task<PostResult> ChatApi::update(QString usersmsgtime) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("usersmsgtime"), usersmsgtime);
    co_return co_await postOnSlot(main_, "operator/update", std::move(form));
}

QCoro::Task<PostResult> ChatApi::operatorTyping(qint32 userid, QString optyping) {
    MultipartForm form = userForm(userid);
    form.addPlain(QStringLiteral("optyping"), optyping);
    co_return co_await postOnSlot(main_, "operator-typing", std::move(form));
}

QCoro::Task<PostResult> ChatApi::userStatus(qint32 userid) {
    co_return co_await postOnSlot(main_, "user/status", userForm(userid));
}

// The one call that uses the second slot, so opening a visitor does not occupy the main slot that
// status, typing and keep-online requests share.
QCoro::Task<PostResult> ChatApi::userOpen(qint32 userid) {
    co_return co_await postOnSlot(second_, "user/open", userForm(userid));
}

QCoro::Task<PostResult> ChatApi::operatorMessage(qint32 userid, QString msg) {
    MultipartForm form = userForm(userid);
    form.addUtf8(QStringLiteral("msg"), msg);
    // Sends directly, past both slots, just as postDirect would.
    co_return co_await client_.post(client_.config().apiUrl(path("operator/message")), std::move(form),
                                    session_.SessionId());
}

QCoro::Task<PostResult> ChatApi::userClose(qint32 userid) {
    co_return co_await postDirect("user/close", userForm(userid));
}

// Works on an address rather than a visitor, hence no userid. The address is written as a signed
// decimal, so one with its top bit set goes out negative: all 32 bits set gives "-1".
QCoro::Task<PostResult> ChatApi::ban(qint32 address, QString days, QString comment) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("address"), QString::number(address))
        .addPlain(QStringLiteral("days"), days)
        .addUtf8(QStringLiteral("comment"), comment);
    co_return co_await postDirect("ban", std::move(form));
}

// All four fields are added each time, empty ones included.
QCoro::Task<PostResult> ChatApi::saveUserComment(qint32 userid, QString name, QString phone, QString email,
                                                 QString comment) {
    MultipartForm form = userForm(userid);
    form.addUtf8(QStringLiteral("name"), name)
        .addUtf8(QStringLiteral("phone"), phone)
        .addUtf8(QStringLiteral("email"), email)
        .addUtf8(QStringLiteral("comment"), comment);
    // Carries the session cookie line like every other request that acts on a visitor.
    co_return co_await postDirect("saveusercomment.php", std::move(form));
}

QCoro::Task<PostResult> ChatApi::deleteSite(qint32 siteid) {
    MultipartForm form = csrfForm();
    form.addPlain(QStringLiteral("siteid"), QString::number(siteid));
    co_return co_await postDirect("deletesite.php", std::move(form));
}

QCoro::Task<PostResult> ChatApi::redirect(qint32 userid, qint32 opid) {
    MultipartForm form = userForm(userid);
    form.addPlain(QStringLiteral("opid"), QString::number(opid));
    // Goes to the console host, not the API host. postDirect builds its URL with apiUrl, so it
    // cannot be used here.
    co_return co_await client_.post(client_.config().consoleUrl(path("user/redirect")), std::move(form),
                                    session_.SessionId());
}

// CookieScope::None keeps the session and sign-in cookies from the host of `url` and stores none
// it sets. With maxBytes 1000, an answer announcing 1001 bytes is aborted at its headers and ends
// as MalformedAnswer, while one of exactly 1000 passes. A negative maxBytes means no limit.
QCoro::Task<PostResult> ChatApi::download(QUrl url, qint64 maxBytes) {
    co_return co_await client_.get(url, CookieScope::None, maxBytes);
}

} // namespace velmora
