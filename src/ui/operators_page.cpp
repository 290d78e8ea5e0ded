/*
 * Builds a filter bar above a scroll box and ties two clickable captions to popup menus. A click
 * pops a menu up under its label, and the menu's triggered signal writes the chosen caption back
 * into that label, so the label text is where this page keeps the choice. The two menus get no
 * entries here.
 */
#include "ui/operators_page.h"

#include "ui/fonts.h"
#include "ui/owner_drawn_menu.h"

#include <QAction>
#include <QVBoxLayout>

namespace velmora {

OperatorsPage::OperatorsPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OperatorsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel15 = new Panel(this, QStringLiteral("Panel15"), Qt::white);
    Panel15->setFixedHeight(46);
    ScrollBox2 = new ScrollBox(this, QStringLiteral("ScrollBox2"), Qt::white);
    column->addWidget(Panel15);
    // The stretch of 1 gives the scroll box the height that the fixed 46 pixel bar leaves.
    column->addWidget(ScrollBox2, 1);

    const QColor grey(0x8B, 0x8B, 0x8B);
    const QColor blue(0x4E, 0xA8, 0xDD);
    Label27 = makeLabel(Panel15, QStringLiteral("Label27"), QStringLiteral("Операторы на:"),
                        arialCellFont(15), grey, QPoint(18, 11));
    Label34 = makeLabel(Panel15, QStringLiteral("Label34"), QStringLiteral("Отдел:"), arialCellFont(15), grey,
                        QPoint(328, 11));
    Label28 = makeLabel<ClickLabel>(Panel15, QStringLiteral("Label28"), QStringLiteral("Всех сайтах"),
                                    arialFont(13, true), blue, QPoint(107, 10));
    Label35 = makeLabel<ClickLabel>(Panel15, QStringLiteral("Label35"), QStringLiteral("Все отделы"),
                                    arialFont(13, true), blue, QPoint(372, 10));
    Label28->setCursor(Qt::PointingHandCursor);
    Label35->setCursor(Qt::PointingHandCursor);

    OpsSites = new OwnerDrawnMenu(this, QStringLiteral("OpsSites"));
    Departments = new OwnerDrawnMenu(this, QStringLiteral("Departments"));

    connect(Label28, &ClickLabel::clicked, this, &OperatorsPage::Label28Click);
    connect(Label35, &ClickLabel::clicked, this, &OperatorsPage::Label35Click);
    connect(OpsSites, &QMenu::triggered, this, &OperatorsPage::HandleOpsSites);
    connect(Departments, &QMenu::triggered, this, &OperatorsPage::HandleDepartments);
}

void OperatorsPage::Label28Click() {
    // popup takes screen coordinates, so the label's lower left corner is mapped out of the
    // label's own.
    OpsSites->popup(Label28->mapToGlobal(QPoint(0, Label28->height())));
}

void OperatorsPage::Label35Click() {
    Departments->popup(Label35->mapToGlobal(QPoint(0, Label35->height())));
}

void OperatorsPage::HandleOpsSites(QAction *item) {
    // A separator is no choice: the label keeps its caption.
    if (item->isSeparator())
        return;
    Label28->setText(actionCaption(item));
    // The label stands at a fixed point with a width of its own, so without this a longer caption
    // would be cut off.
    Label28->adjustSize();
}

void OperatorsPage::HandleDepartments(QAction *item) {
    if (item->isSeparator())
        return;
    Label35->setText(actionCaption(item));
    Label35->adjustSize();
}

} // namespace velmora
