#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;

namespace velmora {

// The SVG picture `name` (file name under :/icons without ".svg") rendered at `size` (its own size
// when empty) for a screen of device pixel ratio `ratio`: `size` * `ratio` pixels, carrying that
// ratio. A missing picture gives a null pixmap. A caption drawn in the picture is shown in the
// interface's language. Each picture is rendered once per size and ratio and then shared.
QPixmap picture(const QString &name, QSize size = QSize(), qreal ratio = 1.0);

// `label` shows the picture `name` at `size` (its own size when empty), drawn for the device pixel
// ratio of the screen the label is on, and drawn again when it comes to a screen of another ratio.
// An empty name clears the label.
void showPicture(QLabel *label, const QString &name, QSize size = QSize());

// The picture `name` as an icon, drawn from its source at whatever size and ratio it is painted;
// a null icon when the picture is missing.
QIcon pictureIcon(const QString &name);

// The application and tray icon: a green speech bubble with white lines.
QIcon applicationIcon();

} // namespace velmora
