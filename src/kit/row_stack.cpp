/*
 * Keeps rows in order of arrival and places them in reverse, so the newest is on top. Changes to
 * the rows and resizes of the content go through schedule(), which queues one relayout() however
 * many come before it runs. Layout, scrolling and viewport changes all end in sightChanged(),
 * after which inSight() gives fresh answers.
 */
#include "kit/row_stack.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace velmora {

RowStack::RowStack(ScrollBox *box, int rowHeight, QObject *parent)
    : QObject(parent), content_(box->content()), viewport_(box->viewport()), rowHeight_(rowHeight) {
    content_->installEventFilter(this);
    viewport_->installEventFilter(this);
    connect(box->verticalScrollBar(), &QScrollBar::valueChanged, this, &RowStack::sightChanged);
}

void RowStack::prepend(QWidget *row) {
    oldestFirst_.append(row);
    // A provisional place at the top: the row overlaps the older ones until the queued relayout
    // moves them down.
    row->setGeometry(0, 0, content_ ? content_->width() : 0, rowHeight_);
    row->show();
    schedule();
}

void RowStack::remove(QWidget *row) {
    if (oldestFirst_.removeOne(row))
        schedule();
}

void RowStack::clear() {
    oldestFirst_.clear();
    schedule();
}

QList<QWidget *> RowStack::rows() const {
    QList<QWidget *> top(oldestFirst_.crbegin(), oldestFirst_.crend());
    return top;
}

void RowStack::schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &RowStack::relayout, Qt::QueuedConnection);
}

void RowStack::relayout() {
    // Cleared first, so a change arriving during the layout queues another pass instead of being
    // dropped.
    scheduled_ = false;
    if (!content_)
        return;
    const int width = content_->width();
    const int n = count();
    for (int i = 0; i < n; ++i) {
        // The oldest row goes lowest: with 3 rows of 20 pixels, i = 0 gets y = 40 and i = 2 gets y
        // = 0.
        const QRect place(0, (n - 1 - i) * rowHeight_, width, rowHeight_);
        if (oldestFirst_[i]->geometry() != place)
            oldestFirst_[i]->setGeometry(place);
    }
    content_->setMinimumHeight(n * rowHeight_);
    emit sightChanged();
}

QRect RowStack::nearView() const {
    if (!content_ || !viewport_)
        return {};
    // Scrolling moves the content up, so its negated position is the view's top in row
    // coordinates: at y = -300 with a 400-pixel viewport, the result spans 200 to 800.
    const QRect shown(-content_->pos(), viewport_->size());
    // The margin spares a wheel step the work; a longer jump brings its rows up to date as it scrolls.
    const int margin = shown.height() / 4;
    return shown.adjusted(0, -margin, 0, margin);
}

bool RowStack::inSight(const QWidget *row) const {
    return viewport_ && viewport_->isVisible() && row->geometry().intersects(nearView());
}

bool RowStack::eventFilter(QObject *watched, QEvent *event) {
    if (watched == content_ && event->type() == QEvent::Resize)
        schedule();
    // The saved pointer, not the box's viewport(): events still come while the scroll box is destroyed.
    else if (watched == viewport_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        emit sightChanged();
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
