#include "windows/dialogs_column.h"

#include "kit/accessible.h"
#include "kit/click_filter.h"
#include "kit/elided_label.h"
#include "kit/fonts.h"
#include "kit/row_stack.h"
#include "model/conversation_entry.h"

#include <QResizeEvent>

#include <algorithm>

namespace velmora {

namespace {

const QColor kShown(0xFF, 0xFF, 0xFF);
const QColor kOther(0xEE, 0xEE, 0xEE);
const QColor kLabelColor(0x5B, 0x5F, 0x6F);
constexpr int kMarkWidth = 15;
constexpr int kTextGap = 4; // between a name or e-mail cut short and what stands right of it
const QColor kWaitColor(0x80, 0x80, 0x80);
const QColor kOverdueColor(0xFF, 0x00, 0x00);

void placeMarks(Panel *row);

// A conversation row: its marks follow its width. A reader hears the name, the e-mail, the site, the
// unread count and the wait as the row shows them when it asks.
class DialogRow : public Panel, public SpokenName {
public:
    using Panel::Panel;

    QString site; // the site the visitor came to
    // How long the visitor has waited, once shown: the label (child 4), the newest text and colour.
    // A newest text not given to the label yet waits for the row to come into sight (or the label to
    // be asked for); it is always as long as the label's text.
    QLabel *wait = nullptr;
    QString waitText;
    bool waitPending = false;
    bool overdue = false;

