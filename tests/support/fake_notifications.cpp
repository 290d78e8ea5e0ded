/*
 * Answers on the session bus as the desktop's notification daemon and keeps what it was asked for
 * the test to read. Construction only connects; clients reach the object once registerOnBus() has
 * succeeded, and their calls then arrive at the public slots. Notify and CloseNotification append
 * to the public lists, and the signals leave through the same exported object.
 */
#include "support/fake_notifications.h"

#include <QDBusConnectionInterface>

namespace velmora::test {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kConnectionName = QStringLiteral("fake-notifications");
constexpr uint kClosedByCall = 3;

} // namespace

FakeNotifications::FakeNotifications(QStringList capabilities)
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)),
      capabilities_(std::move(capabilities)) {}

FakeNotifications::~FakeNotifications() {
    bus_.unregisterObject(kPath);
    bus_.unregisterService(kService);
    // Frees the fixed connection name, so a later instance connects afresh instead of being handed
    // this connection.
    QDBusConnection::disconnectFromBus(kConnectionName);
}

bool FakeNotifications::registerOnBus() {
    // The object goes up before the name, so a client that sees the name appear finds the path
    // answering.
    return bus_.isConnected() &&
           bus_.registerObject(kPath, this,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           bus_.registerService(kService);
}

void FakeNotifications::invokeAction(uint id, const QString &key) {
    emit ActionInvoked(id, key);
}

QStringList FakeNotifications::GetCapabilities() {
    return capabilities_;
}

QString FakeNotifications::GetServerInformation(QString &vendor, QString &version, QString &specVersion) {
    vendor = QStringLiteral("Velmora tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

uint FakeNotifications::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                               const QString &summary, const QString &body, const QStringList &actions,
                               const QVariantMap &hints, int expireTimeout) {
    // Two new notifications get ids 1 and 2; a third call with replacesId 2 gets 2 back, leaves
    // lastId_ at 2 and is still recorded as an entry of its own.
    const uint id = replacesId != 0 ? replacesId : ++lastId_;
    notifications.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, id});
    return id;
}

void FakeNotifications::CloseNotification(uint id) {
    closeRequests.append(id);
    emit NotificationClosed(id, kClosedByCall);
}

} // namespace velmora::test
