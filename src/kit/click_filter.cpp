/*
 * Watches widgets through an event filter and reports a left-button release inside a widget's
 * rectangle as a click on it, while other buttons and events pass through.
 */
#include "kit/click_filter.h"

#include <QMouseEvent>
#include <QWidget>

namespace velmora {

void ClickFilter::watch(QWidget *widget) {
    widget->installEventFilter(this);
}

bool ClickFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    // A release dragged off the widget is still consumed below, but reports nothing.
    if (event->type() == QEvent::MouseButtonRelease && widget->rect().contains(mouse->position().toPoint()))
        emit clicked(widget);
    return true;
}

} // namespace velmora
