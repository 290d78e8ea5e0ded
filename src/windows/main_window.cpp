/*
 * Joins the main window's pages to the session, the models and the conversation actions. Clicks
 * arrive as signals from the pages and either switch the page here or start a coroutine on the
 * actions object, whose own signals then bring back page changes, lost connections and in-flight
 * states. The session decides whether the window may come to the front and whether a close is
 * accepted. The notice and the transfer picker are handed in from outside and may be absent, so
 * their uses check for null.
 */
#include "windows/main_window.h"

#include "actions/conversation_actions.h"
#include "kit/message_box.h"
#include "kit/pictures.h"
#include "model/ui_text.h"
#include "service/product.h"
#include "service/spell_checker.h"
#include "session/session.h"
#include "session/session_events.h"
#include "windows/avatar_loader.h"
#include "windows/canned_replies_editor.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/notice_window.h"
#include "windows/operator_picker.h"
#include "windows/operators_page.h"
#include "windows/preferences_window.h"
#include "windows/sites_page.h"
#include "windows/transcript_rest.h"
#include "windows/tray_icon.h"
#include "windows/visitors_page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>

namespace velmora {

namespace {

const UiText kOnline{"Presence", QT_TRANSLATE_NOOP("Presence", "В сети")};
const UiText kAway{"Presence", QT_TRANSLATE_NOOP("Presence", "Отошёл")};
const QColor kOnlineColor(0x3C, 0xBD, 0x6C);
const QColor kAwayColor(0xEB, 0x6F, 0x2D);
constexpr int kPickerLeftOffset = 22; // the picker opens this far left of "Передать диалог"

} // namespace

TForm4::TForm4(AppState &state, Session &session, ConversationActions &actions, AvatarLoader &avatars,
               const ServerConfig &config, QWidget *parent)
    : QWidget(parent), state_(state), session_(session), actions_(actions), avatars_(avatars) {
    // Has to run first: the connections below and FormCreate dereference the window's widgets and
    // menus.
    buildControls(config);

    const auto loadAvatar = [this](const QString &name, QLabel *image) { avatars_.DownloadJPG(name, image); };
    operatorsPage->setAvatarLoad(loadAvatar);
    visitorsPage->setAvatarLoad(loadAvatar);

    connect(Label2, &ClickLabel::clicked, this, &TForm4::Label2Click);
    connect(Label3, &ClickLabel::clicked, this, &TForm4::Label3Click);
    connect(Label4, &ClickLabel::clicked, this, &TForm4::Label4Click);
    connect(Label5, &ClickLabel::clicked, this, &TForm4::signOutRequested);
    connect(sitesPage, &SitesPage::siteRemovalConfirmed, this,
            [this](QLabel *label) { LabelSiteClose(label); });
    connect(dialogsColumn, &DialogsColumn::Panel14Click, this, &TForm4::Panel14Click);
    // Lambdas around the coroutine handlers drop the returned task. A QCoro task runs on after its
    // handle is gone, so the signal returns at the first suspension and the request finishes
    // later.
    connect(dialogsColumn, &DialogsColumn::Label24Click, this, [this](qint32 id) { Label24Click(id); });
    connect(chatPage, &ChatPage::banClicked, this, [this] { Label19Click(); });
    connect(chatPage, &ChatPage::transferClicked, this, &TForm4::Label18Click);
    connect(chatPage, &ChatPage::saveClicked, this, [this] { Button2Click(); });
    connect(&session_, &Session::operatorNameChanged, this,
            [this](const QString &name) { setSizedText(Label20, name); });
    followActions();
    // The transcript's page goes while the window is in the tray, and comes back when it is shown.
    new TranscriptRest(this, chatPage->WebBrowser1, this);

    FormCreate();
}

TForm4::~TForm4() {
    removeTrayIcon();
}

void TForm4::FormCreate() {
    session_.reset();

    PageControl1->setCurrentWidget(TabSheet3);

    // The category menu's icons are the pictures of the header's stores; item 0 has none.
    const QList<QAction *> categories = AllUsers->actions();
    // Icons go by position, so the menu must hold at least five actions in this order; inserting
    // one shifts the pictures.
    categories[1]->setIcon(pictureIcon(QStringLiteral("menu_new_visitor")));
    categories[2]->setIcon(pictureIcon(QStringLiteral("menu_request")));
    categories[3]->setIcon(pictureIcon(QStringLiteral("menu_in_chat")));
    categories[4]->setIcon(pictureIcon(QStringLiteral("menu_missed")));
    QApplication::setWindowIcon(applicationIcon());
    setWindowIcon(applicationIcon());

    QGuiApplication::setApplicationDisplayName(productTitle());
    setWindowTitle(productTitle());

    if (const QScreen *shown = screen()) {
        const QRect area = shown->geometry();
        // Centres on the screen's full geometry; its origin is added because a second monitor does
        // not start at 0. A 1000 x 600 window on a 1920 x 1080 screen at (0, 0) goes to (460,
        // 240).
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    // Created even where the desktop has no tray, since setPresence uses it without a check; only
    // showing the icon depends on the tray being available.
    tray_ = new TrayIcon(state_.Conversations, state_.Connection, this);
    connect(tray_, &QSystemTrayIcon::activated, this, &TForm4::TrayMessage);
    // With tray_ as the context object both connections end when it is destroyed. Counting pauses
    // from sign-out until the next accepted sign-in.
    connect(&session_, &Session::signedOut, tray_, [this] { tray_->setCounting(false); });
    connect(&session_, &Session::accepted, tray_, [this] { tray_->setCounting(true); });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray_->show();
    // The window stays hidden until the session asks for it through mainWindowWanted.
    hide();

    state_.Conversations.clear();
}

QSystemTrayIcon *TForm4::trayIcon() const {
    return tray_;
}

void TForm4::removeTrayIcon() {
    if (tray_)
        tray_->hide();
}

void TForm4::TrayMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        showInFront();
        // show() keeps a minimized window minimized, so it is restored separately.
        if (isMinimized())
            showNormal();
        break;
    case QSystemTrayIcon::Context:
        PopupMenu1->popup(QCursor::pos());
        break;
    default:
        break;
    }
}

