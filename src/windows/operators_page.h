#pragma once

#include "kit/controls.h"
#include "model/app_state.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace velmora {

class OperatorsGrid;

// The operators page (TabSheet2): the site and department filters above the operators grid. The
// operators and the filter live in AppState::Operators, the sites of the site menu and their
// departments in AppState::Sites; the grid, the labels and the menus follow them.
class OperatorsPage : public QWidget {
    Q_OBJECT
public:
    OperatorsPage(AppState &state, QWidget *parent);

    Panel *Panel15;        // the filter bar
    QLabel *Label27;       // "Операторы на:"
    QLabel *Label34;       // "Отдел:"
    ClickLabel *Label28;   // the chosen site; opens OpsSites
    ClickLabel *Label35;   // the chosen department; opens Departments
    ScrollBox *ScrollBox2; // the operators grid
    QMenu *OpsSites;       // site filter: the sites, a separator, "Всех сайтах"
    QMenu *Departments;    // department filter of the chosen site
    OperatorsGrid *grid;   // the cells of ScrollBox2

    // Loads an avatar into a picture (the avatar loader's DownloadJPG).
    void setAvatarLoad(std::function<void(const QString &name, QLabel *image)> load);
    // The default avatar of cells made by a filter choice: a full URL on the console host.
    void setDefaultAvatarUrl(const QString &url) { defaultAvatarUrl_ = url; }

    // Rebuilds the grid from Operators under the present filters.
    void HandleOpsSitesDepartments();

public slots:
    void Label28Click();                   // opens OpsSites just below Label28
    void Label35Click();                   // opens Departments just below Label35
    void HandleOpsSites(QAction *item);    // the chosen site becomes the filter's; Departments follow it
    void HandleDepartments(QAction *item); // the chosen department becomes the filter's
    void ScrollBox2Resize();               // places the cells again for the new width

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool shown(const TOperator &op) const;
    // The labels show the filter, and the grid is rebuilt under it.
    void followFilter();
    // What the site and department menus do as the sites change.
    void followSites(const SitesModel &sites);
    // Shows the cell of `op`, just listed, when the filters allow.
    void InsertOpToScrollBox(const TOperator &op);

    AppState &state_;
    QString defaultAvatarUrl_;
};

} // namespace velmora
