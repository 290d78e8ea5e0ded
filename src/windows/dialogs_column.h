#pragma once

#include "kit/controls.h"
#include "model/conversations_model.h"

#include <QHash>
#include <QObject>
#include <QSet>

namespace velmora {

class ClickFilter;
class RowStack;

// The rows of the open conversations in ScrollBox1, newest first. A row is a 41-high panel whose
// Tag is the visitor's id; its children are, by index, 0 the unread count, 1 the name, 2 the
// e-mail and 3 the close mark "x". The shown conversation's row is white, the others #EEEEEE. The
// rows follow the conversations model: added, changed, removed and shown.
class DialogsColumn : public QObject {
    Q_OBJECT
public:
    DialogsColumn(const ConversationsModel &model, ScrollBox *box, QObject *parent = nullptr);

    // Colours every row from the shown conversation.
    void paintRows();

    // The row of conversation `id`, or null; the rows from the top.
    Panel *row(qint32 id) const { return rows_.value(id); }
    QList<Panel *> rows() const;

    static QLabel *unreadLabel(Panel *row);
    static QLabel *nameLabel(Panel *row);
    static QLabel *emailLabel(Panel *row);
    static QLabel *closeLabel(Panel *row);
    // The row's wait (made on first use; after the four above), or null; it shows the newest wait.
    static QLabel *waitLabel(Panel *row);

    // Shows how long the visitor of `id` has waited (empty: not waiting), red when `overdue`. A row out
    // of sight (scrolled away, or the window hidden) takes the new text when it comes into sight.
    void showWait(qint32 id, const QString &text, bool overdue);

signals:
    void Panel14Click(qint32 id); // a row (or its count, name or e-mail) was clicked
    void Label24Click(qint32 id); // a row's "x" was clicked

private:
    Panel *makeRow(qint32 id, const QString &newmsgcnt, const QString &name, const QString &email);
    // The row's name, e-mail and unread count from the conversation.
    void showLabels(qint32 id);
    // Destroys the row of conversation `id`.
    void removeDialogRow(qint32 id);
    // Gives the rows come into sight the waits kept for them.
    void showWaitsInSight();

    const ConversationsModel &model_;
    ScrollBox *box_;
    RowStack *stack_;
    ClickFilter *clicks_;
    QHash<qint32, Panel *> rows_;
    QSet<Panel *> pendingWaits_; // rows whose wait label has a newer text to take
};

} // namespace velmora
