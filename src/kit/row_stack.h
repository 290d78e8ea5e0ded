#pragma once

#include "kit/controls.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace velmora {

// Rows of one height stacked from the top of a scroll box without gaps, each as wide as the box,
// the newest first. Adding or removing a row places the others again once, when control returns to
// the event loop (or when asked), so that a tick that adds thousands of rows lays them out once.
class RowStack : public QObject {
    Q_OBJECT
public:
    RowStack(ScrollBox *box, int rowHeight, QObject *parent = nullptr);

    // Puts `row`, a child of the box's content, above the others and shows it.
    void prepend(QWidget *row);
    // Takes `row` out of the stack (the caller destroys it).
    void remove(QWidget *row);
    // Takes every row out of the stack.
    void clear();
    // The rows from the top.
    QList<QWidget *> rows() const;
    int count() const { return int(oldestFirst_.size()); }
    // Places every row now.
    void relayout();
    // The part of the content the viewport shows, with a quarter viewport of margin above and below:
    // the rows a wheel step may bring into view.
    QRect nearView() const;
    // Whether `row` is on screen or a wheel step from it: the box is shown and the row near the view.
    bool inSight(const QWidget *row) const;

signals:
    // What is in sight may have changed: the rows were placed, the box scrolled, or its view resized
    // or shown.
    void sightChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();

    QPointer<QWidget> content_;  // the scroll box's content, watched for resizes
    QPointer<QWidget> viewport_; // the scroll box's viewport, watched for resizes and shows
    int rowHeight_;
    QList<QWidget *> oldestFirst_;
    bool scheduled_ = false;
};

} // namespace velmora
