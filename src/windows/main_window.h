#pragma once

#include "kit/controls.h"
#include "model/app_state.h"
#include "service/server_config.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QMenu;
class QPlainTextEdit;
class QStackedWidget;

namespace velmora {

class AvatarLoader;
class ChatPage;
class ConnectionStrip;
class ConversationActions;
class DialogsColumn;
class OperatorsPage;
class PreferencesWindow;
class Session;
class SessionEvents;
class SitesPage;
class TForm5;
class TForm6;
class TrayIcon;
class VisitorsPage;

// The console's main window: header, left column with the operator and the navigation, the
// conversations column, and the content area whose pages only the program switches. Lives until
// the process ends; closing it only asks the poll cycle to sign out and end. A view of the models and
// the session: its pages follow them, and its handlers ask the conversation actions.
class TForm4 : public QWidget {
    Q_OBJECT
public:
    // The window's pages follow `state` and ask `actions`; `avatars` puts the avatars into its
    // pictures; `config` names the hosts its pages show pictures from.
    TForm4(AppState &state, Session &session, ConversationActions &actions, AvatarLoader &avatars,
           const ServerConfig &config, QWidget *parent = nullptr);
    ~TForm4() override;

    // Header
    ConnectionStrip *connectionStrip; // above the header while the updates do not come
    Panel *Panel1;                    // the blue header bar
    QLabel *Image1;                   // the product logo
    QLabel *InDialogPNG;              // store: status icon "in a conversation"
    QLabel *VisitorPNG;               // store: status icon "new visitor"
    QLabel *DialogRequest;            // store: status icon "asks for a conversation"
    QLabel *MissedPNG;                // store: status icon "request not answered"
    QLabel *Image17;                  // store: menu icon "В чате"
    QLabel *Image18;                  // store: menu icon "Запрос диалога"
    QLabel *Image19;                  // store: menu icon "Новые посетители"
    QLabel *Image21;                  // store: menu icon "Пропущенные обращения"
    QLabel *Image20;                  // store: the application and tray icon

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
    QPlainTextEdit *Memo3; // never visible: the text of the last login answer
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

    // The notification-area icon.
    QSystemTrayIcon *trayIcon() const;

    // Creation steps that belong to the window, in order.
    void FormCreate();

    // Shows what the session flows report of the operator and asks of the window.
    void followSession(SessionEvents &events);
    // The notice that the switch and the close hide; its "Ответить" brings this window in front on
    // the visitors page.
    void setNotice(TForm6 *notice);
    // The operator picker that the transfer opens.
    void setPicker(TForm5 *picker);

    // Label21 and the tray's tooltip: "В сети" in #3CBD6C, or "Отошёл" in #EB6F2D.
    void setPresence(bool online);
    // Removes the notification-area icon (destruction and the exit paths).
    void removeTrayIcon();
    // Another operator signed in: the chat page shows nothing of the last one, the visitors page comes
    // up.
    void forgetOperator();

    // Handlers of the console's description.
    // Removes the site whose box holds `label` (its label 0); the sites model follows the server.
    QCoro::Task<> LabelSiteClose(QLabel *label);
    void Panel14Click(qint32 id); // a conversation row: show this one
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
    // Whether the preferences offer to start with the session (not in the demo).
    void setAutostartOffered(bool offered) { autostartOffered_ = offered; }
    void Exit1Click(); // lets the window close and closes it

signals:
    void signOutRequested();        // "Выход" in the left column
    void pollCycleStartRequested(); // a sign-in succeeded: start the poll cycle
    void closed();                  // the window really closed: the program ends, even from the tray

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's controls, laid out (main_window_controls.cpp).
    void buildControls(const ServerConfig &config);
    void buildHeader();
    void buildLeftColumn();
    void buildContentArea(const ServerConfig &config);
    void buildTrayMenu();
    void showInFront();
    // Shows the main window in front, gives the keyboard focus to the conversations list (ScrollBox1)
    // and makes the visitors page (TabSheet3) the current page.
    void showMainOnVisitors();
    // Shows what the conversation actions report: the connection box, the pages they ask for.
    void followActions();
    void hideNotice();

    AppState &state_;
    Session &session_;
    ConversationActions &actions_;
    AvatarLoader &avatars_;
    TrayIcon *tray_ = nullptr;
    PreferencesWindow *preferences_ = nullptr; // made when first asked for
    bool autostartOffered_ = true;
    QPointer<TForm6> notice_;
    QPointer<TForm5> picker_;
};

} // namespace velmora
