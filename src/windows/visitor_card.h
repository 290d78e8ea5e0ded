#pragma once

#include "kit/controls.h"
#include "model/records.h"

#include <QLabel>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class ConversationActions;

// The visitor card: a frameless window with what the console knows of a visitor and a button that
// starts a conversation. Created once; hides when it loses the focus, also while a conversation it
// started is being opened.
class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(ConversationActions &actions, QWidget *parent = nullptr);

    Panel *Panel1;         // fills the card
    QLineEdit *Edit1;      // name
    QLabel *Image4;        // phone icon
    QLineEdit *Edit2;      // phone
    QLabel *Image5;        // e-mail icon
    QLineEdit *Edit3;      // e-mail
    QPlainTextEdit *Memo2; // comment; its text goes into the conversation
    QLabel *Label6;        // "IP пользователя:"
    QLabel *Label7;        // IP
    QLabel *Label8;        // "Откуда пришёл:"
    QLabel *Label9;        // page the visitor came from
    QLabel *Label22;       // "Куда пришёл:"
    QLabel *Label23;       // site the visitor came to
    QLabel *Label10;       // "Просматривает:"
    QLabel *Label11;       // page being viewed
    Panel *Panel12;        // separator line
    QLabel *Label12;       // "На сайте:"
    QLabel *Label13;       // time on site
    QLabel *Label14;       // "Просмотрено страниц: "
    QLabel *Label15;       // pages viewed
    QLabel *Label16;       // "Визитов: "
    QLabel *Label17;       // visits
    ClickLabel *Image1;    // "НАЧАТЬ ДИАЛОГ": starts the conversation

    TUserSB1 CardUser; // the visitor shown

    // Fills the card with `UserSB`; empty name, phone, e-mail and comment show placeholders.
    void SetUserInfo(const TUserSB1 &UserSB);
    // A click on a visitor row: the card comes up at the cursor (kept on the screen) with `visitor`.
    void showForVisitor(const TUserSB1 &visitor);
    // Asks for the conversation with the shown visitor to be opened (it is then shown), and hides once
    // it is. The conversation takes the comment box's text as it is when the opening ends, unless the
    // card was refilled for another visitor meanwhile. A failed opening leaves the card as it is.
    QCoro::Task<> Image1Click();
    // True while an opening waits for the server.
    bool opening() const;

protected:
    bool event(QEvent *event) override;

private:
    ConversationActions &actions_;
};

} // namespace velmora
