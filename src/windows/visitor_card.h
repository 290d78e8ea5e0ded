#pragma once

#include "kit/controls.h"
#include "model/records.h"
#include "service/chat_api.h"

#include <QLabel>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPlainTextEdit;

namespace velmora {

// What the visitor card asks of the main window.
class CardHost {
public:
    virtual ~CardHost() = default;
    // Adds the conversation (entry and row) or rewrites the one with the same id.
    virtual void InsertUserToDialogs(const TUserDialog &entry) = 0;
    // Makes the chat page (TabSheet4) the current page.
    virtual void showChatPage() = 0;
    // Selects conversation `id` exactly as a click on its row does.
    virtual void selectDialog(qint32 id) = 0;
};

// The entry that starts a conversation from the card: `displayName` (name or IP), `comment` (the
// comment box's text), `transcript` (opening, blocks, closing), the rest from `user`.
TUserDialog cardDialog(const TUserSB &user, const QString &comment, const QString &transcript);

// The visitor card: a frameless window with what the console knows of a visitor and a button that
// starts a conversation. Created once; hides when it loses the focus, also while a conversation it
// started is being opened.
class TForm7 : public QWidget {
    Q_OBJECT
public:
    TForm7(ChatApi &api, CardHost *host = nullptr, QWidget *parent = nullptr);

    void setHost(CardHost *host) { host_ = host; }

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

    TUserSB1 CardUser;        // the visitor shown
    TStartOTUD1 CardMessages; // the messages fetched when the conversation is started

    // Fills the card with `UserSB`; empty name, phone, e-mail and comment show placeholders.
    void SetUserInfo(const TUserSB1 &UserSB);
    // Opens the conversation on the server, adds it with its transcript, shows and selects it, hides.
    // A message time that cannot be read ends it with an error box; nothing is added then.
    QCoro::Task<> Image1Click();
    // True while Image1Click waits for the server.
    bool opening() const { return opening_; }

protected:
    bool event(QEvent *event) override;

private:
    ChatApi &api_;
    CardHost *host_;
    bool opening_ = false;
};

} // namespace velmora
