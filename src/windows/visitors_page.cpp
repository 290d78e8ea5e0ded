/*
 * Joins the filter labels, the two menus and the row list to the visitors and sites models, in
 * both directions. A menu choice is turned into a changed copy of the model's filter, which is
 * stored and then reshown. The click handlers never touch the labels or rows themselves: those
 * change when the model's signals arrive, so a filter set from elsewhere shows here too. Rows and
 * model entries are matched by visitor id, kept in each row's Tag.
 */
#include "windows/visitors_page.h"

#include "kit/accessible.h"
#include "kit/fonts.h"
#include "kit/menu_roll_down.h"
#include "kit/message_box.h"
#include "kit/owner_drawn_menu.h"
#include "kit/pictures.h"
#include "model/answer_error.h"
#include "windows/visitors_list.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace velmora {

// The page keeps only a reference to `state`, so the AppState must outlive it.
VisitorsPage::VisitorsPage(AppState &state, QWidget *parent) : QWidget(parent), state_(state) {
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
    // The stretch of 1 gives the list all the height the two fixed bars leave: a page 600 high has
    // 600 - 37 - 30 = 533 for the rows.
    column->addWidget(ScrollBox4, 1);

    const QColor filterColor(0x54, 0x57, 0x69);
    // filterChanged reports only later changes, so the first captions are read from the filter
    // directly.
    const VisitorFilter &filter = state_.Visitors.filter();
    Label25 =
        makeLabel<ClickLabel>(Panel20, QStringLiteral("Label25"), visitorCategoryCaption(filter.category),
                              arialFont(13), filterColor, QPoint(12, 10));
    Label26 = makeLabel<ClickLabel>(Panel20, QStringLiteral("Label26"), visitorSiteCaption(filter.site),
                                    arialFont(13), filterColor, QPoint(180, 10));
    Label25->setCursor(Qt::PointingHandCursor);
    Label26->setCursor(Qt::PointingHandCursor);
    Label25->setClickOnPress(true);
    Label26->setClickOnPress(true);
    makeControl(Label25, ControlRole::MenuButton);
    makeControl(Label26, ControlRole::MenuButton);
    // Tab goes as the page reads: the filters, then the list.
    setTabOrder(Label25, Label26);
    setTabOrder(Label26, ScrollBox4);

    const QColor headingColor(0x44, 0x91, 0xC2);
    Label29 = makeLabel(Panel21, QStringLiteral("Label29"), tr("Клиент"), arialFont(13), headingColor,
                        QPoint(13, 3));
    Label30 = makeLabel(Panel21, QStringLiteral("Label30"), tr("Просматривает"), arialFont(13), headingColor,
                        QPoint(299, 3));
    Label31 = makeLabel(Panel21, QStringLiteral("Label31"), tr("На сайте"), arialFont(13), headingColor,
                        QPoint(489, 3));
    Label32 = makeLabel(Panel21, QStringLiteral("Label32"), tr("Оператор"), arialFont(13), headingColor,
                        QPoint(614, 3));
    const QSize iconSize(16, 15);
    Image13 = makePicture(Panel21, QStringLiteral("Image13"), QStringLiteral("heading_status"),
                          QRect(QPoint(224, 6), iconSize));
    Image14 = makePicture(Panel21, QStringLiteral("Image14"), QStringLiteral("heading_dialogs"),
                          QRect(QPoint(769, 4), iconSize));
    Image15 = makePicture(Panel21, QStringLiteral("Image15"), QStringLiteral("heading_pageviews"),
                          QRect(QPoint(801, 4), iconSize));
    Image16 = makePicture(Panel21, QStringLiteral("Image16"), QStringLiteral("heading_visits"),
                          QRect(QPoint(834, 4), iconSize));

    AllUsers = new QMenu(this);
    AllUsers->setObjectName(QStringLiteral("AllUsers"));
    // Each item carries its category as an int, which N4Click casts back; the two conversions must
    // change together.
    for (const VisitorCategory category :
         {VisitorCategory::All, VisitorCategory::New, VisitorCategory::DialogRequests,
          VisitorCategory::InChat, VisitorCategory::Missed})
        addChoiceItem(AllUsers, visitorCategoryCaption(category), int(category));
    // Starts without sites: followSites fills it from signals alone, so the page has to exist
    // before the sites are loaded for the menu to list them.
    UsersSites = new OwnerDrawnMenu(this, QStringLiteral("UsersSites"));
    rollDownOnOpen(AllUsers);
    rollDownOnOpen(UsersSites);

    // The status icons are the pictures of the header's stores.
    const QSize statusSize(22, 20);
    list = new VisitorsList(ScrollBox4, this);
    list->setIcons({{VisitorIcon::InDialog, QStringLiteral("in_dialog")},
                    {VisitorIcon::Visitor, QStringLiteral("visitor")},
                    {VisitorIcon::DialogRequest, QStringLiteral("dialog_request")},
                    {VisitorIcon::Missed, QStringLiteral("missed")}},
                   statusSize);

    connect(Label25, &ClickLabel::clicked, this, &VisitorsPage::Label25Click);
    connect(Label26, &ClickLabel::clicked, this, &VisitorsPage::Label26Click);
    connect(AllUsers, &QMenu::triggered, this, &VisitorsPage::N4Click);
    connect(UsersSites, &QMenu::triggered, this, &VisitorsPage::N5Click);
    connect(list, &VisitorsList::rowClicked, this, &VisitorsPage::UserPanelClick);

    const VisitorsModel &visitors = state_.Visitors;
    connect(&visitors, &VisitorsModel::filterChanged, this, &VisitorsPage::showFilter);
    connect(&visitors, &VisitorsModel::shown, this, &VisitorsPage::addRow);
    connect(&visitors, &VisitorsModel::changed, this, &VisitorsPage::refreshRow);
    connect(&visitors, &VisitorsModel::statusDue, this, &VisitorsPage::refreshStatus);
    // Removing and clearing need no notice, so these two signals go straight to the list.
    connect(&visitors, &VisitorsModel::removed, list, &VisitorsList::removeRow);
    connect(&visitors, &VisitorsModel::cleared, list, &VisitorsList::clear);
    followSites(state_.Sites);
}

