/*
 * Shows the operators held in the shared application state as a grid, narrowed by a site and a
 * department. A choice in either menu writes a new filter into the operators model, and the
 * model's change signal comes back here to update both captions and rebuild the grid, so the
 * choice is held in one place. Operators reach the grid by two paths: as the model adds them to
 * its list, or all together after a filter change. Both paths apply the same filter test.
 */
#include "windows/operators_page.h"

#include "kit/accessible.h"
#include "kit/fonts.h"
#include "kit/menu_roll_down.h"
#include "kit/owner_drawn_menu.h"
#include "windows/operators_grid.h"

#include <QAction>
#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {
// The default avatar of cells made by the poll cycle, as a bare path.
const QString kDefaultAvatarPath = QStringLiteral("/files/avatar/3.jpg");
} // namespace

OperatorsPage::OperatorsPage(AppState &state, QWidget *parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("OperatorsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel15 = new Panel(this, QStringLiteral("Panel15"), Qt::white);
    Panel15->setFixedHeight(46);
    ScrollBox2 = new ScrollBox(this, QStringLiteral("ScrollBox2"), Qt::white);
    column->addWidget(Panel15);
    column->addWidget(ScrollBox2, 1);

    const QColor grey(0x8B, 0x8B, 0x8B);
    const QColor blue(0x4E, 0xA8, 0xDD);
    Label27 = makeLabel(Panel15, QStringLiteral("Label27"), tr("Операторы на:"), arialCellFont(15), grey,
                        QPoint(18, 11));
    Label34 =
        makeLabel(Panel15, QStringLiteral("Label34"), tr("Отдел:"), arialCellFont(15), grey, QPoint(328, 11));
    // The captions start from the filter already in the model, because followFilter runs only when
    // the filter changes later.
    const OperatorFilter &filter = state_.Operators.filter();
    Label28 = makeLabel<ClickLabel>(Panel15, QStringLiteral("Label28"), operatorSiteCaption(filter.site),
                                    arialFont(13, true), blue, QPoint(107, 10));
    Label35 = makeLabel<ClickLabel>(Panel15, QStringLiteral("Label35"),
                                    operatorDepartmentCaption(filter.department), arialFont(13, true), blue,
                                    QPoint(372, 10));
    Label28->setCursor(Qt::PointingHandCursor);
    Label35->setCursor(Qt::PointingHandCursor);
    Label28->setClickOnPress(true);
    Label35->setClickOnPress(true);
    keepRightOf(Label28, Label27);
    keepRightOf(Label35, Label34);
    makeControl(Label28, ControlRole::MenuButton);
    makeControl(Label35, ControlRole::MenuButton);
    // Tab goes as the page reads: the filters, then the list.
    setTabOrder(Label28, Label35);
    setTabOrder(Label35, ScrollBox2);

    OpsSites = new OwnerDrawnMenu(this, QStringLiteral("OpsSites"));
    Departments = new OwnerDrawnMenu(this, QStringLiteral("Departments"));
    rollDownOnOpen(OpsSites);
    rollDownOnOpen(Departments);

    grid = new OperatorsGrid(ScrollBox2, this);
    // The viewport is watched rather than the scroll box because the grid works out its cell
    // places from the viewport's width. The grid has to exist by now, since a resize seen by
    // eventFilter uses it at once.
    ScrollBox2->viewport()->installEventFilter(this);

    connect(Label28, &ClickLabel::clicked, this, &OperatorsPage::Label28Click);
    connect(Label35, &ClickLabel::clicked, this, &OperatorsPage::Label35Click);
    connect(OpsSites, &QMenu::triggered, this, &OperatorsPage::HandleOpsSites);
    connect(Departments, &QMenu::triggered, this, &OperatorsPage::HandleDepartments);

    // Every cell is to go when the list empties; cells shown again by the following additions are
    // reused, and the others go once the list is complete.
    connect(&state_.Operators, &OperatorsModel::cleared, grid, &OperatorsGrid::beginRebuild);
    connect(&state_.Operators, &OperatorsModel::listed, grid, &OperatorsGrid::finishRebuild);
    // Only the tail of the list gets cells: a `first` of 3 in a list of five operators covers
    // positions 3 and 4.
    connect(&state_.Operators, &OperatorsModel::added, this, [this](qsizetype first) {
        const TOperators &listed = state_.Operators.list();
        for (qsizetype pos = first; pos < listed.size(); ++pos)
            InsertOpToScrollBox(listed.at(pos));
    });
    connect(&state_.Operators, &OperatorsModel::filterChanged, this, &OperatorsPage::followFilter);
    followSites(state_.Sites);
}

void OperatorsPage::followSites(const SitesModel &sites) {
    // A sign-in leaves the department menu with its two fixed items only.
    connect(&sites, &SitesModel::cleared, this, [this] {
        Departments->clear();
        OpsSites->clear();
    });
    connect(&sites, &SitesModel::added, this,
            [this](qint32, const QString &domain) { addChoiceItem(OpsSites, domain, domain); });
    // The menu order follows the signal order: the sites are appended one by one, and the
    // separator and the unfiltered choice go in last. That choice carries a null QVariant, which
    // choiceOf reads as no filter.
    connect(&sites, &SitesModel::listed, this, [this] {
        addCaptionItem(Departments, QStringLiteral("-"));
        addChoiceItem(Departments, kAllDepartments, QVariant());
        addCaptionItem(OpsSites, QStringLiteral("-"));
        addChoiceItem(OpsSites, kAllOperatorSites, QVariant());
    });
    connect(&sites, &SitesModel::removed, this,
            [this](qint32, const QString &domain) { removeCaptionItems(OpsSites, domain); });
}

void OperatorsPage::followFilter() {
    const OperatorFilter &filter = state_.Operators.filter();
    setSizedText(Label28, operatorSiteCaption(filter.site));
    setSizedText(Label35, operatorDepartmentCaption(filter.department));
    HandleOpsSitesDepartments();
}

// Cells filled before a loader is set keep an empty picture; the grid asks for it again the next
// time those cells are filled.
void OperatorsPage::setAvatarLoad(std::function<void(const QString &, QLabel *)> load) {
    grid->setAvatarLoad(std::move(load));
}

// The resize is only observed: the event goes on to the base class, so the viewport still handles
// it.
bool OperatorsPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ScrollBox2->viewport() && event->type() == QEvent::Resize)
        ScrollBox2Resize();
    return QWidget::eventFilter(watched, event);
}

