#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmora {

// Top-left corner of a visitor card of size `card` opened at `cursor` on the screen whose geometry
// is `screen` (in desktop coordinates): at the cursor, moved left so as not to run past the screen's
// right edge, and lifted to end 60 px above the screen's bottom when it would come lower.
QPoint visitorCardPlace(QPoint cursor, QSize card, const QRect &screen);

} // namespace velmora
