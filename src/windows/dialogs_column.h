#pragma once

#include "kit/controls.h"
#include "model/app_state.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace velmora {

class ClickFilter;
class RowStack;

// The rows of the open conversations in ScrollBox1, newest first. A row is a 41-high panel whose
// Tag is the visitor's id; its children are, by index, 0 the unread count, 1 the name, 2 the
// e-mail and 3 the close mark "x". The shown conversation's row (AppState::ShownDialogId) is white,
// the others #EEEEEE. The conversations themselves live in AppState::Dialogs.
class DialogsColumn : public QObject {
    Q_OBJECT
public:
    DialogsColumn(AppState &state, ScrollBox *box, QObject *parent = nullptr);

    // The notice hook (msg, username, sitename).
    std::function<void(const QString &, const QString &, const QString &)> raiseNotice;

    // Adds the conversation with visitor `id` (entry and row, with a notice when it has unread
    // messages), or refreshes it: the unread count of its row when that row is not the shown one,
    // with a notice, and every field of the entry. The entry keeps each field's capacity; the row
    // shows the count whole.
    void InsertUserToDialogs(qint32 id, const QString &newmsgcnt, const QString &name, const QString &phone,
                             const QString &email, const QString &comment, const QString &ip,
                             const QString &urlfrom, const QString &urlto, const QString &view,
                             const QString &onsitetime, const QString &pageviews, const QString &visits,
                             const QString &optypemsg, const QString &innerHTML, const QString &msgtime,
                             const QString &visittime);
    void InsertUserToDialogs(const TUserDialog &entry);

    // The name, e-mail and unread labels of conversation `id`'s row.
    void setDialogRowLabels(qint32 id, const QString &name, const QString &email, const QString &newmsgcnt);
    // Colours every row from the shown conversation.
    void paintRows();
    // Destroys the row of conversation `id` (its entry is DeleteDialogUser's).
    void removeDialogRow(qint32 id);

    // The row of conversation `id`, or null; the rows from the top.
    Panel *row(qint32 id) const { return rows_.value(id); }
    QList<Panel *> rows() const;

    static QLabel *unreadLabel(Panel *row);
    static QLabel *nameLabel(Panel *row);
    static QLabel *emailLabel(Panel *row);
    static QLabel *closeLabel(Panel *row);

signals:
    void Panel14Click(qint32 id); // a row (or its count, name or e-mail) was clicked
    void Label24Click(qint32 id); // a row's "x" was clicked

private:
    Panel *makeRow(qint32 id, const QString &newmsgcnt, const QString &name, const QString &email);
    void notice(Panel *row);

    AppState &state_;
    ScrollBox *box_;
    RowStack *stack_;
    ClickFilter *clicks_;
    QHash<qint32, Panel *> rows_;
};

} // namespace velmora
