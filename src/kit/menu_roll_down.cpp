#include "kit/menu_roll_down.h"

#include <QEvent>
#include <QMenu>
#include <QVariantAnimation>

#include <algorithm>

namespace velmora {

MenuRollDown::MenuRollDown(QMenu *menu)
    : QObject(menu), menu_(menu), animation_(new QVariantAnimation(menu)) {
    setObjectName(QStringLiteral("rollDownFilter"));
    animation_->setObjectName(QStringLiteral("rollDown"));
    animation_->setDuration(kDurationMs);
    animation_->setEasingCurve(QEasingCurve::OutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { reveal(value.toInt()); });
    connect(animation_, &QVariantAnimation::finished, this, &MenuRollDown::finish);
    menu->installEventFilter(this);
}

bool MenuRollDown::eventFilter(QObject *watched, QEvent *event) {
    if (watched != menu_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        // Sent before the window is mapped: the menu appears with only its top line.
        if (animation_->state() == QAbstractAnimation::Stopped)
            ownMask_ = menu_->mask();
        animation_->stop();
        animation_->setStartValue(1);
        animation_->setEndValue(std::max(1, menu_->height()));
        reveal(1);
        animation_->start();
        break;
    case QEvent::Resize:
        if (animation_->state() == QAbstractAnimation::Running)
            animation_->setEndValue(std::max(1, menu_->height()));
        break;
    case QEvent::Hide:
        if (animation_->state() != QAbstractAnimation::Stopped) {
            animation_->stop();
            finish();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MenuRollDown::reveal(int height) {
    QRegion shown(0, 0, menu_->width(), std::max(1, height));
    if (!ownMask_.isEmpty())
        shown &= ownMask_;
    const QRegion revealed = shown - menu_->mask();
    menu_->setMask(shown);
    // A window paints only inside its mask, and a mask that grows is not painted again by itself:
    // the new band is drawn now, or the menu would show only when the roll is over.
    if (!revealed.isEmpty())
        menu_->update(revealed);
}

void MenuRollDown::finish() {
    if (ownMask_.isEmpty())
        menu_->clearMask();
    else
        menu_->setMask(ownMask_);
}

void rollDownOnOpen(QMenu *menu) {
    new MenuRollDown(menu);
}

} // namespace velmora
