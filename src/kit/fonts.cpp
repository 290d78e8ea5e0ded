/*
 * Chooses the fonts and sizes them in pixels, points or cell height. The Tahoma family is looked
 * up once and kept in a function-local static, so tahomaFont() can call registerFonts() each time
 * at little cost.
 */
#include "kit/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>

namespace velmora {

namespace {

QString &tahomaFamily() {
    static QString family;
    return family;
}

} // namespace

QString registerFonts() {
    QString &family = tahomaFamily();
    if (!family.isEmpty())
        return family;
    const QString dir = QStringLiteral("/usr/share/wine/fonts/");
    // Both files are registered, so that bold has its own face; the family name comes from the
    // first file that yields one.
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = dir + QLatin1String(file);
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        // A file that fails to load gives id -1 and an empty list, so the fallback below still
        // applies.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty())
            family = families.first();
    }
    if (family.isEmpty())
        family = QStringLiteral("DejaVu Sans");
    return family;
}

QFont tahomaFont(int pixels) {
    QFont font(registerFonts());
    font.setPixelSize(pixels);
    return font;
}

QFont arialFont(int pixels, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont arialCellFont(int cellPixels) {
    // The largest character height whose cell still fits.
    int pixels = cellPixels;
    // For a cell of 16 it tries 16, 15, 14 and so on until the font's height is at most 16,
    // stopping at 1 pixel at the latest.
    while (pixels > 1 && QFontMetrics(arialFont(pixels)).height() > cellPixels)
        --pixels;
    return arialFont(pixels);
}

QFont arialPointFont(int points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace velmora
