#pragma once

#include <QPoint>
#include <QString>

namespace velmora {

// Columns of the operators grid for a client width: one per 130 px, at least one.
int gridColumns(int clientWidth);
// Top-left corner of the grid's k-th cell (0 first), in reading order, 130 px by 50 px apart with a
// margin of 10.
QPoint gridCellPlace(int k, int clientWidth);

} // namespace velmora
