#include "windows/visitors_list.h"

#include "kit/accessible.h"
#include "kit/click_filter.h"
#include "kit/fonts.h"
#include "kit/pictures.h"
#include "kit/row_stack.h"
#include "windows/avatar_loader.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>
#include <utility>

namespace velmora {

// A row with its labels at hand and what its pictures show. A reader hears the visitor, the page
// viewed, the time on the site and the serving operator, as they are when it asks.
class VisitorsList::Row : public Panel, public SpokenName {
public:
    using Panel::Panel;

    QString spokenName() const override {
        auto *self = const_cast<Row *>(this);
        const auto caption = [](const char *heading) {
            return QCoreApplication::translate("velmora::VisitorsPage", heading);
        };
        QStringList parts{VisitorsList::text(self, 0)};
        const struct {
            int index;
            QString heading;
        } columns[] = {{2, caption("Просматривает")}, {3, caption("На сайте")}, {5, caption("Оператор")}};
        for (const auto &column : columns)
            if (const QString value = VisitorsList::text(self, column.index); !value.isEmpty())
                parts.append(column.heading + QStringLiteral(": ") + value);
        return parts.join(QStringLiteral(", "));
    }

    QLabel *labels[9] = {};
    std::optional<VisitorIcon> icon;
    std::optional<QString> avatar;
    // Each label's newest text, given to the label or (its bit in `stale`) not yet, the row being out
    // of view. Comparing a new text with it spares a tick's look into every label of every row.
    QString texts[9];
    quint16 stale = 0;   // one bit per label with a pending text
    quint16 unsized = 0; // one bit per label whose size does not follow its text yet

    // Gives the labels their pending texts; their sizes follow when the row comes into view.
    void applyPending() {
        for (int index = 0; stale; ++index) {
            if (stale & (1u << index)) {
                labels[index]->setText(texts[index]);
                stale &= quint16(~(1u << index));
                unsized |= quint16(1u << index);
            }
        }
    }
};

namespace {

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

// Sizes a label to its text as the row's layout wants it. The size is a fixed one, which spares the
// row a posted layout request for every new text.
void sizeLabel(QLabel *label, int index) {
    const int width = fixedWidth(index);
    // A label of fixed width needs only its height, and one line of Latin-1 text in the row's font is
    // always as high: measured once, not laid out again for every new text.
    const QString text = label->text();
    if (width && !text.isEmpty() &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100 && c != u'\n'; })) {
        static int lineHeight[9] = {};
        if (!lineHeight[index])
            lineHeight[index] = label->sizeHint().height();
        label->setFixedSize(width, lineHeight[index]);
        return;
    }
    const QSize hint = label->sizeHint();
    label->setFixedSize(width ? width : hint.width(), hint.height());
}

// The labels take the row's font and colour: one palette and one font for a row, not one each.
QLabel *rowLabel(Panel *row, int index, const QString &text, QPoint pos) {
    auto *label = new QLabel(row);
    label->setObjectName(QStringLiteral("Label%1").arg(index));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->move(pos);
    label->adjustSize();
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
    focusRowsOf(box);
    connect(stack_, &RowStack::sightChanged, this, &VisitorsList::sizeRowsInView);
    connect(clicks_, &ClickFilter::clicked, this, [this](QWidget *widget) {
        auto *row = qobject_cast<Panel *>(widget);
        if (!row)
            row = qobject_cast<Panel *>(widget->parentWidget());
        if (row)
            emit rowClicked(row);
    });
}

QLabel *VisitorsList::child(Panel *row, int index) {
    rowOf(row)->applyPending();
    return qobject_cast<QLabel *>(row->children().at(index));
}

QString VisitorsList::text(Panel *panel, int index) {
    const Row *row = rowOf(panel);
    return row->texts[index];
}

VisitorsList::Row *VisitorsList::rowOf(Panel *panel) {
    return static_cast<Row *>(panel); // every row is made by addRow
}

