#pragma once

#include "sync/presence_source.h"

#include <QObject>

namespace velmora {

class DesktopIdle;

// How long the operator has left the desktop alone, for the presence step: the mouse cursor, or where
// the console cannot follow it outside its own windows (Wayland) the desktop's own idle monitor.
class IdleMonitor : public QObject, public PresenceSource {
    Q_OBJECT
public:
    explicit IdleMonitor(QObject *parent = nullptr);

    QPoint cursorPos() const override;
    std::optional<qint64> desktopIdleMs() override;

private:
    DesktopIdle *desktopIdle_ = nullptr; // only where the cursor is not global
};

} // namespace velmora
