#include "windows/visitor_card.h"

#include "sync/open_user_dialog.h"

#include "document/message_blocks.h"
#include "kit/fonts.h"
#include "kit/message_box.h"
#include "kit/pictures.h"
#include "service/json_access.h"
#include "sync/answer_parsers.h"
#include "sync/local_time.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace velmora {

namespace {

const QColor kCaptionColor(0xA0, 0xA0, 0xA0); // the system's button-shadow colour

QLineEdit *edit(QWidget *parent, const QString &name, const QRect &rect) {
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(rect);
    return box;
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, QPoint pos) {
    return makeLabel(parent, name, text, tahomaFont(11), kCaptionColor, pos);
}

QLabel *value(QWidget *parent, const QString &name, QPoint pos) {
    return makeLabel(parent, name, QStringLiteral("-"), tahomaFont(11), QColor(), pos);
}

void setValue(QLabel *label, const QString &text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace

TUserDialog cardDialog(const TUserSB &user, const QString &comment, const QString &transcript) {
    TUserDialog entry;
    entry.id = user.id;
    entry.newmsgcnt = QString();
    entry.name = user.name.isEmpty() ? user.ip : user.name;
    entry.phone = user.phone;
    entry.email = user.email;
    entry.comment = comment;
    entry.ip = user.ip;
    entry.urlfrom = user.urlfrom;
    entry.urlto = user.urlto;
    entry.view = user.view;
    entry.onsitetime = user.onsitetime;
    entry.pageviews = user.pageviews;
    entry.visits = user.visits;
    entry.optypemsg = kGreeting;
    entry.innerHTML = transcript;
    entry.msgtime = user.msgtime;
    entry.visittime = user.visittime;
    return entry;
}

TForm7::TForm7(ChatApi &api, CardHost *host, QWidget *parent) : QWidget(parent), api_(api), host_(host) {
    setObjectName(QStringLiteral("Form7"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(180, 458);
    setFont(tahomaFont(11));

    Panel1 = new Panel(this, QStringLiteral("Panel1"), QColor(), Panel::Bevel::Tiled);
    Panel1->setGeometry(rect());

    Edit1 = edit(Panel1, QStringLiteral("Edit1"), QRect(19, 8, 137, 21));
    Image4 = makePicture(Panel1, QStringLiteral("Image4"), picture(QStringLiteral("phone"), QSize(16, 16)),
                         QRect(18, 37, 16, 16));
    Edit2 = edit(Panel1, QStringLiteral("Edit2"), QRect(41, 35, 114, 21));
    Image5 = makePicture(Panel1, QStringLiteral("Image5"), picture(QStringLiteral("email"), QSize(16, 16)),
                         QRect(18, 65, 16, 16));
    Edit3 = edit(Panel1, QStringLiteral("Edit3"), QRect(41, 62, 114, 21));
    Memo2 = new QPlainTextEdit(Panel1);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(18, 89, 137, 89);

    Label6 = caption(Panel1, QStringLiteral("Label6"), tr("IP пользователя:"), {18, 184});
    Label7 = value(Panel1, QStringLiteral("Label7"), {18, 203});
    Label8 = caption(Panel1, QStringLiteral("Label8"), tr("Откуда пришёл:"), {18, 222});
    Label9 = value(Panel1, QStringLiteral("Label9"), {18, 241});
    Label22 = caption(Panel1, QStringLiteral("Label22"), tr("Куда пришёл:"), {19, 259});
    Label23 = value(Panel1, QStringLiteral("Label23"), {20, 275});
    Label10 = caption(Panel1, QStringLiteral("Label10"), tr("Просматривает:"), {18, 292});
    Label11 = value(Panel1, QStringLiteral("Label11"), {18, 311});
    Label11->setWordWrap(true);
    Label11->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label11->setGeometry(18, 311, 137, 36);
    Panel12 = new Panel(Panel1, QStringLiteral("Panel12"), QColor(), Panel::Bevel::Lowered);
    Panel12->setGeometry(18, 348, 137, 2);
    Label12 = caption(Panel1, QStringLiteral("Label12"), tr("На сайте:"), {18, 353});
    Label13 = value(Panel1, QStringLiteral("Label13"), {18, 364});
    Label14 = caption(Panel1, QStringLiteral("Label14"), tr("Просмотрено страниц: "), {18, 383});
    Label15 = value(Panel1, QStringLiteral("Label15"), {141, 383});
    Label16 = caption(Panel1, QStringLiteral("Label16"), tr("Визитов: "), {19, 401});
    Label17 = value(Panel1, QStringLiteral("Label17"), {69, 401});

    Image1 = new ClickLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(28, 420, 111, 23);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(picture(QStringLiteral("start_dialog_button"), QSize(111, 23)));
    Image1->setCursor(Qt::PointingHandCursor);
    connect(Image1, &ClickLabel::clicked, this, [this] { Image1Click(); });
}

void TForm7::SetUserInfo(const TUserSB1 &UserSB) {
    CardUser = UserSB;
    Edit1->setText(UserSB.name.isEmpty() ? tr("Имя") : UserSB.name);
    Edit2->setText(UserSB.phone.isEmpty() ? tr("Телефон") : UserSB.phone);
    Edit3->setText(UserSB.email.isEmpty() ? tr("Email") : UserSB.email);
    Memo2->setPlainText(UserSB.comment.isEmpty() ? tr("Добавить комментарий") : UserSB.comment);
    setValue(Label7, UserSB.ip);
    setValue(Label9, UserSB.urlfrom);
    setValue(Label23, UserSB.urlto);
    Label11->setText(UserSB.view); // fixed size, wraps
    setValue(Label13, UserSB.onsitetime);
    setValue(Label15, UserSB.pageviews);
    setValue(Label17, UserSB.visits);
}

QCoro::Task<> TForm7::Image1Click() {
    if (opening_)
        co_return;
    opening_ = true;
    Image1->setEnabled(false);
    QPointer<TForm7> self(this);
    // The conversation opened is the visitor shown now, even if the card is refilled meanwhile.
    const TUserSB1 user = CardUser;
    const QString commentAtStart = Memo2->toPlainText();
    const quint64 generation = api_.sessionGeneration();

    TStartOTUD1 messages = co_await OpenUserDialog(api_, user.id);
    if (!self)
        co_return;
    opening_ = false;
    Image1->setEnabled(true);
    if (api_.sessionGeneration() != generation) {
        hide(); // opened in a session that has ended: nothing of it joins the next one
        co_return;
    }

    CardMessages = std::move(messages);
    QString blocks;
    try {
        for (const TStartOTUDItem &m : std::as_const(CardMessages))
            blocks += MessageBlock(KindFromToop(m.toop), LocalTimeText(m.dtime), m.msg);
    } catch (const AnswerError &error) {
        // Parented to the main window: the card hides once the box takes the focus.
        showMessage(parentWidget(), QString::fromUtf8(error.what()), QMessageBox::Critical);
        co_return;
    }

    // The comment box's current text, unless the card was refilled for another visitor meanwhile.
    const QString comment = CardUser.id == user.id ? Memo2->toPlainText() : commentAtStart;
    TUserDialog entry = cardDialog(user, comment, kTranscriptOpening + blocks + kTranscriptClosing);
    // The transcript holds every message the opening returned, also those written after the card was
    // filled: the next update must ask only for what is newer, or those would come twice.
    for (const TStartOTUDItem &m : std::as_const(CardMessages))
        entry.msgtime = qMax(entry.msgtime.str(), m.dtime);
    if (host_) {
        host_->InsertUserToDialogs(entry);
        host_->showChatPage();
        host_->selectDialog(entry.id);
    }
    hide();
}

bool TForm7::event(QEvent *event) {
    // Also while an opening waits: it works on its own copy of the visitor.
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}

} // namespace velmora