// The menu's order is the order of the signals: cleared empties it, added appends one domain at a
// time, and listed closes it with the separator and the all-sites item. Clearing first also drops
// the old closing items, so a new listing does not double them.
void VisitorsPage::followSites(const SitesModel &sites) {
    connect(&sites, &SitesModel::cleared, UsersSites, &QMenu::clear);
    connect(&sites, &SitesModel::added, this,
            [this](qint32, const QString &domain) { addChoiceItem(UsersSites, domain, domain); });
    connect(&sites, &SitesModel::listed, this, [this] {
        addCaptionItem(UsersSites, QStringLiteral("-"));
        addChoiceItem(UsersSites, kAllVisitorSites, QVariant());
    });
    // Items are found by caption, which for a site is its domain; the id is not used.
    connect(&sites, &SitesModel::removed, this,
            [this](qint32, const QString &domain) { removeCaptionItems(UsersSites, domain); });
}

void VisitorsPage::setAvatarLoad(std::function<void(const QString &, QLabel *)> load) {
    list->setAvatarLoad(std::move(load));
}

// The message is left empty, and both callers pass the page being viewed as `sitename`.
void VisitorsPage::notice(const QString &username, const QString &sitename) {
    emit noticeRequested(QString(), username, sitename);
}

void VisitorsPage::addRow(const TUserSB &visitor, VisitorIcon icon) {
    Panel *row = list->addRow(visitor, icon);
    // Read back from the row, so that the notice names the visitor just as the list does; text()
    // is right even while the label has yet to take its text.
    notice(VisitorsList::text(row, 0), VisitorsList::text(row, 2));
}

