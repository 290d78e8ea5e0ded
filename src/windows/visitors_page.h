#pragma once

#include "kit/controls.h"
#include "model/app_state.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace velmora {

class VisitorsList;

// The visitors page (TabSheet3): the category and site filters, the column headings and the list.
// The visitors and the filter live in AppState::Visitors, the sites of the site menu in AppState::Sites;
// the rows, the labels and the menu follow them.
class VisitorsPage : public QWidget {
    Q_OBJECT
public:
    VisitorsPage(AppState &state, QWidget *parent);

    Panel *Panel20;        // the filter bar
    ClickLabel *Label25;   // the chosen visitor category; opens AllUsers
    ClickLabel *Label26;   // the chosen site; opens UsersSites
    Panel *Panel21;        // the column headings
    QLabel *Label29;       // "Клиент"
    QLabel *Label30;       // "Просматривает"
    QLabel *Label31;       // "На сайте"
    QLabel *Label32;       // "Оператор"
    QLabel *Image13;       // heading icon of the status column
    QLabel *Image14;       // heading icon of the conversations count
    QLabel *Image15;       // heading icon of the page views
    QLabel *Image16;       // heading icon of the visits
    ScrollBox *ScrollBox4; // the visitor rows
    QMenu *AllUsers;       // the five visitor categories
    QMenu *UsersSites;     // site filter: the sites, a separator, "Все сайты"
    VisitorsList *list;    // the rows of ScrollBox4

    // Loads an avatar into a picture (the avatar loader's DownloadJPG).
    void setAvatarLoad(std::function<void(const QString &name, QLabel *image)> load);

    // Rebuilds every row from Visitors under the present filter, a notice per row.
    void HandleUsersSites();
    // Ids of the rows shown, from the top.
    QList<qint32> visitorRowIds() const;

public slots:
    void Label25Click();         // opens AllUsers just below Label25
    void Label26Click();         // opens UsersSites just below Label26
    void N4Click(QAction *item); // the chosen category becomes the filter's; the list is rebuilt
    void N5Click(QAction *item); // the chosen site becomes the filter's; the list is rebuilt
    void UserPanelClick(Panel *row);

signals:
    // The incoming notice (msg, username, sitename).
    void noticeRequested(const QString &msg, const QString &username, const QString &sitename);
    // A row was clicked: the visitor card with a copy of that row's Visitors entry.
    void visitorCardRequested(const TUserSB &visitor);

private:
    void notice(const QString &username, const QString &sitename);
    // The operator chose `filter`: the list is rebuilt (a visit time that cannot be read says so).
    void chooseFilter(const VisitorFilter &filter);
    // The labels show the filter.
    void showFilter();
    // What the rows do as the model changes.
    void addRow(const TUserSB &visitor, VisitorIcon icon);
    void refreshRow(const TUserSB &visitor, VisitorIcon icon);
    void refreshStatus(const TUserSB &visitor, VisitorIcon icon);
    // What the site menu does as the sites change.
    void followSites(const SitesModel &sites);

    AppState &state_;
};

} // namespace velmora
