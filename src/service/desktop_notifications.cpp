/*
 * Speaks to the notifications service through asynchronous bus calls, so a caller learns the
 * outcome from its callback. notify() must know whether the server reads markup before post() can
 * build the body: while that is unknown it asks first and posts from the reply, afterwards it
 * posts directly. A failed post forgets the answer, so the next notification asks again. The
 * service's own signals are passed on with the ids they carry, unfiltered.
 */
#include "service/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace velmora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kServerDefaultExpiry = -1;

} // namespace

DesktopNotifications::DesktopNotifications(const QString &appName, const QString &appIcon, QObject *parent)
    : QObject(parent), appName_(appName), appIcon_(appIcon) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The slots are named as text, so a signature that no longer fits the signal's arguments shows
    // up at run time, not when compiling.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
}

void DesktopNotifications::notify(quint32 replacesId, const Content &content, Posted done) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // No session bus carries the service there: the caller's fallback speaks.
    Q_UNUSED(replacesId);
    Q_UNUSED(content);
    done(std::nullopt);
#else
    // Tests whether the answer is known, not what it is: a stored false also posts directly.
    if (bodyMarkup_) {
        post(replacesId, content, std::move(done));
        return;
    }
    // Whether the server reads markup in the body is asked once, before the first notification.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    // The watcher is a child of this object, so destroying the object ends the wait and drops
    // `done` uncalled.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, replacesId, content, done = std::move(done)](QDBusPendingCallWatcher *finished) mutable {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                if (reply.isError()) {
                    done(std::nullopt);
                    return;
                }
                bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
                post(replacesId, content, std::move(done));
            });
#endif
}

// Needs bodyMarkup_ to hold a value, since it is dereferenced below; both calls in notify() see to
// that.
void DesktopNotifications::post(quint32 replacesId, const Content &content, Posted done) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // For a markup server an ampersand goes out as its entity; a plain-text server would show that
    // entity literally.
    const QString body = *bodyMarkup_ ? content.body.toHtmlEscaped() : content.body;
    // The service expects these arguments in this order and with these types.
    call << appName_ << uint(replacesId) << appIcon_ << content.summary << body << content.actions
         << content.hints << kServerDefaultExpiry;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, done = std::move(done)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    bodyMarkup_.reset(); // another server may answer next time
                    done(std::nullopt);
                } else {
                    done(reply.value());
                }
            });
}

void DesktopNotifications::close(quint32 id) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << uint(id);
    QDBusConnection::sessionBus().asyncCall(call);
}

void DesktopNotifications::onActionInvoked(uint id, const QString &key) {
    emit actionInvoked(id, key);
}

void DesktopNotifications::onClosed(uint id, uint) {
    emit closed(id);
}

} // namespace velmora
