#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

// Where the chat server lives and how requests to it are made.
struct ServerConfig {
    QString apiHost = QStringLiteral(VELMORA_API_HOST);         // every endpoint but the transfer
    QString consoleHost = QStringLiteral(VELMORA_CONSOLE_HOST); // the transfer and the default avatar
    QString webHost = QStringLiteral(VELMORA_WEB_HOST);         // the transcript's border images
    QString caFile;                // optional extra CA certificates (PEM) trusted besides the system's
    int transferTimeoutMs = 10000; // per request; only tests shorten it

    QUrl apiUrl(const QString &path) const { return QUrl(apiHost + path); }
    QUrl consoleUrl(const QString &path) const { return QUrl(consoleHost + path); }
    // The API host's root URL: scheme, host and a final "/".
    QString apiRoot() const { return apiHost.endsWith(u'/') ? apiHost : apiHost + u'/'; }
    // The default avatar, always on the console host.
    QString defaultAvatarUrl() const { return consoleHost + QStringLiteral("/files/avatar/3.jpg"); }
};

} // namespace velmora
