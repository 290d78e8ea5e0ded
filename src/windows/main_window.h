#pragma once

#include "kit/controls.h"
#include "model/app_state.h"
#include "service/chat_api.h"
#include "sync/poll_view.h"
#include "windows/notice_window.h"
#include "windows/operator_picker.h"
#include "windows/visitor_card.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QMenu;
class QPlainTextEdit;
class QStackedWidget;

namespace velmora {

class AvatarLoader;
class ChatPage;
class ConversationActions;
class DialogsColumn;
class KeyboardFlow;
class ReminderFlow;
class DesktopIdle;
class PreferencesWindow;
class OperatorsPage;
class PollCycle;
class Session;
class SessionEvents;
class SitesPage;
class VisitorsPage;

// The console's main window: header, left column with the operator and the navigation, the
// conversations column, and the content area whose pages only the program switches. Lives until
// the process ends; closing it only asks the poll cycle to sign out and end. It is the view of the
// poll cycle, holds the conversation actions and shows what they and the three pop-ups ask.
class TForm4 : public QWidget, public PollView {
    Q_OBJECT
public:
    TForm4(AppState &state, Session &session, ConversationActions &actions, ChatApi &api,
           QWidget *parent = nullptr);
    ~TForm4() override;

    // Header
    QLabel *ConnectionStrip; // above the header while the updates do not come
    Panel *Panel1;           // the blue header bar
    QLabel *Image1;          // the product logo
    QLabel *InDialogPNG;     // store: status icon "in a conversation"
    QLabel *VisitorPNG;      // store: status icon "new visitor"
    QLabel *DialogRequest;   // store: status icon "asks for a conversation"
    QLabel *MissedPNG;       // store: status icon "request not answered"
    QLabel *Image17;         // store: menu icon "В чате"
    QLabel *Image18;         // store: menu icon "Запрос диалога"
    QLabel *Image19;         // store: menu icon "Новые посетители"
    QLabel *Image21;         // store: menu icon "Пропущенные обращения"
    QLabel *Image20;         // store: the application and tray icon

    // Left column
    Panel *Panel2;         // the left column
    Panel *Panel3;         // the operator block and the navigation
    QLabel *Image8;        // the signed-in operator's avatar
    QLabel *Label20;       // the operator's name
    QLabel *Label21;       // the operator's presence
    QLabel *Image9;        // icon of "Главная"
    ClickLabel *Label2;    // "Главная": the sites page
    QLabel *Image10;       // icon of "Операторы"
    ClickLabel *Label3;    // "Операторы": the operators page
    QLabel *Image11;       // icon of "Посетители"
    ClickLabel *Label4;    // "Посетители": the visitors page
    QLabel *Image12;       // icon of "Выход"
    ClickLabel *Label5;    // "Выход": signs out
    QPlainTextEdit *Memo3; // never visible: the text of the last login or update answer
    QLabel *Label1;        // "ДИАЛОГИ"
    ScrollBox *ScrollBox1; // the conversations column

    DialogsColumn *dialogsColumn; // the rows of ScrollBox1

    // Content area
    Panel *Panel4;                // the content area
    Panel *Panel5;                // holds the page container
    QStackedWidget *PageControl1; // the pages, without tabs
    QWidget *TabSheet0;           // sites page
    QWidget *TabSheet2;           // operators page
    QWidget *TabSheet3;           // visitors page
    QWidget *TabSheet1;           // empty, never shown
    QWidget *TabSheet4;           // conversation page
    SitesPage *sitesPage;         // the content of TabSheet0
    OperatorsPage *operatorsPage; // the content of TabSheet2
    VisitorsPage *visitorsPage;   // the content of TabSheet3
    ChatPage *chatPage;           // the content of TabSheet4

    // Menus of the window
    QMenu *PopupMenu1;  // tray menu
    QMenu *AllUsers;    // visitor category (owned by the visitors page)
    QMenu *UsersSites;  // visitor site filter (owned by the visitors page)
    QMenu *OpsSites;    // operator site filter (owned by the operators page)
    QMenu *Departments; // operator department filter (owned by the operators page)

    AvatarLoader &avatarLoader() { return *avatars_; }
    QSystemTrayIcon *trayIcon() const { return tray_; }

    // Creation steps that belong to the window, in order.
    void FormCreate();

    // Shows what the session flows report: the operator, the sites, the window coming and going.
    void followSession(SessionEvents &events);

    // Sites list
    void InsertSiteToScrollBox(int id, const QString &domain);
    // Removes the site whose box holds `label` (its label 0): posts the removal, and on success drops
    // the address from both filter menus, destroys the box and places the rest again.
    QCoro::Task<> LabelSiteClose(QLabel *label);

    // Avatars
    QCoro::Task<> DownloadJPG(QString name, QLabel *image);

