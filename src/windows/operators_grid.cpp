#include "windows/operators_grid.h"

#include "kit/accessible.h"
#include "kit/fonts.h"
#include "windows/avatar_loader.h"
#include "windows/grid_layout.h"

#include <QEvent>

#include <optional>
#include <utility>

namespace velmora {

namespace {

// A cell with what its picture shows. A reader hears the operator's name and status.
class Cell : public Panel, public SpokenName {
public:
    using Panel::Panel;

    QString spokenName() const override;

    std::optional<QString> avatar; // the name last given to the loader
    bool proportional = false;
    // The name and status given while the grid was hidden, shown when it is shown or read.
    struct Texts {
        QString name, status;
    };
    std::optional<Texts> hidden;
};

const QString kOnline = QStringLiteral("В сети");

void setTextKeepingSize(QLabel *label, const QString &text) {
    if (label->text() == text)
        return;
    label->setText(text);
    label->adjustSize();
}

void setTextColorIfChanged(QLabel *label, const QColor &color) {
    if (label->palette().color(QPalette::WindowText) != color)
        setTextColor(label, color);
}

Cell *asCell(Panel *cell) {
    return static_cast<Cell *>(cell); // every cell is made by makeCell
}

QString Cell::spokenName() const {
    auto *self = const_cast<Cell *>(this);
    const QString name = hidden ? hidden->name : OperatorsGrid::nameLabel(self)->text();
    const QString status = hidden ? hidden->status : OperatorsGrid::statusLabel(self)->text();
    return status.isEmpty() ? name : name + QStringLiteral(", ") + status;
}

} // namespace

OperatorsGrid::OperatorsGrid(ScrollBox *box, QObject *parent) : QObject(parent), box_(box) {
    box_->installEventFilter(this);
    focusRowsOf(box);
}

bool OperatorsGrid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == box_ && event->type() == QEvent::Show)
        applyPending();
    return QObject::eventFilter(watched, event);
}

int OperatorsGrid::clientWidth() const {
    return box_->viewport()->width();
}

QLabel *OperatorsGrid::nameLabel(Panel *cell) {
    return qobject_cast<QLabel *>(cell->children().at(0));
}

QLabel *OperatorsGrid::statusLabel(Panel *cell) {
    return qobject_cast<QLabel *>(cell->children().at(1));
}

QLabel *OperatorsGrid::picture(Panel *cell) {
    return qobject_cast<QLabel *>(cell->children().at(2));
}

void OperatorsGrid::beginRebuild() {
    finishRebuild();
    for (Panel *cell : std::as_const(cells_))
        reusable_[cell->Tag].append(cell);
    cells_.clear();
    rebuilding_ = true;
}

void OperatorsGrid::finishRebuild() {
    if (!rebuilding_)
        return;
    rebuilding_ = false;
    for (const QList<Panel *> &left : std::as_const(reusable_))
        qDeleteAll(left);
    reusable_.clear();
    box_->fitContent();
}

void OperatorsGrid::appendCell(const OperatorCell &content) {
    Panel *cell = nullptr;
    if (auto found = reusable_.find(content.id); found != reusable_.end()) {
        cell = found->takeFirst();
        if (found->isEmpty())
            reusable_.erase(found);
    } else {
        cell = makeCell();
    }
    const QPoint place = gridCellPlace(int(cells_.size()), clientWidth());
    if (cell->pos() != place)
        cell->move(place);
    fill(cell, content);
    cells_.append(cell);
    if (!rebuilding_)
        box_->fitContent();
}

Panel *OperatorsGrid::makeCell() {
    auto *cell = new Cell(box_->content(), QString(), Qt::white);
    cell->resize(120, 40);
    makeLabel(cell, QStringLiteral("OpName"), QString(), arialFont(12), QColor(0x51, 0x55, 0x67),
              QPoint(38, 2));
    makeLabel(cell, QStringLiteral("OpStatus"), QString(), arialFont(12, true), QColor(), QPoint(38, 15));
    makePicture(cell, QStringLiteral("OpAvatar"), QString(), QRect(0, 0, 32, 32));
    makeControl(cell, ControlRole::ListItem);
    cell->show();
    return cell;
}

void OperatorsGrid::showTexts(Panel *cell, const QString &name, const QString &status) {
    setTextKeepingSize(nameLabel(cell), name);
    QLabel *label = statusLabel(cell);
    setTextKeepingSize(label, status);
    setTextColorIfChanged(label, status == kOnline ? QColor(0x34, 0xBA, 0x65) : QColor(0xEB, 0x68, 0x21));
}

void OperatorsGrid::applyPending() {
    if (!pending_)
        return;
    pending_ = false;
    for (Panel *cell : std::as_const(cells_)) {
        if (const std::optional<Cell::Texts> texts = std::exchange(asCell(cell)->hidden, std::nullopt))
            showTexts(cell, texts->name, texts->status);
    }
}

void OperatorsGrid::fill(Panel *cell, const OperatorCell &content) {
    cell->Tag = content.id;
    Cell *shown = asCell(cell);
    // The poll cycle gives every operator every second: a hidden grid only keeps the texts (most of
    // a changed tick's cost here) until it is shown.
    if (box_->isVisible()) {
        shown->hidden.reset();
        showTexts(cell, content.name, content.status);
    } else {
        shown->hidden = Cell::Texts{content.name, content.status};
        pending_ = true;
    }

    QLabel *image = picture(cell);
    if (shown->avatar == content.avatar && shown->proportional == content.proportional) {
        // A picture still empty failed to download (or is on its way): ask for it again.
        if (image->pixmap().isNull() && avatarLoad_)
            avatarLoad_(content.avatar, image);
        return;
    }
    // Another avatar, or the same shown another way: start from an empty picture as a new cell does.
    clearPicture(image);
    shown->avatar = content.avatar;
    shown->proportional = content.proportional;
    setProportional(image, content.proportional);
    if (avatarLoad_)
        avatarLoad_(content.avatar, image);
}

void OperatorsGrid::relayout() {
    finishRebuild();
    const int width = clientWidth();
    for (int i = 0; i < cells_.size(); ++i) {
        const QPoint place = gridCellPlace(i, width);
        if (cells_[i]->pos() != place)
            cells_[i]->move(place);
    }
    box_->fitContent();
}

QList<Panel *> OperatorsGrid::cells() {
    finishRebuild();
    applyPending();
    return cells_;
}

} // namespace velmora
