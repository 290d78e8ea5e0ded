#include "windows/idle_monitor.h"

#include "service/desktop_idle.h"

#include <QCursor>
#include <QGuiApplication>

namespace velmora {

IdleMonitor::IdleMonitor(QObject *parent) : QObject(parent) {
    // Under Wayland the cursor is known only over the console's own windows.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        desktopIdle_ = new DesktopIdle(this);
}

QPoint IdleMonitor::cursorPos() const {
    return QCursor::pos();
}

std::optional<qint64> IdleMonitor::desktopIdleMs() {
    if (!desktopIdle_)
        return std::nullopt;
    desktopIdle_->refresh();
    return desktopIdle_->idleMs();
}

} // namespace velmora