void TForm4::showInFront() {
    // After "Выход" only a new sign-in brings the window back (a late notification or notice cannot).
    if (session_.SignedOut())
        return;
    show();
    raise();
    activateWindow();
}

void TForm4::showPreferences() {
    // Built on the first request and reused afterwards. The autostart flag and the chat page's
    // spell checker are read only during this building, so both must be set before the first
    // opening to have an effect.
    if (!preferences_) {
        preferences_ = new PreferencesWindow(state_.Preferences, this);
        preferences_->addSection(new CannedRepliesEditor(state_.Replies, state_.Sites));
        if (!autostartOffered_)
            preferences_->hideAutostart();
        if (SpellChecker *spell = chatPage->spellChecker()) {
            const auto note = [this, spell] { preferences_->setMissingDictionaries(spell->missing()); };
            // Called once for the present state; later changes come through the signal, whose
            // context object is the preferences window the lambda writes to.
            note();
            connect(spell, &SpellChecker::changed, preferences_, note);
            spell->load(); // so that a missing dictionary is known here before anything is typed
        }
    }
    preferences_->show();
    preferences_->raise();
    preferences_->activateWindow();
}

void TForm4::ShowForm4Click() {
    showInFront();
}

void TForm4::HideForm4Click() {
    hide();
}

void TForm4::Exit1Click() {
    // Permission comes first because close() runs closeEvent before it returns, and requestExit is
    // asked there.
    session_.allowClose();
    close();
}

void TForm4::closeEvent(QCloseEvent *event) {
    // A refused exit leaves the window as it is: the event is ignored and closed() is not emitted.
    if (session_.requestExit()) {
        event->accept();
        // Closing a hidden window does not end the event loop by itself (the tray's "Выход").
        emit closed();
    } else {
        event->ignore();
    }
}

void TForm4::Label2Click() {
    PageControl1->setCurrentWidget(TabSheet0);
}

void TForm4::Label3Click() {
    PageControl1->setCurrentWidget(TabSheet2);
}

void TForm4::Label4Click() {
    PageControl1->setCurrentWidget(TabSheet3);
}

void TForm4::followSession(SessionEvents &events) {
    connect(&events, &SessionEvents::operatorAvatarChanged, this,
            [this](const QString &name, bool proportional) {
                setProportional(Image8, proportional);
                avatars_.DownloadJPG(name, Image8);
            });
    connect(&events, &SessionEvents::answerTextChanged, Memo3, &QPlainTextEdit::setPlainText);
    // Brings the window up and then asks for the poll cycle, which is started by whoever listens
    // to the signal.
    connect(&events, &SessionEvents::mainWindowWanted, this, [this] {
        showInFront();
        emit pollCycleStartRequested();
    });
    connect(&events, &SessionEvents::mainWindowDismissed, this, &QWidget::hide);
}

QCoro::Task<> TForm4::LabelSiteClose(QLabel *label) {
    // A null label, or one whose parent is not among the page's current site boxes, ends here, so
    // deleteSite gets only the Tag of a box the page holds.
    auto *box = label ? qobject_cast<Panel *>(label->parentWidget()) : nullptr;
    if (!box || !sitesPage->siteBoxes().contains(box))
        co_return;
    co_await actions_.deleteSite(box->Tag);
}

void TForm4::forgetOperator() {
    chatPage->clearPage();
    PageControl1->setCurrentWidget(TabSheet3);
}

