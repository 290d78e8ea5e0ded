#pragma once

#include "kit/controls.h"
#include "model/records.h"
#include "service/chat_api.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace velmora {

// What the operator picker asks of the main window.
class PickerHost {
public:
    virtual ~PickerHost() = default;
    // Takes conversation `id` off this console before the server hears of the transfer: the
    // visitors page becomes current, curuser 0, and the conversation's entry and row go.
    virtual void removeDialogForTransfer(qint32 id) = 0;
    // Shows the avatar `name` in `image` (downloaded once, then cached).
    virtual void loadAvatar(const QString &name, QLabel *image) = 0;
};

// Top of the k-th tile (0-based) in a scroll box of client width `clientWidth`: the tiles stand in
// rows of P = clientWidth div 130 (at least 1), 50 px apart, the first at 10.
int operatorTileTop(int k, int clientWidth);

// The operator picker: a frameless window with a tile per online operator; a click on a tile hands
// the conversation to that operator. Created once; hides when it loses the focus.
class TForm5 : public QWidget {
    Q_OBJECT
public:
    TForm5(ChatApi &api, PickerHost *host = nullptr, QWidget *parent = nullptr);

    void setHost(PickerHost *host) { host_ = host; }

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
    // Removes the conversation here, then asks the server to redirect it to the tile's operator;
    // success hides the picker, a failure shows it again in front (also when it lost the focus
    // meanwhile) without a word.
    QCoro::Task<> ClickOpWindow(QObject *Sender);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Panel *tileOf(QObject *sender) const;
    void watch(QWidget *widget);

    ChatApi &api_;
    PickerHost *host_;
    QObject *pressed_ = nullptr; // the tile part that got the left button press
};

} // namespace velmora