void VisitorsList::sizeRowsInView() {
    for (auto it = unsized_.begin(); it != unsized_.end();) {
        Row *row = *it;
        if (!stack_->inSight(row)) {
            ++it;
            continue;
        }
        row->applyPending();
        for (int index = 0; index < 9; ++index) {
            if (row->unsized & (1u << index))
                sizeLabel(row->labels[index], index);
        }
        row->unsized = 0;
        it = unsized_.erase(it);
    }
}

Panel *VisitorsList::addRow(const TUserSB &visitor, VisitorIcon icon) {
    const QColor zebra = rows_.size() % 2 == 0 ? QColor(0xEE, 0xEE, 0xEE) : QColor(0xFF, 0xFF, 0xFF);
    auto *row = new Row(box_->content(), QString(), zebra, Panel::Bevel::Raised);
    row->Tag = visitor.id;
    row->setFont(arialFont(12));
    setTextColor(row, kTextColor);

    rowLabel(row, 0, visitorDisplayName(visitor), QPoint(14, 8));
    // The status icon is drawn from the top-left of its place, under the column's heading icon.
    makePicture(row, QStringLiteral("Image1"), QString(), QRect(222, 6, 32, 32))
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rowLabel(row, 2, visitor.view, QPoint(300, 8));
    rowLabel(row, 3, visitor.onsitetime, QPoint(490, 8));
    QLabel *avatar = makePicture(row, QStringLiteral("Image4"), QString(), QRect(615, 0, 32, 32));
    avatar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rowLabel(row, 5, visitor.opname, QPoint(655, 8));
    rowLabel(row, 6, visitor.dialogscnt, QPoint(768, 8));
    rowLabel(row, 7, visitor.pageviews, QPoint(799, 8));
    rowLabel(row, 8, visitor.visits, QPoint(832, 8));
    for (int index = 0; index < 9; ++index) {
        row->labels[index] = child(row, index);
        row->texts[index] = row->labels[index]->text();
        if (index != 1 && index != 4)
            row->labels[index]->setFixedSize(row->labels[index]->size());
    }

    clicks_->watch(row);
    for (QObject *part : row->children())
        clicks_->watch(static_cast<QWidget *>(part));
    makeControl(row, ControlRole::ListItem);
    setIcon(row, icon);
    setAvatar(row, visitor.opjpg);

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
    if (Panel *row = rows_.take(id)) {
        unsized_.remove(rowOf(row));
        stack_->remove(row);
        delete row;
    }
}

void VisitorsList::clear() {
    stack_->clear();
    unsized_.clear();
    qDeleteAll(rows_);
    rows_.clear();
}

void VisitorsList::setText(Panel *panel, int index, const QString &text) {
    Row *row = rowOf(panel);
    if (row->texts[index] == text)
        return;
    row->texts[index] = text;
    const quint16 bit = quint16(1u << index);
    if (stack_->inSight(row)) {
        row->stale &= quint16(~bit);
        QLabel *label = row->labels[index];
        label->setText(text);
        sizeLabel(label, index);
        return;
    }
    // A row out of view (or on a page not shown) keeps the text until it is seen: setting and
    // measuring texts is the dear part of a tick that changes every visitor, and a text may change
    // again before anyone sees it.
    row->stale |= bit;
    unsized_.insert(row);
}

void VisitorsList::setIcon(Panel *panel, VisitorIcon icon) {
    Row *row = rowOf(panel);
    if (row->icon == icon)
        return;
    row->icon = icon;
    showPicture(row->labels[1], icons_.value(icon), iconSize_);
}

void VisitorsList::setAvatar(Panel *panel, const QString &opjpg) {
    Row *row = rowOf(panel);
    QLabel *image = row->labels[4];
    if (row->avatar == opjpg) {
        // A picture still empty failed to download (or is on its way): ask for it again.
        if (!opjpg.isEmpty() && image->pixmap().isNull() && avatarLoad_)
            avatarLoad_(opjpg, image);
        return;
    }
    row->avatar = opjpg;
    if (opjpg.isEmpty())
        clearPicture(image);
    else if (avatarLoad_)
        avatarLoad_(opjpg, image);
}

} // namespace velmora
