/*
 * Offers the online operators as clickable tiles and hands a conversation to the one picked.
 * SetOpsWindow() stores the visitor's id and builds the tiles, and watch() routes the mouse events
 * of each tile and its visible labels through eventFilter(). There a move or leave recolours the
 * tile, and a left press and release on the same part starts ClickOpWindow(). The transfer runs as
 * a coroutine, so the picker can be rebuilt, hidden or destroyed before it ends.
 */
#include "windows/operator_picker.h"

#include "actions/conversation_actions.h"
#include "kit/accessible.h"
#include "kit/fonts.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace velmora {

namespace {

const QString kOnline = QStringLiteral("В сети");
const QColor kHoverColor(0xEE, 0xEE, 0xEE);
const QColor kNameColor(0x51, 0x55, 0x67);
const QColor kStatusColor(0x34, 0xBA, 0x65);

} // namespace

int operatorTileTop(int k, int clientWidth) {
    // For example, k = 3 at width 260 gives 2 per row and a top of 50 * 1 + 10 = 60. Below 130 the
    // division gives 0, and max() keeps k / perRow from dividing by zero.
    const int perRow = std::max(1, clientWidth / 130);
    return 50 * (k / perRow) + 10;
}

TForm5::TForm5(ConversationActions &actions, QWidget *parent) : QWidget(parent), actions_(actions) {
    setObjectName(QStringLiteral("Form5"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(160, 300);
    setFont(tahomaFont(11));

    Panel1 = new Panel(this, QStringLiteral("Panel1"), QColor(), Panel::Bevel::Tiled);
    Panel1->setGeometry(rect());
    ScrollBox1 = new ScrollBox(Panel1, QStringLiteral("ScrollBox1"), Qt::white);
    ScrollBox1->setGeometry(Panel1->contentsRect());
    // The content does not follow the viewport by itself, so it is sized by hand here and after
    // each tile in SetOpsWindow().
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->content()->resize(ScrollBox1->viewport()->size());
    focusRowsOf(ScrollBox1);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->geometry().size();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
}

QList<Panel *> TForm5::tiles() const {
    return ScrollBox1->content()->findChildren<Panel *>(QString(), Qt::FindDirectChildrenOnly);
}

void TForm5::SetOpsWindow(const TOperators1 &Operators1, qint32 userid) {
    TransferUserId = userid;
    qDeleteAll(tiles());
    // The last press may have been on a tile just deleted, and a transfer still under way may have
    // left the content disabled.
    pressed_ = nullptr;
    ScrollBox1->content()->setEnabled(true);

    QWidget *content = ScrollBox1->content();
    const int clientWidth = ScrollBox1->viewport()->width();
    int k = 0;
    for (const TOperator1 &op : Operators1) {
        // Skipped operators do not advance k, so the tiles close up without gaps: with the first
        // and third online, their tops are 10 and 60.
        if (op.status != kOnline)
            continue;
        auto *tile = new Panel(content, QStringLiteral("OpTile"), Qt::white);
        tile->Tag = op.id;
        tile->setGeometry(0, operatorTileTop(k++, clientWidth), 156, 32);
        QLabel *name = makeLabel(tile, QStringLiteral("OpName"), op.name, arialFont(12), kNameColor, {48, 3});
        QLabel *status = makeLabel(tile, QStringLiteral("OpStatus"), op.status, arialFont(12, true),
                                   kStatusColor, {48, 16});
        QLabel *domain =
            makeLabel(tile, QStringLiteral("OpDomain"), op.domain, arialFont(12), QColor(), {48, 0});
        domain->hide();
        auto *avatar = new QLabel(tile);
        avatar->setObjectName(QStringLiteral("OpAvatar"));
        avatar->setGeometry(10, 0, 32, 32);
        makeControl(tile, ControlRole::ListItem, op.name + QStringLiteral(", ") + op.status);
        for (QWidget *part : {static_cast<QWidget *>(tile), static_cast<QWidget *>(name),
                              static_cast<QWidget *>(status), static_cast<QWidget *>(avatar)})
            watch(part);
        // A child made after its parent is already visible stays hidden until it is shown.
        tile->show();
        if (!op.jpgname.isEmpty())
            emit avatarWanted(op.jpgname, avatar);
        ScrollBox1->fitContent();
        content->resize(content->minimumSize().expandedTo(ScrollBox1->viewport()->size()));
        ScrollBox1->update();
    }
}

void TForm5::watch(QWidget *widget) {
    // Without tracking, Qt sends moves only while a button is held, and hovering would not colour
    // the tile.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

Panel *TForm5::tileOf(QObject *sender) const {
    if (auto *tile = qobject_cast<Panel *>(sender))
        return tile;
    if (qobject_cast<QLabel *>(sender))
        return qobject_cast<Panel *>(sender->parent());
    return nullptr;
}

void TForm5::CursorOpWindow(QObject *Sender) {
    if (Panel *tile = tileOf(Sender))
        tile->setColor(kHoverColor);
}

void TForm5::CursorOutOpWindow(QObject *Sender) {
    if (Panel *tile = tileOf(Sender))
        tile->setColor(Qt::white);
}

QCoro::Task<> TForm5::ClickOpWindow(QObject *Sender) {
    Panel *tile = tileOf(Sender);
    if (!tile)
        co_return;
    // Read before the wait, since SetOpsWindow() may delete the tile meanwhile.
    const qint32 opid = tile->Tag;
    QPointer<TForm5> self(this);
    QPointer<QWidget> content = ScrollBox1->content();
    content->setEnabled(false);
    const ActionOutcome outcome = co_await actions_.transfer(TransferUserId, opid);
    if (!self)
        co_return;
    if (content)
        content->setEnabled(true);
    if (outcome == ActionOutcome::Done) {
        hide();
        co_return;
    }
    // Only a failure brings the picker back; an outcome that is neither Done nor Failed leaves it
    // as it is.
    if (outcome != ActionOutcome::Failed)
        co_return;
    // The picker may have lost the focus (and hidden) while the post was in flight: it comes back
    // where it was, so that the operator can pick again.
    show();
    raise();
    activateWindow();
}

bool TForm5::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        CursorOpWindow(watched);
        break;
    case QEvent::Leave:
        CursorOutOpWindow(watched);
        break;
    case QEvent::MouseButtonPress:
        // Taken here, so that a press on a label does not travel on to its tile.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            pressed_ = watched;
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // Qt sends the release to the part that was pressed even if the pointer has left it, so
        // the rect check drops a press that was dragged off: released at x = 40, a 32 px wide
        // avatar gives no click.
        const bool click = pressed_ == watched && mouse->button() == Qt::LeftButton && widget &&
                           widget->rect().contains(mouse->position().toPoint());
        pressed_ = nullptr;
        if (click)
            ClickOpWindow(watched);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm5::event(QEvent *event) {
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}

} // namespace velmora
