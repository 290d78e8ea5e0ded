#pragma once

#include <QMenu>

class QPainter;

namespace velmora {

// Draws one item of the filter menus: Arial bold 10 pt in #4EA8DD on #EDEDED when highlighted and
// #FFFFFF otherwise, the caption 10 px from the left and 2 px down, clipped to the item.
void menu1OnDrawItem(QPainter &painter, const QRect &rect, const QString &caption, bool selected);

// A pop-up menu whose items are drawn by menu1OnDrawItem (the filter menus OpsSites, UsersSites and
// Departments).
class OwnerDrawnMenu : public QMenu {
    Q_OBJECT
public:
    explicit OwnerDrawnMenu(QWidget *parent, const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Appends an item captioned exactly `caption` ("-" makes a separator). The caption is kept in the
// action's data and "&" is doubled in its text, so no mnemonic changes what the item reads.
QAction *addCaptionItem(QMenu *menu, const QString &caption);
// The caption an item was made with.
QString actionCaption(const QAction *action);
// Appends an item captioned `caption` (as addCaptionItem) that stands for the filter value `choice`
// (a null value: "all").
QAction *addChoiceItem(QMenu *menu, const QString &caption, const QVariant &choice);
// The value an item stands for; null for an item made without one.
QVariant actionChoice(const QAction *action);
// Removes every item whose caption equals `caption`, walking the menu from its first item.
void removeCaptionItems(QMenu *menu, const QString &caption);
// The captions of a menu's items in order; separators read "-".
QStringList menuCaptions(const QMenu *menu);

} // namespace velmora
