#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace velmora {

// The SVG picture `name` (file name under :/icons without ".svg") rendered at `size`, or at its own
// size when `size` is empty. A missing picture gives a null pixmap.
QPixmap picture(const QString &name, QSize size = QSize());

// The application and tray icon: a green speech bubble with white lines.
QIcon applicationIcon();

} // namespace velmora
