#pragma once

#include "kit/controls.h"
#include "model/records.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace velmora {

class ConversationActions;

// Top of the k-th tile (0-based) in a scroll box of client width `clientWidth`: the tiles stand in
// rows of P = clientWidth div 130 (at least 1), 50 px apart, the first at 10.
int operatorTileTop(int k, int clientWidth);

// The operator picker: a frameless window with a tile per online operator; a click on a tile hands
// the conversation to that operator. Created once; hides when it loses the focus.
class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(ConversationActions &actions, QWidget *parent = nullptr);

    Panel *Panel1;         // fills the picker
    ScrollBox *ScrollBox1; // the tiles

    qint32 TransferUserId = 0; // the visitor whose conversation is offered

    // Rebuilds the tiles: one per operator whose status is exactly "В сети", in list order.
    void SetOpsWindow(const TOperators1 &Operators1, qint32 userid);
    // The tiles now shown, in order.
    QList<Panel *> tiles() const;

    // Tile handlers; `Sender` is a tile or a label or picture on one.
    void CursorOpWindow(QObject *Sender);    // mouse move: the tile turns #EEEEEE
    void CursorOutOpWindow(QObject *Sender); // mouse leave: the tile turns white
    // Hands the conversation to the tile's operator (it leaves this console first); success hides the
    // picker, a failure shows it again in front (also when it lost the focus meanwhile) without a word.
    QCoro::Task<> ClickOpWindow(QObject *Sender);

signals:
    // A tile's avatar `name` is to be shown in `image` (downloaded once, then cached).
    void avatarWanted(const QString &name, QLabel *image);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Panel *tileOf(QObject *sender) const;
    void watch(QWidget *widget);

    ConversationActions &actions_;
    QObject *pressed_ = nullptr; // the tile part that got the left button press
};

} // namespace velmora
