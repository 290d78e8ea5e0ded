/*
 * Lets the caret stop blinking after a quiet stretch by setting the application's cursor flash
 * time to 0, and restores the saved period on the next key, press, input-method or focus event.
 * One single-shot timer leads to rest(); the application-wide event filter wakes the caret and
 * restarts that timer.
 */
#include "kit/caret_rest.h"

#include <QApplication>
#include <QEvent>

namespace velmora {

CaretRest::CaretRest(std::chrono::milliseconds after, QObject *parent)
    : QObject(parent), flashTime_(QApplication::cursorFlashTime()) {
    // With blinking off at the start there is neither filter nor timer, so resting_ stays false
    // and the destructor restores nothing.
    if (flashTime_ <= 0)
        return;
    timer_.setSingleShot(true);
    timer_.setInterval(after);
    connect(&timer_, &QTimer::timeout, this, &CaretRest::rest);
    qApp->installEventFilter(this);
    timer_.start();
}

CaretRest::~CaretRest() {
    if (resting_)
        QApplication::setCursorFlashTime(flashTime_);
}

void CaretRest::rest() {
    resting_ = true;
    QApplication::setCursorFlashTime(0); // the text controls stop their blink timers and show the caret
}

bool CaretRest::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        if (resting_) {
            resting_ = false;
            QApplication::setCursorFlashTime(flashTime_);
        }
        timer_.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
