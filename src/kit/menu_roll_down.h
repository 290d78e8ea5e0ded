#pragma once

#include <QObject>
#include <QRegion>

class QMenu;
class QVariantAnimation;

namespace velmora {

// Opens a pop-up menu with a roll-down: each time it shows, its visible part grows from its top
// edge to its full height, after which the menu is whole again. Made by rollDownOnOpen, owned by
// the menu; its animation is the menu's child "rollDown".
class MenuRollDown : public QObject {
    Q_OBJECT
public:
    explicit MenuRollDown(QMenu *menu);

    static constexpr int kDurationMs = 150;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reveal(int height);
    void finish();

    QMenu *menu_;
    QVariantAnimation *animation_;
    QRegion ownMask_; // the mask the menu had before opening (its style may give one)
};

// Gives `menu` the roll-down on opening.
void rollDownOnOpen(QMenu *menu);

} // namespace velmora