void VisitorsPage::refreshRow(const TUserSB &usb, VisitorIcon icon) {
    Panel *row = list->row(usb.id);
    // A visitor without a row is skipped; refreshing never makes one.
    if (!row)
        return;
    list->setText(row, 0, visitorDisplayName(usb));
    list->setIcon(row, icon);
    list->setText(row, 2, usb.view);
    list->setText(row, 3, usb.onsitetime);
    list->setAvatar(row, usb.opjpg);
    list->setText(row, 5, usb.opname);
    // Must run before the count is stored below, or the texts would always match and no notice
    // would go out. With no operator serving, a row showing "1" and a new count of "2" gives a
    // notice; with an operator's name set it gives none. Texts are compared, so a lower count
    // counts as a change too.
    if (usb.opname.isEmpty() && VisitorsList::text(row, 6) != usb.dialogscnt)
        notice(VisitorsList::text(row, 0), usb.view);
    list->setText(row, 6, usb.dialogscnt);
    list->setText(row, 7, usb.pageviews);
    list->setText(row, 8, usb.visits);
}

void VisitorsPage::refreshStatus(const TUserSB &visitor, VisitorIcon icon) {
    // Nothing new about the visitor: only the icon follows the clock.
    if (Panel *row = list->row(visitor.id))
        list->setIcon(row, icon);
}

// An AnswerError thrown while reshowing passes through to the caller; chooseFilter catches it, and
// other callers must be ready for it.
void VisitorsPage::HandleUsersSites() {
    state_.Visitors.reshow();
}

QList<qint32> VisitorsPage::visitorRowIds() const {
    QList<qint32> ids;
    for (Panel *row : list->rows())
        ids.append(row->Tag);
    return ids;
}

void VisitorsPage::Label25Click() {
    // popup() wants screen coordinates: a label 16 high whose corner is at (112, 210) on screen
    // opens the menu at (112, 226). It returns at once, and the choice arrives later through
    // triggered.
    AllUsers->popup(Label25->mapToGlobal(QPoint(0, Label25->height())));
}

void VisitorsPage::Label26Click() {
    UsersSites->popup(Label26->mapToGlobal(QPoint(0, Label26->height())));
}

void VisitorsPage::showFilter() {
    const VisitorFilter &filter = state_.Visitors.filter();
    setSizedText(Label25, visitorCategoryCaption(filter.category));
    setSizedText(Label26, visitorSiteCaption(filter.site));
}

void VisitorsPage::chooseFilter(const VisitorFilter &filter) {
    // Set before the rebuild, which reads the filter from the model. If the rebuild fails, the new
    // filter stays in force.
    state_.Visitors.setFilter(filter);
    try {
        HandleUsersSites();
    } catch (const AnswerError &error) {
        // The rows made before the unreadable visit time stay, as an event handler's work does.
        showMessage(this, QString::fromStdString(error.what()), QMessageBox::Critical);
    }
}

void VisitorsPage::N4Click(QAction *item) {
    // Starting from a copy of the present filter keeps the chosen site when only the category
    // changes.
    VisitorFilter filter = state_.Visitors.filter();
    filter.category = VisitorCategory(actionChoice(item).toInt());
    chooseFilter(filter);
}

void VisitorsPage::N5Click(QAction *item) {
    // Without this a separator would go on to be read as a choice of site.
    if (item->isSeparator())
        return;
    VisitorFilter filter = state_.Visitors.filter();
    const QVariant site = actionChoice(item);
    // A null choice, as the all-sites item carries, becomes nullopt and lifts the site filter;
    // "one.example" limits the list to that domain.
    filter.site = site.isNull() ? std::nullopt : std::optional<QString>(site.toString());
    chooseFilter(filter);
}

void VisitorsPage::UserPanelClick(Panel *row) {
    // A click on a row whose visitor the model no longer holds does nothing.
    if (const TUserSB *visitor = state_.Visitors.find(row->Tag))
        emit visitorCardRequested(*visitor);
}

} // namespace velmora
