#include "windows/transcript_rest.h"

#include "kit/transcript_view.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

// Starts `clock` when `running` and it is not yet, stops it when not.
void keep(QElapsedTimer &clock, bool running) {
    if (!running)
        clock.invalidate();
    else if (!clock.isValid())
        clock.start();
}

// How long until `clock` has run `delay`; none when it is not running.
std::optional<qint64> leftOf(const QElapsedTimer &clock, std::chrono::milliseconds delay) {
    if (!clock.isValid())
        return std::nullopt;
    return std::max<qint64>(0, delay.count() - clock.elapsed());
}

} // namespace

TranscriptRest::TranscriptRest(QWidget *window, TranscriptView *view, QObject *parent)
    : QObject(parent), window_(window), view_(view) {
    setObjectName(QStringLiteral("transcriptRest"));
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TranscriptRest::letGo);
    window_->installEventFilter(this);
    view_->installEventFilter(this);
    follow();
}

void TranscriptRest::setDelays(Delays delays) {
    delays_ = delays;
    follow();
}

bool TranscriptRest::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // After the event: a widget's visibility and state change around it.
        QMetaObject::invokeMethod(this, &TranscriptRest::follow, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TranscriptRest::follow() {
    const bool away = window_->isHidden() || window_->isMinimized();
    keep(awaySince_, away);
    keep(unseenSince_, away || !view_->isVisible());
    // A view left visible in a minimised window lost its page there: it is seen again now.
    if (!away && view_->isVisible() && !view_->hasPage())
        view_->page();

    std::optional<qint64> left;
    for (const std::optional<qint64> clock :
         {leftOf(awaySince_, delays_.windowAway), leftOf(unseenSince_, delays_.unseen)})
        if (clock)
            left = std::min(clock.value(), left.value_or(clock.value()));
    if (left && view_->hasPage())
        timer_.start(std::chrono::milliseconds(left.value()));
    else
        timer_.stop();
}

void TranscriptRest::letGo() {
    view_->releasePage();
}

} // namespace velmora