bool OperatorsPage::shown(const TOperator &op) const {
    return operatorShown(op, state_.Operators.filter());
}

void OperatorsPage::InsertOpToScrollBox(const TOperator &op) {
    if (!shown(op))
        return;
    grid->appendCell({.id = op.id,
                      .name = op.name,
                      .status = op.status,
                      .avatar = op.jpgname.isEmpty() ? kDefaultAvatarPath : op.jpgname,
                      .proportional = true});
}

// Cells are matched by operator id: if 1, 2 and 3 were shown and the filter now passes 2 and 3,
// those two cells are reused and moved up, and finishRebuild deletes the cell of 1. These cells
// differ from InsertOpToScrollBox's in `proportional`, so a cell passing from one path to the
// other has its picture cleared and loaded again.
void OperatorsPage::HandleOpsSitesDepartments() {
    grid->beginRebuild();
    for (const TOperator &op : state_.Operators.list()) {
        if (!shown(op))
            continue;
        grid->appendCell({.id = op.id,
                          .name = op.name,
                          .status = op.status,
                          .avatar = op.jpgname.isEmpty() ? defaultAvatarUrl_ : op.jpgname,
                          .proportional = false});
    }
    grid->finishRebuild();
}

void OperatorsPage::Label28Click() {
    OpsSites->popup(Label28->mapToGlobal(QPoint(0, Label28->height())));
}

void OperatorsPage::Label35Click() {
    Departments->popup(Label35->mapToGlobal(QPoint(0, Label35->height())));
}

namespace {

// No value means no restriction, which is kept distinct from a filter holding a name.
std::optional<QString> choiceOf(const QAction *item) {
    const QVariant choice = actionChoice(item);
    return choice.isNull() ? std::nullopt : std::optional<QString>(choice.toString());
}

} // namespace

void OperatorsPage::HandleOpsSites(QAction *item) {
    if (item->isSeparator())
        return;
    OperatorFilter filter = state_.Operators.filter();
    filter.site = choiceOf(item); // the department chosen for another site stays chosen

    // With no site chosen, the loop is skipped and the menu keeps just the separator and the
    // unfiltered choice. Clearing this menu cannot invalidate `item`, which belongs to OpsSites.
    Departments->clear();
    if (filter.site)
        for (const TDepartment &department : state_.Sites.departmentsOf(*filter.site))
            addChoiceItem(Departments, department.department, department.department);
    addCaptionItem(Departments, QStringLiteral("-"));
    addChoiceItem(Departments, kAllDepartments, QVariant());

    state_.Operators.setFilter(filter);
}

// The filter is copied whole and one field replaced, so the chosen site survives.
void OperatorsPage::HandleDepartments(QAction *item) {
    if (item->isSeparator())
        return;
    OperatorFilter filter = state_.Operators.filter();
    filter.department = choiceOf(item);
    state_.Operators.setFilter(filter);
}

// Relayout also ends a rebuild in progress: cells still waiting for reuse are deleted, and
// operators added after that get new ones.
void OperatorsPage::ScrollBox2Resize() {
    grid->relayout();
}

} // namespace velmora
