#pragma once

#include "kit/controls.h"
#include "model/sites_model.h"

#include <QList>
#include <QWidget>

class QAction;

namespace velmora {

// The home page (TabSheet0): the heading "Добавленные сайты:" and one small box per site of the
// operator in ScrollBox3, following the sites model. A box offers its removal through its context menu
// after a confirmation; the removal itself is the window's (LabelSiteClose).
class SitesPage : public QWidget {
    Q_OBJECT
public:
    SitesPage(const SitesModel &sites, QWidget *parent);

    // Adds the box of one site below the others: white, 25 high, at 10, 30 * n + 10, as wide as its
    // label plus 30; the label (child 0) shows `domain` at 4,4. `Tag` holds the site's id.
    Panel *addSiteBox(qint32 id, const QString &domain);
    // The boxes in list order.
    QList<Panel *> siteBoxes() const { return boxes_; }
    // The box of site `id`, or null.
    Panel *siteBox(qint32 id) const;
    // Destroys `box` and places the remaining boxes again at 30 * i + 10.
    void removeSiteBox(Panel *box);
    // Destroys every box.
    void clearSiteBoxes();
    // Enables or disables the removal entry of a box's context menu (off while its request runs).
    static void setRemovalEnabled(Panel *box, bool enabled);
    // The label of a box (its child 0).
    static QLabel *boxLabel(Panel *box);

    Panel *Panel16;        // white left margin
    Panel *Panel18;        // white right margin
    Panel *Panel7;         // the middle column: heading and list
    Panel *Panel14;        // the heading block with a line at its bottom
    QLabel *Label24;       // "Добавленные сайты:"
    Panel *Panel19;        // a 3-pixel line under the heading
    ScrollBox *ScrollBox3; // the site boxes

signals:
    // The operator confirmed the removal of the site whose box holds `label`.
    void siteRemovalConfirmed(QLabel *label);

private:
    void confirmRemoval(Panel *box);
    void placeBoxes();
    QList<Panel *> boxes_;
};

} // namespace velmora
