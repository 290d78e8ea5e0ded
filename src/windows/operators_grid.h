#pragma once

#include "kit/controls.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

namespace velmora {

// What one cell of the operators grid shows.
struct OperatorCell {
    qint32 id = 0;
    QString name;
    QString status;
    QString avatar;            // the name given to the avatar loader
    bool proportional = false; // the picture scales its image into 32x32, or shows its top-left part
};

// The cells of the operators grid in a scroll box: 120x40 white panels whose Tag is the operator's
// id, with the name label, the status label and the avatar picture as children 0, 1 and 2, placed
// in reading order by the grid rule.
//
// The poll cycle rebuilds the grid every second. A rebuild keeps the cells it had by id: each cell
// shown again is reused and only what changed in it is set; cells not shown again go when the
// rebuild ends (the list is complete), or at the latest when the grid is next read or rebuilt.
// While the grid is hidden its cells keep their new name and status and show them when the grid is
// shown or read (`cells()`); the cells themselves, their places and pictures always follow at once.
class OperatorsGrid : public QObject {
    Q_OBJECT
public:
    using AvatarLoad = std::function<void(const QString &name, QLabel *image)>;

    OperatorsGrid(ScrollBox *box, QObject *parent = nullptr);

    void setAvatarLoad(AvatarLoad load) { avatarLoad_ = std::move(load); }

    // Every cell is to go: the cells shown until now wait to be reused by the next appendCell calls.
    void beginRebuild();
    // Shows `cell` at the next place of the grid.
    void appendCell(const OperatorCell &cell);
    // Ends a rebuild in progress: the cells not shown again go.
    void finishRebuild();
    // Places every cell again for the scroll box's present width.
    void relayout();
    // The cells in grid order, showing their present texts.
    QList<Panel *> cells();
    // The client width the grid is laid out for.
    int clientWidth() const;

    static QLabel *nameLabel(Panel *cell);
    static QLabel *statusLabel(Panel *cell);
    static QLabel *picture(Panel *cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Panel *makeCell();
    void fill(Panel *cell, const OperatorCell &content);
    static void showTexts(Panel *cell, const QString &name, const QString &status);
    // Shows the texts the cells were given while the grid was hidden.
    void applyPending();

    ScrollBox *box_;
    AvatarLoad avatarLoad_;
    QList<Panel *> cells_;
    QHash<qint32, QList<Panel *>> reusable_; // during a rebuild: cells of the previous grid by id
    bool rebuilding_ = false;
    bool pending_ = false; // some cell keeps texts given while hidden
};

} // namespace velmora
