#pragma once

// A desktop notifications service for the tests, on its own connection to the session bus (the
// private one tests/with-session gives): it records what it is asked and can play the operator's
// choice of an action.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace velmora::test {

class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0; // the id given back
    };

    // `capabilities`: what GetCapabilities answers.
    explicit FakeNotifications(QStringList capabilities = {QStringLiteral("actions"),
                                                           QStringLiteral("body")});
    ~FakeNotifications() override;

    // Takes the service name on the session bus; false when another holds it.
    bool registerOnBus();

    QList<Notification> notifications; // every Notify, in order
    QList<uint> closeRequests;         // every CloseNotification
    // The operator chose `key` on notification `id`.
    void invokeAction(uint id, const QString &key);

public slots:
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection bus_;
    QStringList capabilities_;
    uint lastId_ = 0;
};

} // namespace velmora::test
