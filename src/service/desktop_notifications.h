#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace velmora {

// The desktop's notifications service on the session bus (org.freedesktop.Notifications): posts and
// withdraws notifications and tells which action the operator chose.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    // What one notification says; `body` is plain text, escaped here for a server that reads markup
    // in it.
    struct Content {
        QString summary;
        QString body;
        QStringList actions; // key, label, key, label, ...
        QVariantMap hints;
    };
    // The server's id of the notification posted, or none when no service took it.
    using Posted = std::function<void(std::optional<quint32>)>;

    // `appName` and `appIcon` go with every notification.
    DesktopNotifications(const QString &appName, const QString &appIcon, QObject *parent = nullptr);

    // Posts `content` in place of notification `replacesId` (0: a new one); `done` hears the answer
    // unless this object has gone first.
    void notify(quint32 replacesId, const Content &content, Posted done);
    // Withdraws notification `id`.
    void close(quint32 id);

signals:
    // The operator chose action `key` of notification `id`.
    void actionInvoked(quint32 id, const QString &key);
    // Notification `id` is gone (expired, dismissed, withdrawn).
    void closed(quint32 id);

private slots:
    void onActionInvoked(uint id, const QString &key);
    void onClosed(uint id, uint reason);

private:
    void post(quint32 replacesId, const Content &content, Posted done);

    QString appName_;
    QString appIcon_;
    std::optional<bool> bodyMarkup_; // the server reads markup in the body; unknown until asked
};

} // namespace velmora
