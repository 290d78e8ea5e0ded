/*
 * Keeps one panel per visitor and updates its parts in place. addRow builds the panel, files it in
 * rows_ under the visitor's id and puts it at the front of stack_; removal takes it out of both
 * before deleting it. The setters find a part by its index among the panel's children and return
 * early when the value is the one already set. A click on a row or on one of its parts leaves as
 * rowClicked.
 */
#include "ui/visitors_list.h"

#include "ui/click_filter.h"
#include "ui/fonts.h"
#include "ui/row_stack.h"

namespace velmora {

namespace {

// Dynamic properties on the image labels that remember the icon or avatar name last set, since the
// pixmap does not tell it.
const char *const IconProperty = "statusIcon";
const char *const AvatarProperty = "avatarName";
const QColor kTextColor(0x5B, 0x5F, 0x70);

// Labels 2 and 6 to 8 keep a fixed width; the others size themselves to their text.
int fixedWidth(int index) {
    switch (index) {
    case 2:
        return 185;
    case 6:
    case 7:
    case 8:
        return 25;
    default:
        return 0;
    }
}

QLabel *rowLabel(Panel *row, int index, const QString &text, QPoint pos) {
    QLabel *label =
        makeLabel(row, QStringLiteral("Label%1").arg(index), text, arialFont(12), kTextColor, pos);
    // A width of 0 means that the label keeps the size of its text.
    if (const int width = fixedWidth(index)) {
        label->resize(width, label->height());
        if (index >= 6)
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    return label;
}

} // namespace

VisitorsList::VisitorsList(ScrollBox *box, QObject *parent)
    : QObject(parent), box_(box), stack_(new RowStack(box, 34, this)), clicks_(new ClickFilter(this)) {
    connect(clicks_, &ClickFilter::clicked, this, [this](QWidget *widget) {
        // The clicked widget is either the row itself or a label inside it, whose parent is the
        // row.
        auto *row = qobject_cast<Panel *>(widget);
        if (!row)
            row = qobject_cast<Panel *>(widget->parentWidget());
        if (row)
            emit rowClicked(row);
    });
}

QLabel *VisitorsList::child(Panel *row, int index) {
    // Children are listed in creation order, so the index holds only while addRow creates the
    // parts in the order 0 to 8 and nothing is inserted before them.
    return qobject_cast<QLabel *>(row->children().at(index));
}

Panel *VisitorsList::addRow(const TUserSB &visitor, VisitorIcon icon) {
    // The shade follows the number of rows present at this moment: the first row is grey, the
    // second white.
    const QColor zebra = rows_.size() % 2 == 0 ? QColor(0xEE, 0xEE, 0xEE) : QColor(0xFF, 0xFF, 0xFF);
    auto *row = new Panel(box_->content(), QString(), zebra, Panel::Bevel::Raised);
    row->Tag = visitor.id;

    // The images take places 1 and 4 among the labels; setIcon and setAvatar count on that.
    rowLabel(row, 0, visitorDisplayName(visitor), QPoint(14, 8));
    makePicture(row, QStringLiteral("Image1"), QPixmap(), QRect(222, 6, 32, 32));
    rowLabel(row, 2, visitor.view, QPoint(300, 8));
    rowLabel(row, 3, visitor.onsitetime, QPoint(490, 8));
    QLabel *avatar = makePicture(row, QStringLiteral("Image4"), QPixmap(), QRect(615, 0, 32, 32));
    avatar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rowLabel(row, 5, visitor.opname, QPoint(655, 8));
    rowLabel(row, 6, visitor.dialogscnt, QPoint(768, 8));
    rowLabel(row, 7, visitor.pageviews, QPoint(799, 8));
    rowLabel(row, 8, visitor.visits, QPoint(832, 8));

    clicks_->watch(row);
    for (QObject *part : row->children())
        clicks_->watch(static_cast<QWidget *>(part));
    // Both look up children by index, so the parts must exist by now.
    setIcon(row, icon);
    setAvatar(row, visitor.opjpg);

    // The id must not be in use yet: a second insert would replace the entry, and the earlier
    // panel could no longer be found by id.
    rows_.insert(visitor.id, row);
    stack_->prepend(row);
    return row;
}

QList<Panel *> VisitorsList::rows() const {
    QList<Panel *> top;
    top.reserve(rows_.size());
    for (QWidget *row : stack_->rows())
        top.append(static_cast<Panel *>(row));
    return top;
}

void VisitorsList::relayout() {
    stack_->relayout();
}

void VisitorsList::removeRow(qint32 id) {
    // take gives null for an unknown id, so removing an absent visitor does nothing. The stack
    // lets go of the row before it is deleted and keeps no dangling pointer.
    if (Panel *row = rows_.take(id)) {
        stack_->remove(row);
        delete row;
    }
}

void VisitorsList::clear() {
    stack_->clear();
    qDeleteAll(rows_);
    rows_.clear();
}

void VisitorsList::setText(Panel *row, int index, const QString &text) {
    QLabel *label = child(row, index);
    if (label->text() == text)
        return;
    label->setText(text);
    // A fixed label takes only its height from the text; adjustSize would shrink it and spoil the
    // centring of the counts.
    if (const int width = fixedWidth(index))
        label->resize(width, label->sizeHint().height());
    else
        label->adjustSize();
}

void VisitorsList::setIcon(Panel *row, VisitorIcon icon) {
    QLabel *image = child(row, 1);
    const QVariant shown = image->property(IconProperty);
    // A new image has no property yet. Without the isValid test it would read as 0 and could pass
    // for an icon already shown.
    if (shown.isValid() && shown.toInt() == int(icon))
        return;
    image->setProperty(IconProperty, int(icon));
    image->setPixmap(icons_.value(icon));
}

void VisitorsList::setAvatar(Panel *row, const QString &opjpg) {
    QLabel *image = child(row, 4);
    const QVariant shown = image->property(AvatarProperty);
    if (shown.isValid() && shown.toString() == opjpg)
        return;
    // The name is noted when the picture is asked for, not when it arrives, so later calls with
    // the same name start no second load.
    image->setProperty(AvatarProperty, opjpg);
    if (opjpg.isEmpty())
        image->setPixmap(QPixmap());
    else if (avatarLoad_)
        avatarLoad_(opjpg, image);
}

} // namespace velmora
