#pragma once

#include <QObject>
#include <QPointer>

class QShortcut;
class QWidget;

namespace velmora {

class DialogsColumn;
class ConversationsModel;
class TForm6;

// The main window's keys for moving between conversations, wherever the focus is in it:
// Ctrl+Tab / Alt+Down the next row of the dialogs column, Ctrl+Shift+Tab / Alt+Up the previous one
// (both wrap around; from no shown conversation they start at the top or the bottom), Ctrl+1 ..
// Ctrl+9 the n-th row. Escape, while the notice is up, ignores it.
class KeyboardFlow : public QObject {
    Q_OBJECT
public:
    KeyboardFlow(QWidget &window, const DialogsColumn &column, const ConversationsModel &model,
                 QObject *parent = nullptr);

    void setNotice(TForm6 *notice);

    // The row `step` rows from the shown conversation's (wrapping), or the n-th row: the
    // conversation to show, or 0 when there is none.
    qint32 stepFromShown(int step) const;
    qint32 nth(int n) const;

signals:
    // The operator asked for conversation `id` by a key.
    void showWanted(qint32 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ask(qint32 id);

    const DialogsColumn &column_;
    const ConversationsModel &model_;
    QPointer<TForm6> notice_;
    QShortcut *escape_; // enabled only while the notice is up, so Escape means nothing else then
};

} // namespace velmora
