/*
 * Turns keys pressed in the main window into requests for a conversation. A shortcut works out an
 * id from the rows as they stand at that moment, and ask emits it as showWanted; the switch itself
 * is left to whoever is connected. Id 0 stands for no row and is dropped. Escape is separate: its
 * shortcut follows the notice's show and hide events.
 */
#include "windows/keyboard_flow.h"

#include "kit/controls.h"
#include "model/conversations_model.h"
#include "windows/dialogs_column.h"
#include "windows/notice_window.h"

#include <QEvent>
#include <QShortcut>

namespace velmora {

KeyboardFlow::KeyboardFlow(QWidget &window, const DialogsColumn &column, const ConversationsModel &model,
                           QObject *parent)
    : QObject(parent), column_(column), model_(model) {
    // The window owns the shortcut, while the handler is tied to this object and is disconnected
    // when it goes.
    const auto bind = [&window, this](const QKeySequence &keys, auto handler) {
        auto *shortcut = new QShortcut(keys, &window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
        return shortcut;
    };
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::ALT | Qt::Key_Down)})
        bind(keys, [this] { ask(stepFromShown(1)); });
    // Shift+Tab arrives as Backtab.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_Backtab),
          QKeySequence(Qt::ALT | Qt::Key_Up)})
        bind(keys, [this] { ask(stepFromShown(-1)); });
    // Key codes of the digits are consecutive, so n = 3 binds Ctrl+3.
    for (int n = 1; n <= 9; ++n)
        bind(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + n)), [this, n] { ask(nth(n)); });
    escape_ = bind(QKeySequence(Qt::Key_Escape), [this] {
        if (notice_ && notice_->isVisible())
            notice_->Image3Click();
    });
    // An enabled shortcut would take Escape away from the focused widget.
    escape_->setEnabled(false);
}

void KeyboardFlow::setNotice(TForm6 *notice) {
    if (notice_)
        notice_->removeEventFilter(this);
    notice_ = notice;
    if (notice)
        notice->installEventFilter(this);
    // A notice that is already up sends no further Show event, so its present state is read here.
    escape_->setEnabled(notice && notice->isVisible());
}

bool KeyboardFlow::eventFilter(QObject *watched, QEvent *event) {
    // The notice hides once more while it is destroyed, when it is no TForm6 any more: it is told by
    // its type first, so that the pointer to it is not read as one.
    const bool shownOrHidden = event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (shownOrHidden && qobject_cast<TForm6 *>(watched) && watched == notice_)
        escape_->setEnabled(event->type() == QEvent::Show);
    return QObject::eventFilter(watched, event);
}

qint32 KeyboardFlow::stepFromShown(int step) const {
    const QList<Panel *> rows = column_.rows();
    if (rows.isEmpty())
        return 0;
    const qsizetype count = rows.size();
    qsizetype at = -1;
    for (qsizetype i = 0; i < count; ++i)
        if (rows[i]->Tag == model_.shownId())
            at = i;
    // Adding count before the second remainder keeps the index from going negative: with 3 rows,
    // at = 0 and step = -1 give (-1 + 3) % 3 = 2, the last row.
    const qsizetype next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
    return rows[next]->Tag;
}

qint32 KeyboardFlow::nth(int n) const {
    const QList<Panel *> rows = column_.rows();
    return n >= 1 && n <= rows.size() ? rows[n - 1]->Tag : 0;
}

void KeyboardFlow::ask(qint32 id) {
    if (id != 0)
        emit showWanted(id);
}

} // namespace velmora
