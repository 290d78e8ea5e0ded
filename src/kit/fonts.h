#pragma once

#include <QFont>
#include <QString>

namespace velmora {

// Registers the metric-compatible Tahoma shipped with Wine; DejaVu Sans stands in when it is missing.
// Safe to call more than once. Returns the family that tahomaFont() uses.
QString registerFonts();

// The window font: Tahoma (or its stand-in) with a character height of `pixels`.
QFont tahomaFont(int pixels);
// Arial (Liberation Sans through fontconfig) with a character height of `pixels`.
QFont arialFont(int pixels, bool bold = false);
// Arial whose cell height (character height plus internal leading) is `cellPixels`.
QFont arialCellFont(int cellPixels);
// Arial in points (menus).
QFont arialPointFont(int points, bool bold = false);

} // namespace velmora
