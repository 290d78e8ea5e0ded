#pragma once

#include "model/records.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

namespace velmora {

// What the poll cycle reads from the screen at each tick. The main window implements it; what the
// cycle shows goes through the models and the cycle's own signals.
class PollView {
public:
    virtual ~PollView() = default;

    // The mouse cursor's screen position.
    virtual QPoint cursorPos() const = 0;
    // Where the cursor position is not global (Wayland), how long the desktop has been idle, in
    // milliseconds, as its idle monitor says; none where the cursor tells it.
    virtual std::optional<qint64> desktopIdleMs() { return std::nullopt; }
};

} // namespace velmora
