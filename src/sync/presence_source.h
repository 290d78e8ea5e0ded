#pragma once

#include <QPoint>

#include <optional>

namespace velmora {

// What the poll cycle reads of the operator's presence at each tick; the console's idle monitor
// answers.
class PresenceSource {
public:
    virtual ~PresenceSource() = default;

    // The mouse cursor's screen position.
    virtual QPoint cursorPos() const = 0;
    // Where the cursor position is not global (Wayland), how long the desktop has been idle, in
    // milliseconds, as its idle monitor says; none where the cursor tells it.
    virtual std::optional<qint64> desktopIdleMs() { return std::nullopt; }
};

} // namespace velmora
