#include "kit/pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

// The resources live in a static library: their initialiser is kept only when it is referenced.
static void initVelmoraResources() {
    Q_INIT_RESOURCE(velmora);
}

namespace velmora {

namespace {

// The captions drawn inside pictures (the text of their <text> elements), for the translation lookup.
[[maybe_unused]] constexpr const char *kPictureCaptions[] = {
    QT_TRANSLATE_NOOP("Pictures", "ВОЙТИ"),
    QT_TRANSLATE_NOOP("Pictures", "НАЧАТЬ ДИАЛОГ"),
    QT_TRANSLATE_NOOP("Pictures", "Ответить"),
    QT_TRANSLATE_NOOP("Pictures", "Игнорировать"),
};

// The SVG source of picture `name` with each caption in the interface's language. Untranslated, it
// is the file's bytes as they are.
QByteArray pictureSource(const QString &name) {
    static const bool initialised = (initVelmoraResources(), true);
    Q_UNUSED(initialised);
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray source = file.readAll();
    static const QRegularExpression caption(QStringLiteral("<text\\b[^>]*>([^<]+)</text>"));
    const QString svg = QString::fromUtf8(source);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : caption.globalMatch(svg)) {
        const QString shown = QCoreApplication::translate("Pictures", match.captured(1).toUtf8().constData());
        if (shown == match.captured(1))
            continue;
        result += QStringView(svg).sliced(copied, match.capturedStart(1) - copied);
        result += shown.toHtmlEscaped();
        copied = match.capturedEnd(1);
    }
    if (copied == 0)
        return source;
    result += QStringView(svg).sliced(copied);
    return result.toUtf8();
}

} // namespace

QPixmap picture(const QString &name, QSize size) {
    QSvgRenderer renderer(pictureSource(name));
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

QIcon pictureIcon(const QString &name, QSize size) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap = picture(name, size * scale);
        if (pixmap.isNull())
            return {};
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon applicationIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(picture(QStringLiteral("app"), QSize(side, side)));
    return icon;
}

} // namespace velmora
