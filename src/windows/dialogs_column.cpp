#include "windows/dialogs_column.h"

#include "kit/click_filter.h"
#include "kit/fonts.h"
#include "kit/row_stack.h"

#include <QResizeEvent>

#include <algorithm>

namespace velmora {

namespace {

const QString kNewMessages = QStringLiteral("Есть новые сообщения");
const QColor kShown(0xFF, 0xFF, 0xFF);
const QColor kOther(0xEE, 0xEE, 0xEE);
const QColor kLabelColor(0x5B, 0x5F, 0x6F);
constexpr int kMarkWidth = 15;

// Places the close mark and the unread count at the row's right edge, full height: the "x" is
// the rightmost, 15 px wide; the count stands just left of it, 15 px wide or as wide as its text,
// growing leftwards.
void placeMarks(Panel *row) {
    if (row->children().size() < 4)
        return;
    const QRect inner = row->contentsRect();
    const QRect mark(inner.right() + 1 - kMarkWidth, inner.top(), kMarkWidth, inner.height());
    DialogsColumn::closeLabel(row)->setGeometry(mark);
    QLabel *unread = DialogsColumn::unreadLabel(row);
    const int width = std::max(kMarkWidth, unread->sizeHint().width());
    unread->setGeometry(mark.left() - width, inner.top(), width, inner.height());
}

// A conversation row: its marks follow its width.
class DialogRow : public Panel {
public:
    using Panel::Panel;

protected:
    void resizeEvent(QResizeEvent *event) override {
        Panel::resizeEvent(event);
        placeMarks(this);
    }
};

void setTextIfChanged(QLabel *label, const QString &text) {
    if (label->text() == text)
        return;
    label->setText(text);
    label->adjustSize();
}

void setUnread(Panel *row, const QString &text) {
    QLabel *unread = DialogsColumn::unreadLabel(row);
    if (unread->text() == text)
        return;
    unread->setText(text);
    placeMarks(row);
}

} // namespace

DialogsColumn::DialogsColumn(AppState &state, ScrollBox *box, QObject *parent)
    : QObject(parent), state_(state), box_(box), stack_(new RowStack(box, 41, this)),
      clicks_(new ClickFilter(this)) {
    connect(clicks_, &ClickFilter::clicked, this, [this](QWidget *widget) {
        auto *row = qobject_cast<Panel *>(widget);
        if (!row)
            row = qobject_cast<Panel *>(widget->parentWidget());
        if (!row)
            return;
        if (widget == closeLabel(row))
            emit Label24Click(row->Tag);
        else
            emit Panel14Click(row->Tag);
    });
}

QLabel *DialogsColumn::unreadLabel(Panel *row) {
    return qobject_cast<QLabel *>(row->children().at(0));
}

QLabel *DialogsColumn::nameLabel(Panel *row) {
    return qobject_cast<QLabel *>(row->children().at(1));
}

QLabel *DialogsColumn::emailLabel(Panel *row) {
    return qobject_cast<QLabel *>(row->children().at(2));
}

QLabel *DialogsColumn::closeLabel(Panel *row) {
    return qobject_cast<QLabel *>(row->children().at(3));
}

Panel *DialogsColumn::makeRow(qint32 id, const QString &newmsgcnt, const QString &name,
                              const QString &email) {
    auto *row = new DialogRow(box_->content(), QString(), kOther, Panel::Bevel::Raised);
    row->Tag = id;

    QLabel *unread =
        makeLabel(row, QStringLiteral("Unread"), newmsgcnt, arialFont(12, true), QColor(0xFF, 0, 0));
    unread->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    makeLabel(row, QStringLiteral("Name"), name, arialFont(13), kLabelColor, QPoint(8, 6));
    makeLabel(row, QStringLiteral("Email"), email, arialFont(13), kLabelColor, QPoint(7, 23));
    QLabel *close = makeLabel(row, QStringLiteral("Close"), QStringLiteral("x"), tahomaFont(11));
    close->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBackground(close, QColor(0x99, 0x9C, 0xA6));

    placeMarks(row);

    clicks_->watch(row);
    for (QObject *part : row->children())
        clicks_->watch(static_cast<QWidget *>(part));
    rows_.insert(id, row);
    stack_->prepend(row);
    return row;
}

void DialogsColumn::notice(Panel *row) {
    if (raiseNotice)
        raiseNotice(kNewMessages, nameLabel(row)->text(), emailLabel(row)->text());
}

void DialogsColumn::InsertUserToDialogs(qint32 id, const QString &newmsgcnt, const QString &name,
                                        const QString &phone, const QString &email, const QString &comment,
                                        const QString &ip, const QString &urlfrom, const QString &urlto,
                                        const QString &view, const QString &onsitetime,
                                        const QString &pageviews, const QString &visits,
                                        const QString &optypemsg, const QString &innerHTML,
                                        const QString &msgtime, const QString &visittime) {
    TUsersDialog &dialogs = state_.Dialogs;
    int pos = GetDialogUserId(dialogs, id);
    if (pos < 0) {
        dialogs.userscount += 1;
        Panel *row = makeRow(id, newmsgcnt, name, email);
        dialogs.users.append(TUserDialog{});
        pos = int(dialogs.users.size()) - 1;
        if (!newmsgcnt.isEmpty())
            notice(row);
    } else if (Panel *row = rows_.value(id); row && id != state_.ShownDialogId) {
        setUnread(row, newmsgcnt);
        notice(row);
    }

    TUserDialog &entry = dialogs.users[pos];
    entry.id = id;
    entry.newmsgcnt = newmsgcnt;
    entry.name = name;
    entry.phone = phone;
    entry.email = email;
    entry.comment = comment;
    entry.ip = ip;
    entry.urlfrom = urlfrom;
    entry.urlto = urlto;
    entry.view = view;
    entry.onsitetime = onsitetime;
    entry.pageviews = pageviews;
    entry.visits = visits;
    entry.optypemsg = optypemsg;
    entry.innerHTML = innerHTML;
    entry.msgtime = msgtime;
    entry.visittime = visittime;
}

void DialogsColumn::InsertUserToDialogs(const TUserDialog &e) {
    InsertUserToDialogs(e.id, e.newmsgcnt, e.name, e.phone, e.email, e.comment, e.ip, e.urlfrom, e.urlto,
                        e.view, e.onsitetime, e.pageviews, e.visits, e.optypemsg, e.innerHTML, e.msgtime,
                        e.visittime);
}

void DialogsColumn::setDialogRowLabels(qint32 id, const QString &name, const QString &email,
                                       const QString &newmsgcnt) {
    Panel *row = rows_.value(id);
    if (!row)
        return;
    setTextIfChanged(nameLabel(row), name);
    setTextIfChanged(emailLabel(row), email);
    setUnread(row, newmsgcnt);
}

void DialogsColumn::paintRows() {
    for (Panel *row : std::as_const(rows_)) {
        const QColor wanted = row->Tag == state_.ShownDialogId ? kShown : kOther;
        if (row->color() != wanted)
            row->setColor(wanted);
    }
}

void DialogsColumn::removeDialogRow(qint32 id) {
    // The row may be the one whose "x" is being handled: it goes once that click is over.
    if (Panel *row = rows_.take(id)) {
        stack_->remove(row);
        row->hide();
        row->deleteLater();
    }
}

QList<Panel *> DialogsColumn::rows() const {
    QList<Panel *> top;
    for (QWidget *row : stack_->rows())
        top.append(static_cast<Panel *>(row));
    return top;
}

} // namespace velmora
