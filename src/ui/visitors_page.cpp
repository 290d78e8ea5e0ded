/*
 * Stacks a filter bar, a strip of column headings and a scroll box, and ties two clickable labels
 * to popup menus. A click opens the menu under its label, and the chosen entry's caption goes back
 * into the label, which thus holds the current filter as text. The category menu is filled here
 * with fixed captions; the site menu gets no entries here.
 */
#include "ui/visitors_page.h"

#include "ui/fonts.h"
#include "ui/owner_drawn_menu.h"
#include "ui/pictures.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace velmora {

VisitorsPage::VisitorsPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VisitorsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel20 = new Panel(this, QStringLiteral("Panel20"), Qt::white);
    Panel20->setFixedHeight(37);
    Panel21 = new Panel(this, QStringLiteral("Panel21"), Qt::white, Panel::Bevel::Tiled);
    Panel21->setFixedHeight(30);
    ScrollBox4 = new ScrollBox(this, QStringLiteral("ScrollBox4"), Qt::white);
    column->addWidget(Panel20);
    column->addWidget(Panel21);
    // The two strips above have fixed heights of 37 and 30, so the scroll box takes up all further
    // growth of the page.
    column->addWidget(ScrollBox4, 1);

    const QColor filterColor(0x54, 0x57, 0x69);
    // The starting caption equals the first entry of AllUsers, so the label reads as if that entry
    // had been chosen.
    Label25 = makeLabel<ClickLabel>(Panel20, QStringLiteral("Label25"), QStringLiteral("Все посетители"),
                                    arialFont(13), filterColor, QPoint(12, 10));
    Label26 = makeLabel<ClickLabel>(Panel20, QStringLiteral("Label26"), QStringLiteral("Все сайты"),
                                    arialFont(13), filterColor, QPoint(180, 10));
    Label25->setCursor(Qt::PointingHandCursor);
    Label26->setCursor(Qt::PointingHandCursor);

    const QColor headingColor(0x44, 0x91, 0xC2);
    // The headings at 13, 299, 489 and 614 stand one pixel left of the row cells that
    // VisitorsList::addRow puts at 14, 300, 490 and 615. Moving a column means changing both
    // places.
    Label29 = makeLabel(Panel21, QStringLiteral("Label29"), QStringLiteral("Клиент"), arialFont(13),
                        headingColor, QPoint(13, 3));
    Label30 = makeLabel(Panel21, QStringLiteral("Label30"), QStringLiteral("Просматривает"), arialFont(13),
                        headingColor, QPoint(299, 3));
    Label31 = makeLabel(Panel21, QStringLiteral("Label31"), QStringLiteral("На сайте"), arialFont(13),
                        headingColor, QPoint(489, 3));
    Label32 = makeLabel(Panel21, QStringLiteral("Label32"), QStringLiteral("Оператор"), arialFont(13),
                        headingColor, QPoint(614, 3));
    // One size serves both the pictures and their rectangles, so that they agree.
    const QSize iconSize(16, 15);
    Image13 =
        makePicture(Panel21, QStringLiteral("Image13"), picture(QStringLiteral("heading_status"), iconSize),
                    QRect(QPoint(224, 6), iconSize));
    // This icon and the next two, at 769, 801 and 834, head the count labels that start at 768,
    // 799 and 832 in each row.
    Image14 =
        makePicture(Panel21, QStringLiteral("Image14"), picture(QStringLiteral("heading_dialogs"), iconSize),
                    QRect(QPoint(769, 4), iconSize));
    Image15 =
        makePicture(Panel21, QStringLiteral("Image15"),
                    picture(QStringLiteral("heading_pageviews"), iconSize), QRect(QPoint(801, 4), iconSize));
    Image16 =
        makePicture(Panel21, QStringLiteral("Image16"), picture(QStringLiteral("heading_visits"), iconSize),
                    QRect(QPoint(834, 4), iconSize));

    AllUsers = new QMenu(this);
    AllUsers->setObjectName(QStringLiteral("AllUsers"));
    // The captions are plain char literals with Cyrillic text, hence the conversion from UTF-8.
    for (const char *caption :
         {"Все посетители", "Новые посетители", "Запрос диалога", "В чате", "Пропущенные обращения"})
        addCaptionItem(AllUsers, QString::fromUtf8(caption));
    UsersSites = new OwnerDrawnMenu(this, QStringLiteral("UsersSites"));

    // connect takes the pointers as they are now, so labels and menus must have been created
    // before this point.
    connect(Label25, &ClickLabel::clicked, this, &VisitorsPage::Label25Click);
    connect(Label26, &ClickLabel::clicked, this, &VisitorsPage::Label26Click);
    connect(AllUsers, &QMenu::triggered, this, &VisitorsPage::N4Click);
    connect(UsersSites, &QMenu::triggered, this, &VisitorsPage::N5Click);
}

void VisitorsPage::Label25Click() {
    // The menu opens at the label's lower left corner, given in screen coordinates as popup
    // expects.
    AllUsers->popup(Label25->mapToGlobal(QPoint(0, Label25->height())));
}

void VisitorsPage::Label26Click() {
    UsersSites->popup(Label26->mapToGlobal(QPoint(0, Label26->height())));
}

void VisitorsPage::N4Click(QAction *item) {
    // No separator test is needed here, unlike in N5Click: the constructor fills AllUsers with
    // captions only.
    Label25->setText(actionCaption(item));
    Label25->adjustSize();
}

void VisitorsPage::N5Click(QAction *item) {
    // The separator between the sites and the entry for all of them changes nothing.
    if (item->isSeparator())
        return;
    Label26->setText(actionCaption(item));
    // Fits the label to the new caption, which would otherwise be clipped at the old width.
    Label26->adjustSize();
}

} // namespace velmora
