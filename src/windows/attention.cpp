/*
 * Feeds the window's visibility, its minimized state and the application's active window to the
 * three-argument operatorLooking.
 */
#include "windows/attention.h"

#include "service/notification_policy.h"

#include <QApplication>
#include <QWidget>

namespace velmora {

bool operatorLooking(const QWidget &mainWindow) {
    return operatorLooking(mainWindow.isVisible(), mainWindow.isMinimized(), QApplication::activeWindow());
}

} // namespace velmora
