#pragma once

#include "model/app_state.h"
#include "service/message_queue.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

class QStackedWidget;
class QWidget;

namespace velmora {

class ChatApi;
class ChatPage;
class DialogsColumn;
class TForm5;
class TForm6;

// The parts of the main window the conversation actions work on.
struct ConversationScreen {
    QWidget *window = nullptr;         // parent of message boxes
    ChatPage *page = nullptr;          // the chat page
    DialogsColumn *column = nullptr;   // the conversation rows
    QStackedWidget *pages = nullptr;   // PageControl1
    QWidget *visitorsSheet = nullptr;  // TabSheet3
    QWidget *chatSheet = nullptr;      // TabSheet4
    QWidget *transferAnchor = nullptr; // Label18: the picker opens above it
};

// Switching between conversations and the operator's actions on them: close, ban, transfer and
// saving the visitor's details. Each action disables its control while its post is in flight and
// changes nothing locally when the post fails.
class ConversationActions : public QObject {
    Q_OBJECT
public:
    ConversationActions(AppState &state, ChatApi &api, const ConversationScreen &screen,
                        QObject *parent = nullptr);

    void setNotice(TForm6 *notice) { notice_ = notice; }
    void setPicker(TForm5 *picker) { picker_ = picker; }

    // Stores the page into the shown conversation, then loads conversation `id` into it.
    void Panel14Click(qint32 id);
    // Closes conversation `id` on the server, then here.
    QCoro::Task<> Label24Click(qint32 id);
    // Bans the visitor whose details are shown, then drops that conversation.
    QCoro::Task<> Label19Click();
    // Opens the operator picker above "Передать диалог" with the operators of the last update.
    void Label18Click();
    // Posts the edited details of the shown visitor.
    QCoro::Task<> Button2Click();

    // Ends conversation `id` here: the visitors page comes up, nothing is shown, entry and row go.
    void dropConversation(qint32 id);
    // Hides the incoming-message notice.
    void hideNotice();
    // A message that did not reach the server goes back into its own conversation's box, before
    // whatever was typed there since, and its block is marked as not delivered; `tell` shows the
    // connection message. A conversation that has ended here meanwhile has no box to take it.
    void giveBack(const OutgoingMessage &message, bool tell);

private:
    // "Отсутствует связь с сервером", unless the session `generation` has ended meanwhile.
    void tellConnectionLost(quint64 generation);
    void storePage(qint32 id);
    void loadPage(qint32 id);
    void setBanEnabled(bool enabled);

    AppState &state_;
    ChatApi &api_;
    ConversationScreen screen_;
    QPointer<TForm6> notice_;
    QPointer<TForm5> picker_;
    QSet<qint32> closing_; // conversations whose close is in flight
    bool banning_ = false;
    bool saving_ = false;
};

} // namespace velmora
