#pragma once

#include "kit/controls.h"
#include "model/app_state.h"
#include "windows/visitor_rules.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace velmora {

class VisitorsList;

// The visitors page (TabSheet3): the category and site filters, the column headings and the list.
// The visitors live in AppState::Visitors; the rows follow it, and its rules are this page's filters.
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

    // Rebuilds every row from Visitors under the present filters, a notice per row.
    void HandleUsersSites();
    // Ids of the rows shown, from the top.
    QList<qint32> visitorRowIds() const;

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
    void applyFilterChoice(QLabel *label, QAction *item);
    // The model's rules: the filters admit a visitor, and the icon its row is to show is worked out
    // before anything changes (a visit time that cannot be read is an AnswerError).
    bool admits(const TUserSB &visitor);
    void prepareRow(const TUserSB &visitor);
    // What the rows do as the model changes.
    void addRow(const TUserSB &visitor);
    void refreshRow(const TUserSB &visitor);
    void refreshStatus(const TUserSB &visitor);

    AppState &state_;
    VisitorIcon rowIcon_ = VisitorIcon::None; // worked out by admits or prepareRow for the next row
    std::optional<QDateTime> rebuildNow_;     // the clock's reading while HandleUsersSites runs
};

} // namespace velmora