    QString spokenName() const override {
        auto *self = const_cast<DialogRow *>(this);
        QStringList parts;
        for (const QString &part :
             {DialogsColumn::nameLabel(self)->text(), DialogsColumn::emailLabel(self)->text(), site})
            if (!part.isEmpty())
                parts.append(part);
        if (const QString unread = DialogsColumn::unreadLabel(self)->text(); !unread.isEmpty())
            parts.append(DialogsColumn::tr("непрочитанных: %1").arg(unread));
        if (QLabel *wait = DialogsColumn::waitLabel(self);
            wait && !wait->isHidden() && !wait->text().isEmpty())
            parts.append(DialogsColumn::tr("ждёт ответа %1").arg(wait->text()));
        return parts.join(QStringLiteral(", "));
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        Panel::resizeEvent(event);
        placeMarks(this);
    }
};

// The wait label as it stands, without the text its row keeps for it.
QLabel *waitLabelOf(Panel *row) {
    return static_cast<DialogRow *>(row)->wait; // every row is made by makeRow
}

// The name and the e-mail are as wide as their texts, but end `kTextGap` before what stands right of
// them on their line (the count beside both lines, the wait on the e-mail's), cut short with an
// ellipsis where they would reach it.
void fitTexts(Panel *row) {
    int nameRight = DialogsColumn::unreadLabel(row)->x() - kTextGap;
    int emailRight = nameRight;
    if (QLabel *wait = waitLabelOf(row); wait && wait->isVisibleTo(row))
        emailRight = std::min(emailRight, wait->x() - kTextGap);
    for (auto [label, right] : {std::pair{DialogsColumn::nameLabel(row), nameRight},
                                std::pair{DialogsColumn::emailLabel(row), emailRight}}) {
        const QSize whole = label->sizeHint();
        label->resize(std::clamp(right - label->x(), 0, whole.width()), whole.height());
    }
}

// Places the close mark and the unread count at the row's right edge, full height: the "x" is
// the rightmost, 15 px wide; the count stands just left of it, 15 px wide or as wide as its text,
// growing leftwards.
void placeMarks(Panel *row) {
    if (row->children().size() < 4)
        return;
    const QRect inner = row->contentsRect();
    const QRect mark(inner.right() + 1 - kMarkWidth, inner.top(), kMarkWidth, inner.height());
    DialogsColumn::closeLabel(row)->setGeometry(mark);
    QLabel *unread = DialogsColumn::unreadLabel(row);
    const int width = std::max(kMarkWidth, unread->sizeHint().width());
    unread->setGeometry(mark.left() - width, inner.top(), width, inner.height());
    // The wait stands left of the count, on the e-mail's line.
    // Its size is fixed, so that the text set every second asks no layout pass of the row (an event
    // posted and the event loop woken for each waiting row, in view or not).
    if (QLabel *wait = waitLabelOf(row)) {
        const QSize size = wait->sizeHint();
        wait->setFixedSize(size);
        wait->move(mark.left() - width - 2 - size.width(), inner.top() + 22);
    }
    fitTexts(row);
}

void setTextIfChanged(Panel *row, QLabel *label, const QString &text) {
    if (label->text() == text)
        return;
    label->setText(text);
    fitTexts(row);
}

void setUnread(Panel *row, const QString &text) {
    QLabel *unread = DialogsColumn::unreadLabel(row);
    if (unread->text() == text)
        return;
    unread->setText(text);
    placeMarks(row);
}

} // namespace

DialogsColumn::DialogsColumn(const ConversationsModel &model, ScrollBox *box, QObject *parent)
    : QObject(parent), model_(model), box_(box), stack_(new RowStack(box, 41, this)),
      clicks_(new ClickFilter(this)) {
    focusRowsOf(box);
    connect(&model, &ConversationsModel::added, this, [this](qint32 id) {
        if (const TUserDialog *entry = model_.find(id))
            makeRow(id, entry->newmsgcnt.whole(), dialogDisplayName(*entry), entry->email);
    });
    connect(&model, &ConversationsModel::rowChanged, this, &DialogsColumn::showLabels);
    connect(&model, &ConversationsModel::unreadChanged, this, [this](qint32 id) {
        const TUserDialog *entry = model_.find(id);
        if (Panel *row = rows_.value(id); row && entry)
            setUnread(row, entry->newmsgcnt.whole());
    });
    connect(&model, &ConversationsModel::removed, this, &DialogsColumn::removeDialogRow);
    connect(stack_, &RowStack::sightChanged, this, &DialogsColumn::showWaitsInSight);
    connect(&model, &ConversationsModel::shownChanged, this, &DialogsColumn::paintRows);
    connect(clicks_, &ClickFilter::clicked, this, [this](QWidget *widget) {
        auto *row = qobject_cast<Panel *>(widget);
        if (!row)
            row = qobject_cast<Panel *>(widget->parentWidget());
        if (!row)
            return;
        if (widget == closeLabel(row))
            emit Label24Click(row->Tag);
        else
            emit Panel14Click(row->Tag);
    });
}

QLabel *DialogsColumn::unreadLabel(Panel *row) {
    return qobject_cast<QLabel *>(row->children().at(0));
}

QLabel *DialogsColumn::nameLabel(Panel *row) {
    return qobject_cast<QLabel *>(row->children().at(1));
}

QLabel *DialogsColumn::emailLabel(Panel *row) {
    return qobject_cast<QLabel *>(row->children().at(2));
}

QLabel *DialogsColumn::closeLabel(Panel *row) {
    return qobject_cast<QLabel *>(row->children().at(3));
}

namespace {

// Gives the row's wait label the text kept for it.
void applyPendingWait(Panel *panel) {
    auto *row = static_cast<DialogRow *>(panel); // every row is made by makeRow
    if (row->waitPending) {
        row->waitPending = false;
        row->wait->setText(row->waitText);
    }
}

} // namespace

QLabel *DialogsColumn::waitLabel(Panel *row) {
    applyPendingWait(row);
    return waitLabelOf(row);
}

void DialogsColumn::showWaitsInSight() {
    for (auto it = pendingWaits_.begin(); it != pendingWaits_.end();) {
        if (stack_->inSight(*it)) {
            applyPendingWait(*it);
            it = pendingWaits_.erase(it);
        } else {
            ++it;
        }
    }
}

void DialogsColumn::showWait(qint32 id, const QString &text, bool overdue) {
    auto *row = static_cast<DialogRow *>(rows_.value(id));
    if (!row)
        return;
    if (!row->wait) {
        if (text.isEmpty())
            return;
        row->wait = makeLabel(row, QStringLiteral("Wait"), text, arialFont(11), kWaitColor);
        row->wait->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // It fills its box with the row's colour itself, so that the text set every second repaints
        // the label alone, not the row under it.
        row->wait->setAutoFillBackground(true);
        row->waitText = text;
        clicks_->watch(row->wait);
    }
    QLabel *wait = row->wait;
    // The wait ticks every second for every waiting row: what the row keeps is compared, not the
    // label's own text and palette, only what changed is set, and the marks are placed again only
    // when the wait's length or visibility changed (its digits are all of one width).
    const bool shown = !text.isEmpty();
    const bool placed = row->waitText.size() == text.size() && wait->isVisibleTo(row) == shown;
    if (row->waitText != text || row->waitPending) {
        row->waitText = text;
        if (placed && shown && !stack_->inSight(row)) {
            // Nobody sees this second's wait: the label takes the newest when its row comes into sight.
            row->waitPending = true;
            pendingWaits_.insert(row);
        } else {
            row->waitPending = false;
            pendingWaits_.remove(row);
            wait->setText(text);
        }
    }
    if (row->overdue != overdue) {
        row->overdue = overdue;
        setTextColor(wait, overdue ? kOverdueColor : kWaitColor);
    }
    if (wait->isVisibleTo(row) != shown)
        wait->setVisible(shown);
    if (!placed)
        placeMarks(row);
}

Panel *DialogsColumn::makeRow(qint32 id, const QString &newmsgcnt, const QString &name,
                              const QString &email) {
    auto *row = new DialogRow(box_->content(), QString(), kOther, Panel::Bevel::Raised);
    row->Tag = id;
    if (const TUserDialog *entry = model_.find(id))
        row->site = entry->urlto;

    QLabel *unread =
        makeLabel(row, QStringLiteral("Unread"), newmsgcnt, arialFont(12, true), QColor(0xFF, 0, 0));
    unread->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    makeLabel<ElidedLabel>(row, QStringLiteral("Name"), name, arialFont(13), kLabelColor, QPoint(8, 6));
    makeLabel<ElidedLabel>(row, QStringLiteral("Email"), email, arialFont(13), kLabelColor, QPoint(7, 23));
    QLabel *close = makeLabel(row, QStringLiteral("Close"), QStringLiteral("x"), tahomaFont(11));
    close->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBackground(close, QColor(0x99, 0x9C, 0xA6));
    makeControl(row, ControlRole::ListItem);
    makeControl(close, ControlRole::Button, tr("Закрыть диалог"), false);

    placeMarks(row);

    clicks_->watch(row);
    for (QObject *part : row->children())
        clicks_->watch(static_cast<QWidget *>(part));
    rows_.insert(id, row);
    stack_->prepend(row);
    return row;
}

void DialogsColumn::showLabels(qint32 id) {
    Panel *row = rows_.value(id);
    const TUserDialog *entry = model_.find(id);
    if (!row || !entry)
        return;
    setTextIfChanged(row, nameLabel(row), dialogDisplayName(*entry));
    setTextIfChanged(row, emailLabel(row), entry->email);
    static_cast<DialogRow *>(row)->site = entry->urlto;
    setUnread(row, entry->newmsgcnt.whole());
}

void DialogsColumn::paintRows() {
    for (Panel *row : std::as_const(rows_)) {
        const QColor wanted = row->Tag == model_.shownId() ? kShown : kOther;
        if (row->color() != wanted)
            row->setColor(wanted);
    }
}

void DialogsColumn::removeDialogRow(qint32 id) {
    // The row may be the one whose "x" is being handled: it goes once that click is over.
    if (Panel *row = rows_.take(id)) {
        pendingWaits_.remove(row);
        stack_->remove(row);
        row->hide();
        row->deleteLater();
    }
}

QList<Panel *> DialogsColumn::rows() const {
    QList<Panel *> top;
    for (QWidget *row : stack_->rows())
        top.append(static_cast<Panel *>(row));
    return top;
}

} // namespace velmora