void TForm4::hideNotice() {
    if (notice_)
        notice_->hide();
}

void TForm4::setNotice(TForm6 *notice) {
    notice_ = notice;
    // UniqueConnection keeps a notice that is set twice from answering one click twice.
    if (notice)
        connect(notice, &TForm6::answerRequested, this, &TForm4::showMainOnVisitors, Qt::UniqueConnection);
}

void TForm4::setPicker(TForm5 *picker) {
    picker_ = picker;
}

void TForm4::setPresence(bool online) {
    Label21->setText(online ? kOnline : kAway);
    setTextColor(Label21, online ? kOnlineColor : kAwayColor);
    // The two texts differ in length, so the label is fitted again after each change.
    Label21->adjustSize();
    tray_->setPresence(online);
}

void TForm4::showMainOnVisitors() {
    showInFront();
    ScrollBox1->setFocus();
    PageControl1->setCurrentWidget(TabSheet3);
}

void TForm4::followActions() {
    connect(&actions_, &ConversationActions::connectionLost, this,
            [this] { showMessage(this, connectionLostText()); });
    connect(&actions_, &ConversationActions::visitorsPageWanted, this,
            [this] { PageControl1->setCurrentWidget(TabSheet3); });
    // Closing a conversation also takes down the notice, whichever conversation it was about.
    connect(&actions_, &ConversationActions::closed, this, &TForm4::hideNotice);
    // A conversation that was just opened takes the same path as a click on its row.
    connect(&actions_, &ConversationActions::opened, this, [this](qint32 id) {
        PageControl1->setCurrentWidget(TabSheet4);
        Panel14Click(id);
    });
    // A control is off while its request is in flight.
    connect(&actions_, &ConversationActions::inFlightChanged, this,
            [this](ActionKind kind, qint32 key, bool busy) {
                // The key is looked up among rows or site boxes according to the kind, which must
                // be tested because one number may occur in both. A row or box that is already
                // gone gives null and is skipped.
                if (Panel *row = dialogsColumn->row(key); row && kind == ActionKind::Close)
                    DialogsColumn::closeLabel(row)->setEnabled(!busy);
                else if (Panel *box = sitesPage->siteBox(key); box && kind == ActionKind::DeleteSite)
                    SitesPage::setRemovalEnabled(box, !busy);
            });
}

void TForm4::Panel14Click(qint32 id) {
    hideNotice();
    // Loads details, draft and transcript before the page is brought forward.
    chatPage->switchTo(id);
    PageControl1->setCurrentWidget(TabSheet4);
}

void TForm4::showConversation(qint32 id) {
    if (session_.SignedOut())
        return; // a notification of the ended session: its conversation stays as it was
    // Reuses the tray click so that a minimized window is restored as well.
    TrayMessage(QSystemTrayIcon::Trigger);
    // The conversation may have been closed since the notification appeared; then the window only
    // comes forward.
    if (state_.Conversations.find(id))
        Panel14Click(id);
}

QCoro::Task<> TForm4::Label24Click(qint32 id) {
    // No row is removed here: the column drops it when the model reports the conversation removed.
    co_await actions_.close(id);
}

QCoro::Task<> TForm4::Label19Click() {
    co_await actions_.ban(state_.Conversations.detailsId());
}

void TForm4::Label18Click() {
    if (!picker_)
        return;
    picker_->show();
    const QPoint anchor = chatPage->Label18->mapToGlobal(QPoint(0, 0));
    // Puts the picker's bottom edge at the label's top: for a label at (900, 500) and a picker 300
    // high, the corner is (878, 200).
    picker_->move(anchor.x() - kPickerLeftOffset, anchor.y() - picker_->height());
    picker_->raise();
    picker_->activateWindow();

    // The operators are copied afresh on each click, so the picker starts from their present
    // statuses; the last field starts empty.
    TOperators1 list;
    list.reserve(state_.Operators.list().size());
    for (const TOperator &op : state_.Operators.list())
        list.append(TOperator1{op.id, op.name, op.status, op.jpgname, QString()});
    picker_->SetOpsWindow(list, state_.Conversations.detailsId());
}

// Copies the boxes' texts before the request starts, so typing while it is in flight does not
// alter what is being saved. The id is read at the click too, and a later switch of conversation
// does not redirect the save.
QCoro::Task<> TForm4::Button2Click() {
    // Named: g++ 12 destroys a temporary handed to a coroutine twice.
    const QString name = chatPage->Edit1->text();
    const QString phone = chatPage->Edit2->text();
    const QString email = chatPage->Edit3->text();
    const QString comment = chatPage->Memo2->toPlainText();
    co_await actions_.save(state_.Conversations.detailsId(), name, phone, email, comment);
}

} // namespace velmora
