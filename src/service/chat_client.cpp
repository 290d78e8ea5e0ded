#include "service/chat_client.h"

#include "service/authority_check.h"
#include "service/session_cookie.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QUuid>

#include <cstring>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>

namespace velmora {

namespace {

// TLS 1.2 or newer, the peer verified against the system's CAs. They are looked up in the system's
// store as a handshake needs them: listing them in the configuration would keep all of them (about
// 2 MB) in memory for the whole day. The CA file's certificates are checked on the side (below).
QSslConfiguration makeSslConfiguration() {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return ssl;
}

QList<QSslCertificate> caFileAuthorities(const ServerConfig &config) {
    return config.caFile.isEmpty() ? QList<QSslCertificate>()
                                   : QSslCertificate::fromPath(config.caFile, QSsl::Pem);
}

// Errors that only say the chain does not lead to a CA of the system's store.
bool onlyAnUnknownIssuer(const QList<QSslError> &errors) {
    return !errors.isEmpty() && std::all_of(errors.cbegin(), errors.cend(), [](const QSslError &e) {
        switch (e.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
            return true;
        default:
            return false;
        }
    });
}

// The answer's header lines as received, "Name: value" joined by line feeds.
QString headerText(const QNetworkReply &reply) {
    QStringList lines;
    for (const auto &[name, value] : reply.rawHeaderPairs())
        lines.append(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromLatin1(value));
    return lines.join(u'\n');
}

// A request body that can be read once, front to back, and never rewound.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return bytes_.size() - read_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        if (read_ >= bytes_.size())
            return -1; // the end: nothing more will come
        const qint64 count = qMin(maxSize, bytes_.size() - read_);
        std::memcpy(data, bytes_.constData() + read_, size_t(count));
        read_ += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 read_ = 0;
};

// The sign-in's cookie scope. A cookie whose name or value holds a control character (a bare CR from a
// hostile answer, say) is refused: the jar would send it back verbatim in the Cookie header.
class SignInCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

protected:
    bool validateCookie(const QNetworkCookie &cookie, const QUrl &url) const override {
        const auto clean = [](const QByteArray &bytes) {
            return std::none_of(bytes.begin(), bytes.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
        };
        return clean(cookie.name()) && clean(cookie.value()) &&
               QNetworkCookieJar::validateCookie(cookie, url);
    }
};

// Every request goes over TLS: a URL of another scheme is never sent.
bool isHttps(const QUrl &url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

PostResult notHttps(const QUrl &url) {
    PostResult result;
    result.failure = FailureKind::Transport;
    result.error = QStringLiteral("not an https address: %1").arg(url.toString(QUrl::RemoveUserInfo));
    return result;
}

} // namespace

ChatClient::ChatClient(ServerConfig config, QObject *parent)
    : QObject(parent), config_(std::move(config)), ssl_(makeSslConfiguration()),
      authorities_(caFileAuthorities(config_)) {
    // A server whose chain leads to a CA of the CA file instead (a self-hosted server, the demo): the
    // chain is verified against those CAs alone, for the host asked, and only then let through.
    connect(&manager_, &QNetworkAccessManager::sslErrors, this,
            [this](QNetworkReply *reply, const QList<QSslError> &errors) {
                if (onlyAnUnknownIssuer(errors) &&
                    chainVerifiesAgainst(reply->sslConfiguration().peerCertificateChain(), authorities_,
                                         reply->url().host()))
                    reply->ignoreSslErrors(errors);
            });
}

void ChatClient::setConfig(ServerConfig config) {
    config_ = std::move(config);
    authorities_ = caFileAuthorities(config_);
}

void ChatClient::resetSignInCookies() {
    // The manager owns its jar and deletes the old one.
    manager_.setCookieJar(new SignInCookieJar(&manager_));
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

QCoro::Task<PostResult> ChatClient::get(QUrl url, CookieScope scope, qint64 maxBytes) {
    if (!isHttps(url))
        co_return notHttps(url);
    QNetworkReply *reply = manager_.get(makeRequest(url, scope));
    auto aborted = std::make_shared<bool>(false);
    if (maxBytes >= 0) {
        // Stopped as soon as it says, or shows, that it is too long: nothing past the cap is kept.
        const auto tooLong = [reply, maxBytes, aborted](qint64 received) {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (received > maxBytes || (length.isValid() && length.toLongLong() > maxBytes)) {
                *aborted = true;
                reply->abort();
            }
        };
        connect(reply, &QNetworkReply::metaDataChanged, reply, [tooLong] { tooLong(0); });
        connect(reply, &QNetworkReply::downloadProgress, reply,
                [tooLong](qint64 received, qint64) { tooLong(received); });
    }
    co_return co_await finish(reply, aborted);
}

QNetworkRequest ChatClient::postRequest(const QUrl &url, const std::optional<QString> &sessionId,
                                        CookieScope scope) const {
    QNetworkRequest request = makeRequest(url, scope);
    if (sessionId) {
        // The session cookie line is the whole Cookie header: the jar must not replace it.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setRawHeader("Cookie", sessionCookieValue(*sessionId));
    }
    return request;
}

QCoro::Task<PostResult> ChatClient::post(QUrl url, MultipartForm form, std::optional<QString> sessionId,
                                         CookieScope scope) {
    if (!isHttps(url))
        co_return notHttps(url);
    // Qt repeats a post whose connection closed before any answer, once it has rewound the body. This
    // body cannot be rewound, and it is not copied into a buffer first (its length is known), so a
    // repeat fails with ContentReSendError instead: the server never acts on one post twice.
    QNetworkRequest request = postRequest(url, sessionId, scope);
    const QByteArray boundary = "boundary_.oOo._" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray body = form.body(boundary);
    request.setHeader(QNetworkRequest::ContentTypeHeader, MultipartForm::contentType(boundary));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setRawHeader("MIME-Version", "1.0");
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OneShotBody(body);
    QNetworkReply *reply = manager_.post(request, device);
    device->setParent(reply); // the body lives as long as the reply that sends it
    co_return co_await finish(reply);
}

QCoro::Task<PostResult> ChatClient::finish(QNetworkReply *reply, std::shared_ptr<const bool> tooLong) {
    co_await reply;
    PostResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.isValid() ? status.toInt() : 0;
    result.rawHeaders = headerText(*reply);
    const bool statusOk = result.status >= 200 && result.status <= 299;
    const QNetworkReply::NetworkError error = reply->error();
    if (tooLong && *tooLong) {
        result.failure = FailureKind::MalformedAnswer;
        result.error = QStringLiteral("the answer is longer than allowed");
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // Nothing else cancels a request: it ran out of its transfer time-out.
        result.failure = FailureKind::TimeOut;
        result.error = reply->errorString();
    } else if (result.status != 0 && !statusOk) {
        result.failure = FailureKind::HttpStatus;
        result.error = error != QNetworkReply::NoError ? reply->errorString()
                                                       : QStringLiteral("HTTP status %1").arg(result.status);
    } else if (error != QNetworkReply::NoError || !statusOk) {
        // No answer, or one cut short.
        result.failure = FailureKind::Transport;
        result.error = error != QNetworkReply::NoError ? reply->errorString() : QStringLiteral("no answer");
    } else {
        result.body = reply->readAll();
    }
    reply->deleteLater();
    co_return result;
}

} // namespace velmora
