/*
 * Lays out the visitor card at fixed coordinates, fills it from a visitor record and starts a
 * conversation from it. showForVisitor places the window and calls SetUserInfo, which keeps the
 * record in `CardUser`; Image1Click copies that record before it waits for the server. The card is
 * reused for one visitor after another, so whatever runs after the wait has to check that the card
 * still exists and whom it shows. Losing activation hides the card without cancelling an opening.
 */
#include "windows/visitor_card.h"

#include "actions/conversation_actions.h"
#include "kit/accessible.h"
#include "kit/fonts.h"
#include "kit/pictures.h"
#include "model/address_text.h"
#include "model/conversation_entry.h"
#include "windows/visitor_card_place.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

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

// Shows a dash until SetUserInfo gives the label its text.
QLabel *value(QWidget *parent, const QString &name, QPoint pos) {
    return makeLabel(parent, name, QStringLiteral("-"), tahomaFont(11), QColor(), pos);
}

} // namespace

TForm7::TForm7(ConversationActions &actions, QWidget *parent) : QWidget(parent), actions_(actions) {
    setObjectName(QStringLiteral("Form7"));
    // With Qt::Tool the card is a window of its own even when it has a parent, so move() takes
    // desktop coordinates.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(180, 458);
    setFont(tahomaFont(11));

    Panel1 = new Panel(this, QStringLiteral("Panel1"), QColor(), Panel::Bevel::Tiled);
    // Needs the fixed size set above: rect() is already 180 by 458 here.
    Panel1->setGeometry(rect());

    Edit1 = edit(Panel1, QStringLiteral("Edit1"), QRect(19, 8, 137, 21));
    Image4 = makePicture(Panel1, QStringLiteral("Image4"), QStringLiteral("phone"), QRect(18, 37, 16, 16));
    Edit2 = edit(Panel1, QStringLiteral("Edit2"), QRect(41, 35, 114, 21));
    Image5 = makePicture(Panel1, QStringLiteral("Image5"), QStringLiteral("email"), QRect(18, 65, 16, 16));
    Edit3 = edit(Panel1, QStringLiteral("Edit3"), QRect(41, 62, 114, 21));
    Memo2 = new QPlainTextEdit(Panel1);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(18, 89, 137, 89);
    // Tab leaves the comment box for the next control instead of typing a tab character.
    Memo2->setTabChangesFocus(true);
    Edit1->setAccessibleName(tr("Имя посетителя"));
    Edit2->setAccessibleName(kPhonePlaceholder);
    Edit3->setAccessibleName(tr("Email"));
    Memo2->setAccessibleName(tr("Комментарий"));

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
    // A long address wraps inside 36 pixels, down to y 347, and so stays clear of the separator at
    // y 348.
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
    showPicture(Image1, QStringLiteral("start_dialog_button"), Image1->size());
    Image1->setCursor(Qt::PointingHandCursor);
    makeControl(Image1, ControlRole::Button, QCoreApplication::translate("Pictures", "НАЧАТЬ ДИАЛОГ"));
    // The returned task is dropped: the coroutine starts at once and goes on by itself after the
    // wait.
    connect(Image1, &ClickLabel::clicked, this, [this] { Image1Click(); });
    connect(&actions_, &ConversationActions::inFlightChanged, this,
            [this](ActionKind kind, qint32, bool busy) {
                // The visitor's id is ignored, so an opening for any visitor disables the button;
                // other kinds of action leave it as it is.
                if (kind == ActionKind::Open)
                    Image1->setEnabled(!busy);
            });
}

void TForm7::SetUserInfo(const TUserSB1 &UserSB) {
    // Text typed into the boxes afterwards is not written back to `CardUser`, and the next call
    // replaces it.
    CardUser = UserSB;
    Edit1->setText(UserSB.name.isEmpty() ? tr("Имя") : UserSB.name);
    Edit2->setText(UserSB.phone.isEmpty() ? kPhonePlaceholder.text() : UserSB.phone);
    Edit3->setText(UserSB.email.isEmpty() ? tr("Email") : UserSB.email);
    // The placeholders are ordinary text in the boxes, so reading Memo2 for a visitor without a
    // comment returns kCommentPlaceholder.
    Memo2->setPlainText(UserSB.comment.isEmpty() ? kCommentPlaceholder.text() : UserSB.comment);
    setSizedText(Label7, UserSB.ip);
    setSizedText(Label9, addressForPeople(UserSB.urlfrom));
    setSizedText(Label23, UserSB.urlto);
    Label11->setText(UserSB.view); // fixed size, wraps
    setSizedText(Label13, UserSB.onsitetime);
    setSizedText(Label15, UserSB.pageviews);
    setSizedText(Label17, UserSB.visits);
}

void TForm7::showForVisitor(const TUserSB1 &visitor) {
    show();
    const QPoint cursor = QCursor::pos();
    // Null when the cursor lies on no screen; the primary screen is then used.
    const QScreen *screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // On a 1920 by 1080 screen at the origin, a cursor at 1850, 700 gives 1740, 562: 1920 - 180
    // across, and 1080 - 458 - 60 down because 700 + 458 + 60 passes the bottom.
    move(visitorCardPlace(cursor, size(), screen ? screen->geometry() : QRect()));
    SetUserInfo(visitor);
    raise();
    // The card has to become active, since the loss of activation is what hides it in event().
    activateWindow();
}

QCoro::Task<> TForm7::Image1Click() {
    // The card may be destroyed during the wait, so after it members are reached only through this
    // guarded pointer.
    QPointer<TForm7> self(this);
    // The conversation opened is the visitor shown now, even if the card is refilled meanwhile.
    const TUserSB1 user = CardUser;
    const QString commentAtStart = Memo2->toPlainText();
    // Reads the comment when called, not now, so later typing counts. If the card was opened for
    // visitor 7 and now shows visitor 9, or is gone, the text from the click is returned. All
    // captures are copies and hold without the card.
    const std::function<QString()> comment = [self, user, commentAtStart] {
        return self && self->CardUser.id == user.id ? self->Memo2->toPlainText() : commentAtStart;
    };
    // Any outcome other than the two tested below keeps the card up with its text, ready for
    // another click.
    const ActionOutcome outcome = co_await actions_.open(user, comment);
    // Opened, or opened in a session that has ended (nothing of it joins the next one).
    if (self && (outcome == ActionOutcome::Done || outcome == ActionOutcome::Stale))
        hide();
}

bool TForm7::opening() const {
    // No flag is kept here; the answer comes from the actions object whose signal also disables
    // Image1.
    return actions_.inFlight(ActionKind::Open);
}

bool TForm7::event(QEvent *event) {
    // Also while an opening waits: it works on its own copy of the visitor.
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}

} // namespace velmora
