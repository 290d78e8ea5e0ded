#pragma once

#include "service/multipart_form.h"
#include "service/server_config.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace velmora {

// How one exchange ended.
struct HttpResult {
    bool ok = false;    // transport succeeded and the status is 200..299
    int status = 0;     // HTTP status, 0 when none arrived
    QByteArray body;    // the answer body (empty after any failure)
    QString rawHeaders; // the answer's header lines "Name: value", joined by "\n", in order
    QString error;      // what went wrong, for messages; empty on success
};

// Whether a request uses the shared cookie scope of the sign-in (token request and login).
enum class CookieScope { None, SignIn };

// The one network manager of the console and the settings every request shares: transfer time-out,
// no redirects, TLS 1.2 or newer verified against the system's CAs plus the optional CA file.
class ChatClient : public QObject {
    Q_OBJECT
public:
    explicit ChatClient(ServerConfig config, QObject *parent = nullptr);

    const ServerConfig &config() const { return config_; }
    void setConfig(ServerConfig config);
    QNetworkAccessManager &manager() { return manager_; }

    // Starts a new sign-in cookie scope: cookies set before are forgotten.
    void resetSignInCookies();

    // A GET; never throws, the result tells how it ended. An answer that says or turns out to be
    // longer than `maxBytes` (when not negative) is aborted and fails.
    QCoro::Task<HttpResult> get(QUrl url, CookieScope scope = CookieScope::None, qint64 maxBytes = -1);
    // A multipart POST with the given fields; `sessionId` set adds the session cookie line.
    QCoro::Task<HttpResult> post(QUrl url, MultipartForm form, std::optional<QString> sessionId,
                                 CookieScope scope = CookieScope::None);
    // Like post, but the network layer never sends it a second time: its body cannot be rewound, so
    // a connection lost before the answer fails the post instead of repeating it (a message must not
    // reach the visitor twice).
    QCoro::Task<HttpResult> postOnce(QUrl url, MultipartForm form, std::optional<QString> sessionId);

    QNetworkRequest makeRequest(const QUrl &url, CookieScope scope) const;

private:
    QNetworkRequest postRequest(const QUrl &url, const std::optional<QString> &sessionId,
                                CookieScope scope) const;
    QCoro::Task<HttpResult> finish(QNetworkReply *reply);
    ServerConfig config_;
    QSslConfiguration ssl_;
    QNetworkAccessManager manager_;
};

} // namespace velmora
