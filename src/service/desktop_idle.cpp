/*
 * Keeps the last idle time a monitor on the session bus reported, with a clock started at that
 * moment, so idleMs() answers at once without a bus call. refresh() lets one question be open at a
 * time. The reply comes to the lambda in ask(), which stores it, restarts the clock and emits
 * idleRead(), or on failure steps from Mutter to ScreenSaver to None. No step leads back, so after
 * None refresh() does nothing.
 */
#include "service/desktop_idle.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace velmora {

DesktopIdle::DesktopIdle(QObject *parent) : QObject(parent) {}

std::optional<qint64> DesktopIdle::idleMs() const {
    if (!idle_)
        return std::nullopt;
    // An answer of 5000 ms read 300 ms after it came gives 5300; input made in between shows only
    // with the next answer.
    return *idle_ + since_.elapsed();
}

void DesktopIdle::refresh() {
    if (!asking_ && monitor_ != Monitor::None)
        ask(monitor_);
}

void DesktopIdle::ask(Monitor monitor) {
    QDBusMessage call =
        monitor == Monitor::Mutter
            ? QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                             QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                             QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                             QStringLiteral("GetIdletime"))
            : QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                             QStringLiteral("/org/freedesktop/ScreenSaver"),
                                             QStringLiteral("org.freedesktop.ScreenSaver"),
                                             QStringLiteral("GetSessionIdleTime"));
    asking_ = true;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, monitor](QDBusPendingCallWatcher *done) {
                done->deleteLater();
                asking_ = false;
                const QDBusMessage reply = done->reply();
                const QVariant value = reply.arguments().value(0);
                bool read = false;
                // Mutter answers in milliseconds, the screen saver service in seconds.
                const qint64 ms = monitor == Monitor::Mutter ? qint64(value.toULongLong(&read))
                                                             : qint64(value.toUInt(&read)) * 1000;
                if (reply.type() != QDBusMessage::ReplyMessage || !read) {
                    if (monitor == Monitor::Mutter) {
                        monitor_ = Monitor::ScreenSaver;
                        // asking_ was cleared above and is set again here, so the fallback is
                        // tried at once, not at the next refresh().
                        ask(monitor_);
                    } else {
                        monitor_ = Monitor::None;
                        // Left in place, the old answer would keep growing with since_ and look
                        // like an ever longer absence.
                        idle_.reset();
                    }
                    return;
                }
                idle_ = ms;
                since_.start();
                emit idleRead(ms);
            });
}

} // namespace velmora
