#pragma once

#include "kit/controls.h"
#include "model/app_state.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace velmora {

class VisitorsList;

// The visitors page (TabSheet3): the category and site filters, the column headings and the list.
// The visitors live in AppState::Visitors (indexed by id here); the rows show those admitted.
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

    // Hooks: the avatar loader and the clock (UTC).
    void setAvatarLoad(std::function<void(const QString &name, QLabel *image)> load);
    std::function<QDateTime()> nowUtc = [] { return QDateTime::currentDateTimeUtc(); };

    // Adds the visitor when new and admitted by the filters (entry, row, notice), or refreshes the
    // listed visitor's row and entry. An unreadable visit time, where a rule needs it, is an
    // AnswerError.
    void InsertUserToScrollBox(const TUserSB &usb);
    // The listed visitor `id`, unchanged since it was last offered: its row's icon follows the
    // clock. False when `id` is not listed.
    bool refreshVisitorIcon(qint32 id);
    // Rebuilds every row from Visitors under the present filters, a notice per row.
    void HandleUsersSites();
    // Ids of the rows shown, from the top; removal of one row.
    QList<qint32> visitorRowIds() const;
    void removeVisitorRow(qint32 id);
    // The position of visitor `id` in Visitors, or -1.
    int visitorPosition(qint32 id);

public slots:
    void Label25Click();         // opens AllUsers just below Label25
    void Label26Click();         // opens UsersSites just below Label26
    void N4Click(QAction *item); // Label25 takes the chosen category; the list is rebuilt
    void N5Click(QAction *item); // Label26 takes the chosen site; the list is rebuilt
    void UserPanelClick(Panel *row);

signals:
    // The incoming notice (msg, username, sitename).
    void noticeRequested(const QString &msg, const QString &username, const QString &sitename);
    // A row was clicked: the visitor card with a copy of that row's Visitors entry.
    void visitorCardRequested(const TUserSB &visitor);

private:
    void notice(const QString &username, const QString &sitename);
    void rebuildIndex();
    void applyFilterChoice(QLabel *label, QAction *item);

    AppState &state_;
    QHash<qint32, int> index_; // visitor id -> position in Visitors
    qsizetype indexedSize_ = -1;
};

} // namespace velmora
