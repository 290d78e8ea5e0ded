#pragma once

#include "kit/controls.h"
#include "model/records.h"

#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace velmora {

class ConversationActions;
struct AppState;
class CannedRepliesModel;
struct CannedReply;
class ElidedLabel;
class ReplyPicker;
class SpellChecker;
class FindBar;
class TranscriptView;

// The chat page (content of TabSheet4, laid out for 922 x 580): the transcript, the typing strip, the
// message box with its phrases and send buttons, and on the right the visitor's details pane.
class ChatPage : public QWidget {
    Q_OBJECT
public:
    // Follows the shown conversation of `state`'s conversations: what an update or a send adds to its
    // transcript, and the marks and texts of sends that failed; its boxes write into it as the operator
    // types. Sends, bans and saves go through `actions`; their controls are off while they are in
    // flight.
    ChatPage(AppState &state, ConversationActions &actions, QWidget *parent = nullptr);

    // The ready answers the message box offers ("/" in an empty box, or Ctrl+K), and whose name
    // fills their {оператор}.
    void setReplies(const CannedRepliesModel *replies, std::function<QString()> operatorName);

    // The message box underlines what `checker` finds misspelt, and its context menu offers corrections.
    void setSpellChecker(SpellChecker *checker);
    SpellChecker *spellChecker() const { return spell_; }

    // The find bar and the ready-answer picker close (the session they were opened in ended).
    void closeTools();

    // Memo1's lines as the box displays them (wrapped rows count as lines).
    QStringList displayedLines() const;
    // The details pane from a conversation: name, phone, e-mail, comment and the visitor's data.
    void fillDetails(const TUserDialog &entry);
    // Page, time on site and pages viewed, and the typing strip; the visit count stays.
    void setVisitorStatus(const TUserTyping &status);
    // Shows conversation `id`: its details, its draft and its transcript. (What the page held for the
    // conversation shown before is its own already: the boxes write into it as the operator types.)
    void switchTo(qint32 id);
    // The page with nothing shown: the box holds what the model keeps for it (the greeting after the
    // conversations were cleared), no details, an empty transcript.
    void clearPage();

    // Details pane.
    Panel *Panel6;         // the pane, #E8E8E8
    QLineEdit *Edit1;      // visitor's name
    QLabel *Image4;        // phone icon
    QLineEdit *Edit2;      // visitor's phone
    QLabel *Image5;        // e-mail icon
    QLineEdit *Edit3;      // visitor's e-mail
    QPlainTextEdit *Memo2; // operator's comment on the visitor
    QPushButton *Button2;  // "Сохранить", hidden
    QLabel *Label6;        // "IP пользователя:"
    QLabel *Label7;        // visitor's IP
    QLabel *Label8;        // "Откуда пришёл:"
    QLabel *Label9;        // page the visitor came from
    QLabel *Label22;       // "Куда пришёл:"
    QLabel *Label23;       // site the visitor came to
    QLabel *Label10;       // "Просматривает:"
    QLabel *Label11;       // page being viewed, word-wrapped in 137 x 36
    Panel *Panel12;        // separator
    QLabel *Label12;       // "На сайте:"
    QLabel *Label13;       // time on site
    QLabel *Label14;       // "Просмотрено страниц: "
    QLabel *Label15;       // pages viewed
    QLabel *Label16;       // "Визитов: "
    QLabel *Label17;       // visits
    Panel *Panel13;        // separator
    ClickLabel *Image6;    // transfer icon
    ClickLabel *Label18;   // "Передать диалог"
    ClickLabel *Image7;    // ban icon
    ClickLabel *Label19;   // "Блок"
    // Conversation side.
    Panel *Panel23;              // everything left of the details pane
    Panel *Panel9;               // right margin, white
    Panel *Panel22;              // left margin, white
    Panel *Panel24;              // the middle column
    TranscriptView *WebBrowser1; // the transcript
    FindBar *findBar;            // Ctrl+F: finds in the transcript
    Panel *Panel8;               // strip under the transcript, white
    ElidedLabel *Label33; // "Пользователь набирает сообщение..." while the visitor types
    Panel *Panel25;           // the message row
    ClickLabel *Image3;       // phrases button; opens PopupMenu2
    QTextEdit *Memo1;         // the message box
    ClickLabel *Image2;       // send button
    Panel *Panel10;           // empty white strip at the bottom
    ReplyPicker *replyPicker; // the ready answers, under the message box
    QMenu *PopupMenu2;        // quick phrases
    QAction *N1;              // "Здравствуйте"
    QAction *N2;              // "До свидания"

signals:
    // Image2 or Ctrl+Enter while a conversation is shown; the page sends with Image2Click.
    void sendRequested();
    // Label19 or Image7: ban the shown visitor.
    void banClicked();
    // Label18 or Image6: start a transfer.
    void transferClicked();
    // Button2: save the edited details.
    void saveClicked();

public slots:
    // Sends the draft to the shown conversation: the box empties and the operator's block shows at
    // once; the post goes in its turn. Ends when the post has ended.
    QCoro::Task<> Image2Click();
    void Image3Click(); // opens PopupMenu2 at the cursor
    void N1Click();     // the draft becomes the greeting
    void N2Click();     // the draft becomes "До свидания!"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDetails();
    void buildConversation();
    void requestSend();
    // The operator typed into a box: the model takes it.
    void draftTyped();
    void detailsEdited();
    void setBanEnabled(bool enabled);
    // Opens the picker of ready answers; `slashAt` is where the "/" that opened it was typed (-1: Ctrl+K).
    void openReplyPicker(int slashAt);
    // `reply`, its placeholders filled for the shown conversation, goes in at the caret (in place of
    // the "/" that opened the picker, when the caret is still just after it).
    void insertReply(const CannedReply &reply);

    AppState &state_;
    ConversationActions &actions_;
    void showBoxMenu(const QPoint &pos);

    SpellChecker *spell_ = nullptr;
    const CannedRepliesModel *replies_ = nullptr;
    std::function<QString()> operatorName_;
    int slashAt_ = -1;
    bool filling_ = false; // the page is filled from the model: what the boxes say is the model's
};

} // namespace velmora
