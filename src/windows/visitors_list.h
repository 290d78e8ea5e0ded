#pragma once

#include "kit/controls.h"
#include "model/records.h"
#include "model/visitor_rules.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>

namespace velmora {

class ClickFilter;
class RowStack;

// The rows of the visitors list in a scroll box, newest first. A row is a 34-high panel whose Tag
// is the visitor's id and whose children are, by index: 0 name (or IP), 1 status icon, 2 page being
// viewed, 3 time on site, 4 the serving operator's avatar, 5 that operator's name, 6 conversations,
// 7 page views, 8 visits. Setting a row's content touches only what changed; a row out of view (or
// on a page not shown) takes a changed text, and sizes its label to it, when it comes near the view
// on screen (or its label is asked for through child()), so that a tick that changes every row sets
// and measures texts only for the rows one can see.
class VisitorsList : public QObject {
    Q_OBJECT
public:
    using AvatarLoad = std::function<void(const QString &name, QLabel *image)>;

    VisitorsList(ScrollBox *box, QObject *parent = nullptr);

    void setAvatarLoad(AvatarLoad load) { avatarLoad_ = std::move(load); }
    void setIcons(QHash<VisitorIcon, QString> icons, QSize size) {
        icons_ = std::move(icons);
        iconSize_ = size;
    }

    // Makes the row of `visitor` above the others; its colour follows the number of rows there.
    Panel *addRow(const TUserSB &visitor, VisitorIcon icon);
    // The row of visitor `id`, or null.
    Panel *row(qint32 id) const { return rows_.value(id); }
    // The rows from the top.
    QList<Panel *> rows() const;
    int rowCount() const { return int(rows_.size()); }
    // Places the rows now (they are placed anyway once control returns to the event loop).
    void relayout();
    void removeRow(qint32 id);
    void clear();

    // Row content; each setter leaves the widget alone when it already shows the value.
    void setText(Panel *row, int index, const QString &text);
    void setIcon(Panel *row, VisitorIcon icon);
    void setAvatar(Panel *row, const QString &opjpg);

    // The label `index` of `row`, showing the row's current text.
    static QLabel *child(Panel *row, int index);
    // The row's current text at `index`, whether or not its label shows it yet.
    static QString text(Panel *row, int index);

signals:
    void rowClicked(Panel *row); // the row or any of its children was clicked

private:
    class Row;
    static Row *rowOf(Panel *panel);
    // Sizes the labels still unsized in the rows near the view.
    void sizeRowsInView();

    ScrollBox *box_;
    RowStack *stack_;
    ClickFilter *clicks_;
    AvatarLoad avatarLoad_;
    QHash<VisitorIcon, QString> icons_; // the pictures' names
    QSize iconSize_;
    QHash<qint32, Panel *> rows_;
    QSet<Row *> unsized_; // rows with a label whose text changed while out of view, not yet shown or sized
};

} // namespace velmora
