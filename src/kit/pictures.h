#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace velmora {

// The SVG picture `name` (file name under :/icons without ".svg") rendered at `size`, or at its own
// size when `size` is empty. A missing picture gives a null pixmap. A caption drawn in the picture is
// shown in the interface's language.
QPixmap picture(const QString &name, QSize size = QSize());

// The picture `name` as an icon of `size`, sharp on screens of device pixel ratio 1 and 2; a null
// icon when the picture is missing.
QIcon pictureIcon(const QString &name, QSize size);

// The application and tray icon: a green speech bubble with white lines.
QIcon applicationIcon();

} // namespace velmora
