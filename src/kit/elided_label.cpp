/*
 * Cuts the text to the contents width anew at each paint, so a resized label needs no stored short
 * form.
 */
#include "kit/elided_label.h"

#include <QPainter>

namespace velmora {

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

} // namespace velmora
