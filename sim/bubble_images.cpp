#include "sim/bubble_images.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace chatsim {

namespace {

// 81 x 81, cut by the styles at 40 pixels from each edge: only the top corner on the tail's side shows
// more than the white of the borders. The tail fills that corner's lower part, in the bubble's colour.
QImage bubbleEdge(const QColor &bubble, bool tailLeft) {
    QImage image(81, 81, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tail;
    if (tailLeft) {
        tail.moveTo(40, 40);
        tail.lineTo(4, 40);
        tail.quadTo(30, 34, 40, 14);
    } else {
        tail.moveTo(41, 40);
        tail.lineTo(77, 40);
        tail.quadTo(51, 34, 41, 14);
    }
    tail.closeSubpath();
    painter.fillPath(tail, bubble);
    painter.end();
    return image;
}

} // namespace

QByteArray bubbleImagePng(const QString &name) {
    QImage image;
    if (name == QLatin1String("l2"))
        image = bubbleEdge(QColor(0x3D, 0xC7, 0x6F), true);
    else if (name == QLatin1String("l3"))
        image = bubbleEdge(QColor(0xED, 0xED, 0xED), false);
    else
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace chatsim
