#pragma once

#include "ui/controls.h"

#include <QWidget>

class QAction;
class QMenu;

namespace velmora {

// The visitors page (TabSheet3): the category and site filters, the column headings and the list.
class VisitorsPage : public QWidget {
    Q_OBJECT
public:
    explicit VisitorsPage(QWidget *parent);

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

public slots:
    void Label25Click();         // opens AllUsers just below Label25
    void Label26Click();         // opens UsersSites just below Label26
    void N4Click(QAction *item); // Label25 takes the chosen category
    void N5Click(QAction *item); // Label26 takes the chosen site
};

} // namespace velmora
