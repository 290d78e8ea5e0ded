#pragma once

class QWidget;

namespace velmora {

// Whether the operator is at the console with `mainWindow` (operatorLooking of its state): the one
// answer the reminders and the desktop notifications ask.
bool operatorLooking(const QWidget &mainWindow);

} // namespace velmora
