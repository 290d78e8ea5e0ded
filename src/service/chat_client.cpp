#include "service/chat_client.h"

#include "service/session_cookie.h"

#include <QHttpMultiPart>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSslCertificate>

#include <qcoro/qcoronetworkreply.h>

namespace velmora {

namespace {

// The system's CAs plus the certificates of the optional CA file; TLS 1.2 or newer, peer verified.
QSslConfiguration makeSslConfiguration(const ServerConfig &config) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = QSslConfiguration::systemCaCertificates();
    if (!config.caFile.isEmpty())
        cas += QSslCertificate::fromPath(config.caFile, QSsl::Pem);
    ssl.setCaCertificates(cas);
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return ssl;
}

// The answer's header lines as received, "Name: value" joined by line feeds.
QString headerText(const QNetworkReply &reply) {
    QStringList lines;
    for (const auto &[name, value] : reply.rawHeaderPairs())
        lines.append(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromLatin1(value));
    return lines.join(u'\n');
}

} // namespace

ChatClient::ChatClient(ServerConfig config, QObject *parent)
    : QObject(parent), config_(std::move(config)), ssl_(makeSslConfiguration(config_)) {}

void ChatClient::setConfig(ServerConfig config) {
    config_ = std::move(config);
    ssl_ = makeSslConfiguration(config_);
}

void ChatClient::resetSignInCookies() {
    // The manager owns its jar and deletes the old one.
    manager_.setCookieJar(new QNetworkCookieJar(&manager_));
}

QNetworkRequest ChatClient::makeRequest(const QUrl &url, CookieScope scope) const {
    QNetworkRequest request(url);
    request.setTransferTimeout(config_.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setSslConfiguration(ssl_);
    if (scope == CookieScope::None) {
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    return request;
}

QCoro::Task<HttpResult> ChatClient::get(QUrl url, CookieScope scope) {
    QNetworkReply *reply = manager_.get(makeRequest(url, scope));
    co_return co_await finish(reply);
}

QCoro::Task<HttpResult> ChatClient::post(QUrl url, MultipartForm form, std::optional<QString> sessionId,
                                         CookieScope scope) {
    QNetworkRequest request = makeRequest(url, scope);
    if (sessionId) {
        // The session cookie line is the whole Cookie header: the jar must not replace it.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setRawHeader("Cookie", SessionCookieValue(*sessionId));
    }
    QHttpMultiPart *multi = form.toHttpMultiPart(nullptr);
    QNetworkReply *reply = manager_.post(request, multi);
    multi->setParent(reply); // the body lives as long as the reply that sends it
    co_return co_await finish(reply);
}

QCoro::Task<HttpResult> ChatClient::finish(QNetworkReply *reply) {
    co_await reply;
    HttpResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.isValid() ? status.toInt() : 0;
    result.rawHeaders = headerText(*reply);
    const bool statusOk = result.status >= 200 && result.status <= 299;
    if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else if (!statusOk) {
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
    } else {
        result.ok = true;
        result.body = reply->readAll();
    }
    reply->deleteLater();
    co_return result;
}

} // namespace velmora
