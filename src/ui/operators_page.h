#pragma once

#include "ui/controls.h"

#include <QWidget>

class QAction;
class QMenu;

namespace velmora {

// The operators page (TabSheet2): the site and department filters above the operators grid.
class OperatorsPage : public QWidget {
    Q_OBJECT
public:
    explicit OperatorsPage(QWidget *parent);

    Panel *Panel15;        // the filter bar
    QLabel *Label27;       // "Операторы на:"
    QLabel *Label34;       // "Отдел:"
    ClickLabel *Label28;   // the chosen site; opens OpsSites
    ClickLabel *Label35;   // the chosen department; opens Departments
    ScrollBox *ScrollBox2; // the operators grid
    QMenu *OpsSites;       // site filter: the sites, a separator, "Всех сайтах"
    QMenu *Departments;    // department filter of the chosen site

public slots:
    void Label28Click();                   // opens OpsSites just below Label28
    void Label35Click();                   // opens Departments just below Label35
    void HandleOpsSites(QAction *item);    // Label28 takes the chosen caption
    void HandleDepartments(QAction *item); // Label35 takes the chosen caption
};

} // namespace velmora
