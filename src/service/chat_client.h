#pragma once

#include "service/multipart_form.h"
#include "service/post_result.h"
#include "service/server_config.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace velmora {

// Whether a request uses the shared cookie scope of the sign-in (token request and login).
enum class CookieScope { None, SignIn };

// The one network manager of the console and the settings every request shares: transfer time-out,
// no redirects, TLS 1.2 or newer verified against the system's CAs or those of the optional CA file.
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
    // longer than `maxBytes` (when not negative) is aborted and fails as a malformed answer.
    QCoro::Task<PostResult> get(QUrl url, CookieScope scope = CookieScope::None, qint64 maxBytes = -1);
    // A multipart POST with the given fields; `sessionId` set adds the session cookie line. The
    // network layer never sends it a second time: its body cannot be rewound, so a connection lost
    // before the answer fails the post instead of repeating it (no close, ban or message twice).
    QCoro::Task<PostResult> post(QUrl url, MultipartForm form, std::optional<QString> sessionId,
                                 CookieScope scope = CookieScope::None);

    QNetworkRequest makeRequest(const QUrl &url, CookieScope scope) const;

private:
    QNetworkRequest postRequest(const QUrl &url, const std::optional<QString> &sessionId,
                                CookieScope scope) const;
    // How `reply` ended; `tooLong` (when given) says whether it was aborted for its length.
    QCoro::Task<PostResult> finish(QNetworkReply *reply, std::shared_ptr<const bool> tooLong = {});
    ServerConfig config_;
    QSslConfiguration ssl_;
    QList<QSslCertificate> authorities_; // the CA file's certificates
    QNetworkAccessManager manager_;
};

} // namespace velmora
