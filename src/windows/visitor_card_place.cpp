/*
 * Computes where the visitor card opens, from screen edges taken as origin plus size, one more
 * than QRect::right() and QRect::bottom() return.
 */
#include "windows/visitor_card_place.h"

#include <algorithm>

namespace velmora {

QPoint visitorCardPlace(QPoint cursor, QSize card, const QRect &screen) {
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    const int left = std::min(cursor.x(), right - card.width());
    const int top = cursor.y() + card.height() + 60 < bottom ? cursor.y() : bottom - card.height() - 60;
    return QPoint(left, top);
}

} // namespace velmora
