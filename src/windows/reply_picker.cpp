/*
 * Pops up a searchable list of ready answers at the message box. open() keeps a copy of the
 * replies and the site, empties the filter and sizes the popup to the rows that refill() finds;
 * typing runs refill() again. The focus stays in the filter, where eventFilter() turns keys into
 * moves through the list. Enter and a click both end in choose(), which hides the popup and emits
 * the reply. A row holds only a position in replies_, so the rows are valid just as long as that
 * copy stays unchanged.
 */
#include "windows/reply_picker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int kMostRows = 8; // rows shown at once; more scroll
constexpr int kItemRole = Qt::UserRole;

} // namespace

ReplyPicker::ReplyPicker(QWidget *parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("replyPicker"));
    setFrameShape(QFrame::StyledPanel);
    filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("replyFilter"));
    filter->setPlaceholderText(tr("Быстрые ответы: поиск"));
    filter->setAccessibleName(tr("Поиск быстрого ответа"));
    filter->installEventFilter(this);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("replyList"));
    list->setAccessibleName(tr("Быстрые ответы"));
    list->setTextElideMode(Qt::ElideRight);
    list->setFocusPolicy(Qt::NoFocus); // the keys work from the filter
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(filter);
    layout->addWidget(list);
    connect(filter, &QLineEdit::textChanged, this, &ReplyPicker::refill);
    connect(list, &QListWidget::itemClicked, this, &ReplyPicker::choose);
}

void ReplyPicker::open(const CannedReplies &replies, const QString &site, QWidget *box) {
    replies_ = replies;
    site_ = site;
    filter->clear();
    // Called outright because clear() emits textChanged only if there was text to remove; with the
    // filter already empty, the list would keep the rows of the previous opening.
    refill();
    const QPoint below = box->mapToGlobal(QPoint(0, box->height()));
    // As tall as the rows found (up to kMostRows), so that a short list leaves no empty space.
    const int rows = qBound(1, list->count(), kMostRows);
    const int height =
        filter->sizeHint().height() + rows * list->sizeHintForRow(0) + 2 * list->frameWidth() + 8;
    QRect place(below, QSize(box->width(), height));
    const QScreen *screen = QGuiApplication::screenAt(below);
    // When the popup would pass the screen's lower edge, its last pixel row goes just above the
    // box: a box whose top is at 900 gives a bottom of 899.
    if (screen && place.bottom() > screen->availableGeometry().bottom())
        place.moveBottom(box->mapToGlobal(QPoint(0, 0)).y() - 1);
    setGeometry(place);
    show();
    raise();
    activateWindow();
    filter->setFocus(Qt::PopupFocusReason);
}

void ReplyPicker::refill() {
    list->clear();
    for (const qsizetype at : matchingReplies(replies_, site_, filter->text())) {
        const CannedReply &reply = replies_.at(at);
        // Line breaks become single spaces to keep a row on one line; the tooltip has the text as
        // written.
        const QString text = reply.text.simplified();
        auto *item =
            new QListWidgetItem(reply.title.isEmpty() ? text : reply.title + QStringLiteral(" — ") + text);
        item->setData(kItemRole, int(at));
        item->setToolTip(reply.text);
        list->addItem(item);
    }
    if (list->count() == 0) {
        auto *item =
            new QListWidgetItem(replies_.isEmpty() ? tr("Быстрых ответов нет: их можно добавить в настройках")
                                                   : tr("Ничего не найдено"));
        // Without flags the message row is not enabled, which is what choose() and the arrow keys
        // test, so it can be neither taken nor moved to.
        item->setFlags(Qt::NoItemFlags);
        list->addItem(item);
        return;
    }
    list->setCurrentRow(0);
}

void ReplyPicker::choose() {
    const QListWidgetItem *item = list->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    // A copy, since a receiver of chosen() may call open() again and replace replies_ while the
    // reply is still in use.
    const CannedReply reply = replies_.at(item->data(kItemRole).toInt());
    hide();
    emit chosen(reply);
}

bool ReplyPicker::eventFilter(QObject *watched, QEvent *event) {
    // The keys the picker answers are its own while it is open, before any shortcut of the window.
    if (watched == filter && event->type() == QEvent::ShortcutOverride) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Accepting the override makes Qt send the key on as an ordinary KeyPress, which the
            // branch below handles.
            event->accept();
            return true;
        default:
            break;
        }
    }
    if (watched == filter && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int rows = list->count();
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            if (rows > 0 && (list->item(0)->flags() & Qt::ItemIsEnabled)) {
                const int step = key->key() == Qt::Key_Down ? 1 : -1;
                // Wraps at both ends; adding rows keeps the sum from going negative. With 5 rows,
                // Up from row 0 gives (0 - 1 + 5) % 5 = 4, and Down from row 4 gives 10 % 5 = 0.
                list->setCurrentRow((list->currentRow() + step + rows) % rows);
            }
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose();
            return true;
        case Qt::Key_Escape:
            hide();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace velmora
