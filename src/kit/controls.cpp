/*
 * Builds the basic panels, click labels, scroll boxes and pictures from Qt widgets, together with
 * small helpers that adjust colours, text size and spacing. Colours go through each widget's own
 * palette, and a background also needs auto-fill, which setBackground turns on. ClickLabel carries
 * the press over to the release in one flag. ScrollBox lets Qt reserve the frame and then paints
 * its own look over it, while its content size follows from the children when fitContent() is
 * called.
 */
#include "kit/controls.h"

#include "kit/pictures.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velmora {

Panel::Panel(QWidget *parent, const QString &name, QColor color, Bevel bevel) : QFrame(parent) {
    setObjectName(name);
    setColor(color);
    setBevel(bevel);
}

void Panel::setColor(const QColor &color) {
    color_ = color;
    // An invalid colour only turns the fill off: the earlier colour stays in the palette,
    // unpainted, until a valid one replaces it.
    if (color.isValid())
        setBackground(this, color);
    else
        setAutoFillBackground(false);
}

void Panel::setBevel(Bevel bevel) {
    switch (bevel) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::Lowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case Bevel::Tiled:
        setFrameStyle(QFrame::Box | QFrame::Sunken);
        break;
    }
    // This is set for None too, where it has no effect: a frame without a shape has width 0.
    setLineWidth(1);
}

void ClickLabel::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
    if (pressed_ && clickOnPress_) {
        // Forgotten before the signal, so that the release which follows does not report a second
        // click.
        pressed_ = false;
        emit clicked();
    }
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event) {
    // Decided before pressed_ is reset; the signal waits until QLabel has handled the release too.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

ScrollBox::ScrollBox(QWidget *parent, const QString &name, const QColor &color)
    : QScrollArea(parent), color_(color) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    // The content fills the viewport but does not shrink below its minimum size, which is what
    // fitContent() sets to make the box scroll.
    setWidgetResizable(true);
    auto *inner = new QWidget;
    inner->setObjectName(name + QStringLiteral("Content"));
    setWidget(inner);
    setBackground(viewport(), color);
    setBackground(inner, color);
}

void ScrollBox::setFlatBevel(int width) {
    bevel_ = std::max(0, width);
    // The frame takes the bevel's width from the viewport and the scroll bars alike; its look is
    // painted over it below.
    if (bevel_ > 0) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(bevel_);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

bool ScrollBox::event(QEvent *event) {
    const bool done = QScrollArea::event(event);
    if (event->type() == QEvent::Paint && bevel_ > 0) {
        QPainter painter(this);
        const QRect edge = rect();
        QRegion ring(edge);
        // With a bevel of 2 in a 100 x 50 box, the inner 96 x 46 pixels are cut out, so the fill
        // cannot touch the area inside the frame.
        ring -= edge.adjusted(bevel_, bevel_, -bevel_, -bevel_);
        painter.setClipRegion(ring);
        painter.fillRect(edge, color_);
        painter.setPen(palette().color(QPalette::Dark));
        // A one-pixel pen draws the right and bottom lines one pixel past the rectangle, hence the
        // -1.
        painter.drawRect(edge.adjusted(0, 0, -1, -1));
    }
    return done;
}

void ScrollBox::fitContent() {
    QRect bounds;
    // isHidden() is true only for children hidden explicitly, so the size also comes out right
    // before the box is first shown.
    for (QObject *child : content()->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isHidden() && !w->isWindow())
            bounds |= w->geometry();
    // QRect's right() and bottom() are the last pixels inside: children reaching x 79 and y 49
    // need 80 x 50. With no children they are -1, which gives 0 x 0.
    content()->setMinimumSize(std::max(0, bounds.right() + 1), std::max(0, bounds.bottom() + 1));
}

QLabel *makePicture(QWidget *parent, const QString &name, const QString &picture, const QRect &rect) {
    auto *image = new QLabel(parent);
    image->setObjectName(name);
    image->setGeometry(rect);
    image->setAlignment(Qt::AlignCenter);
    if (!picture.isEmpty())
        showPicture(image, picture, rect.size());
    return image;
}

void setTextColor(QWidget *widget, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

void setBackground(QWidget *widget, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void keepRightOf(QWidget *widget, const QLabel *before, int gap) {
    // Where the label's letters end (not its box, which the layout lets the next caption touch).
    const QRect ink = before->fontMetrics().tightBoundingRect(before->text());
    // A label at x 10 with no margin, letters ending at column 49 and a gap of 4 gives 63: a
    // widget at 50 moves there, one at 70 stays.
    const int least = before->x() + before->contentsRect().left() + ink.right() + gap;
    if (widget->x() < least)
        widget->move(least, widget->y());
}

void setSizedText(QLabel *label, const QString &text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace velmora
