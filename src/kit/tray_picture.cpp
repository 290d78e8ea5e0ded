#include "kit/tray_picture.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace velmora {

namespace {

const QColor kBadgeColor(0xE5, 0x39, 0x35);

// Every pixel as its own grey, the transparency kept.
QImage greyed(QImage image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return image;
}

} // namespace

QString badgeText(int unread) {
    if (unread <= 0)
        return {};
    return unread > 9 ? QStringLiteral("9+") : QString::number(unread);
}

QPixmap trayPicture(const QPixmap &base, int unread, bool offline) {
    QImage image = base.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The badge is laid out in the picture's own pixels, whatever ratio it was drawn for.
    const qreal ratio = image.devicePixelRatio();
    image.setDevicePixelRatio(1.0);
    const QString text = badgeText(unread);
    if (!text.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const int side = image.height() * 5 / 8; // readable at tray sizes, the bubble still seen
        const int width = text.size() > 1 ? side * 3 / 2 : side;
        const QRectF badge(image.width() - width, image.height() - side, width, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBadgeColor);
        painter.drawRoundedRect(badge, side / 2.0, side / 2.0);
        QFont font;
        font.setBold(true);
        font.setPixelSize(std::max(1, side * 3 / 4));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    if (offline)
        image = greyed(image);
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

} // namespace velmora
