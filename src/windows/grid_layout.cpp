/*
 * Places cells of a fixed-pitch grid by index, the column count following the client width.
 */
#include "windows/grid_layout.h"

#include <algorithm>

namespace velmora {

namespace {
constexpr int kPitchX = 130;
constexpr int kPitchY = 50;
constexpr int kMargin = 10;
} // namespace

int gridColumns(int clientWidth) {
    return std::max(1, clientWidth / kPitchX);
}

QPoint gridCellPlace(int k, int clientWidth) {
    const int columns = gridColumns(clientWidth);
    // Width 400 gives 3 columns, so k = 4 is row 1, column 1, at (140, 60).
    const int row = k / columns;
    const int column = k - row * columns;
    return QPoint(column * kPitchX + kMargin, row * kPitchY + kMargin);
}

} // namespace velmora
