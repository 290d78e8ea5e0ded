#include "kit/pictures.h"

#include <QPainter>
#include <QSvgRenderer>

// The resources live in a static library: their initialiser is kept only when it is referenced.
static void initVelmoraResources() {
    Q_INIT_RESOURCE(velmora);
}

namespace velmora {

QPixmap picture(const QString &name, QSize size) {
    static const bool initialised = (initVelmoraResources(), true);
    Q_UNUSED(initialised);
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!renderer.isValid())
        return {};
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return pixmap;
}

QIcon applicationIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(picture(QStringLiteral("app"), QSize(side, side)));
    return icon;
}

} // namespace velmora