    // What a sign-in brings.
    // The operator's avatar into Image8; `proportional` makes Image8 scale its picture proportionally.
    void loadOperatorAvatar(const QString &name, bool proportional);
    // Label20: the operator's name.
    void setOperatorName(const QString &name);
    // Memo3: the raw text of the last login answer (automatic sign-in).
    void setLastAnswerText(const QString &text);
    // Empties OpsSites and UsersSites (and Departments when `departmentsToo`), destroys every site box.
    void clearSites(bool departmentsToo);
    // The fixed closing items: "-" and "Всех сайтах" to OpsSites, "-" and "Все сайты" to UsersSites,
    // and when `departmentsToo` first "-" and "Все отделы" to Departments.
    void appendFixedMenuItems(bool departmentsToo);
    // Shows the main window and asks for the poll cycle to start.
    void showSignedIn();
    // Hides the main window.
    void hideMain();
    // Another operator signed in: the conversations, visitors and operators of the last one go, and
    // the chat page and pop-ups show none of them.
    void forgetOperator();

    // Removes the notification-area icon (destruction and the exit paths).
    void removeTrayIcon();

    // PollView: the presence.
    QPoint cursorPos() const override;
    std::optional<qint64> desktopIdleMs() override;
    // Label21: "В сети" in #3CBD6C, or "Отошёл" in #EB6F2D; the tray's tooltip follows.
    void setPresence(bool online);
    // Shows what the poll cycle reports beyond the models: presence, the visitor's status, the exit.
    void followPollCycle(PollCycle &cycle);

    // Raises the incoming notice, once it is wired.
    void FormShow(const QString &msg, const QString &username, const QString &sitename);
    // The notice window: raised by the lists and the poll cycle, hidden by switching and closing; its
    // "Ответить" brings this window in front on the visitors page.
    void setNotice(TForm6 *notice);
    // The operator picker that the transfer opens.
    void setPicker(TForm5 *picker);
    // A click on a visitor row shows `card` at the cursor (kept on the screen) with that visitor.
    void setVisitorCard(TForm7 *card);

    // The owner of the conversation actions; the pop-ups ask it too.
    ConversationActions &actions() { return *actions_; }
    void Panel14Click(qint32 id); // a conversation row: store the shown one, load this one
    // The window in front, restored from minimised or hidden as the tray icon's click does, showing
    // conversation `id` (a desktop notification's "Ответить").
    void showConversation(qint32 id);
    QCoro::Task<> Label24Click(qint32 id); // a row's "x": close that conversation
    QCoro::Task<> Label19Click();          // "Блок": ban the shown visitor
    void Label18Click();                   // "Передать диалог": open the operator picker
    QCoro::Task<> Button2Click();          // save the shown visitor's details

public slots:
    void Label2Click(); // shows the sites page
    void Label3Click(); // shows the operators page
    void Label4Click(); // shows the visitors page
    void TrayMessage(QSystemTrayIcon::ActivationReason reason);
    void ShowForm4Click();  // shows the window in front
    void HideForm4Click();  // hides the window; the tray icon stays
    void showPreferences(); // "Настройки" in the tray menu: the preferences window in front
    void Exit1Click();      // lets the window close and closes it

signals:
    void signOutRequested();        // "Выход" in the left column
    void pollCycleStartRequested(); // a sign-in succeeded: start the poll cycle
    void closed();                  // the window really closed: the program ends, even from the tray

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildHeader();
    void buildLeftColumn();
    void buildContentArea();
    void buildTray();
    void buildConnectionStrip();
    // The tray icon and tooltip: the unread badge, grey while the connection is lost, the presence.
    void refreshTray();
    void showInFront();
    // Shows the main window in front, gives the keyboard focus to the conversations list (ScrollBox1)
    // and makes the visitors page (TabSheet3) the current page.
    void showMainOnVisitors();
    // Shows what the conversation actions report: boxes, pages, controls in flight, removed sites.
    void followActions();
    void hideNotice();

    AppState &state_;
    Session &session_;
    ChatApi &api_;
    AvatarLoader *avatars_;
    QSystemTrayIcon *tray_ = nullptr;
    ConversationActions *actions_ = nullptr;
    QPointer<TForm6> notice_;
    KeyboardFlow *keys_ = nullptr;       // moving between conversations by keys
    DesktopIdle *desktopIdle_ = nullptr; // the desktop's idle time where the cursor is not global
    ReminderFlow *reminders_ = nullptr;  // the waits on the rows and the notice raised again
    bool stripGrew_ = false;             // the window grew by the connection strip
    bool presenceOnline_ = true;         // the presence the header and the tray show
    // What the tray picture shows; unset until it is first drawn.
    struct TrayShown {
        int unread = 0;
        bool offline = false;
        bool operator==(const TrayShown &) const = default;
    };
    std::optional<TrayShown> trayShown_;
    QPixmap trayBase_;                         // the application's picture at the tray's size, drawn once
    PreferencesWindow *preferences_ = nullptr; // made when first asked for
    QPointer<TForm5> picker_;
    QPointer<TForm7> card_;
};

} // namespace velmora
