#include "windows/main_window.h"

#include "actions/conversation_actions.h"
#include "kit/fonts.h"
#include "kit/message_box.h"
#include "kit/owner_drawn_menu.h"
#include "kit/pictures.h"
#include "kit/transcript_view.h"
#include "kit/tray_picture.h"
#include "model/ui_text.h"
#include "service/desktop_idle.h"
#include "service/product.h"
#include "session/session.h"
#include "session/session_events.h"
#include "sync/poll_cycle.h"
#include "windows/autostart.h"
#include "windows/avatar_loader.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/grid_layout.h"
#include "windows/keyboard_flow.h"
#include "windows/operators_page.h"
#include "windows/preferences_window.h"
#include "windows/reminder_flow.h"
#include "windows/sites_page.h"
#include "windows/visitor_card.h"
#include "windows/visitor_rules.h"
#include "windows/visitors_page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace velmora {

namespace {

const QString Title = productTitle();
const QColor NavColor(0x59, 0x5D, 0x6E);
const UiText Online{"Presence", QT_TRANSLATE_NOOP("Presence", "В сети")};
const UiText Away{"Presence", QT_TRANSLATE_NOOP("Presence", "Отошёл")};
const QColor OnlineColor(0x3C, 0xBD, 0x6C);
const QColor AwayColor(0xEB, 0x6F, 0x2D);
const UiText UnreadCount{"Tray", QT_TRANSLATE_NOOP("Tray", "Непрочитанных диалогов: %1")};
constexpr int kPickerLeftOffset = 22; // the picker opens this far left of "Передать диалог"

QColor faceColor() {
    return QApplication::palette().color(QPalette::Button);
}

QVBoxLayout *stack(QWidget *parent) {
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A page of PageControl1 that holds `content` (or nothing) filling it.
QWidget *makeTabSheet(QStackedWidget *pages, const QString &name) {
    auto *page = new QWidget(pages);
    page->setObjectName(name);
    stack(page);
    pages->addWidget(page);
    return page;
}

} // namespace

TForm4::TForm4(AppState &state, Session &session, ConversationActions &actions, ChatApi &api, QWidget *parent)
    : QWidget(parent), state_(state), session_(session), api_(api),
      avatars_(new AvatarLoader(state, api, this)), actions_(&actions) {
    registerFonts();
    setObjectName(QStringLiteral("Form4"));
    setFont(tahomaFont(11));
    setBackground(this, QApplication::palette().color(QPalette::Base));
    resize(1133, 631);

    auto *root = stack(this);
    buildConnectionStrip();
    root->addWidget(ConnectionStrip);
    buildHeader();
    root->addWidget(Panel1);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root->addLayout(body, 1);
    buildLeftColumn();
    buildContentArea();
    body->addWidget(Panel2);
    body->addWidget(Panel4, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(tr("Показать"), this, &TForm4::ShowForm4Click)
        ->setObjectName(QStringLiteral("ShowForm4"));
    PopupMenu1->addAction(tr("Скрыть"), this, &TForm4::HideForm4Click)
        ->setObjectName(QStringLiteral("HideForm4"));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(tr("Выход", "tray: ends the program"), this, &TForm4::Exit1Click)
        ->setObjectName(QStringLiteral("Exit1"));
    PopupMenu1->addAction(tr("Настройки"), this, &TForm4::showPreferences)
        ->setObjectName(QStringLiteral("Preferences1"));

    connect(Label2, &ClickLabel::clicked, this, &TForm4::Label2Click);
    connect(Label3, &ClickLabel::clicked, this, &TForm4::Label3Click);
    connect(Label4, &ClickLabel::clicked, this, &TForm4::Label4Click);
    connect(Label5, &ClickLabel::clicked, this, &TForm4::signOutRequested);
    connect(sitesPage, &SitesPage::siteRemovalConfirmed, this,
            [this](QLabel *label) { LabelSiteClose(label); });

    followActions();
    connect(dialogsColumn, &DialogsColumn::Panel14Click, this, &TForm4::Panel14Click);
    keys_ = new KeyboardFlow(this, *dialogsColumn, state_.Conversations);
    connect(keys_, &KeyboardFlow::showWanted, this, &TForm4::Panel14Click);
    reminders_ = new ReminderFlow(state_, *dialogsColumn, *this, this);
    // Under Wayland the cursor is known only over the console's own windows.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        desktopIdle_ = new DesktopIdle(this);
    connect(dialogsColumn, &DialogsColumn::Label24Click, this, [this](qint32 id) { Label24Click(id); });
    connect(chatPage, &ChatPage::banClicked, this, [this] { Label19Click(); });
    connect(chatPage, &ChatPage::transferClicked, this, &TForm4::Label18Click);
    connect(chatPage, &ChatPage::saveClicked, this, [this] { Button2Click(); });

    FormCreate();
}

TForm4::~TForm4() {
    removeTrayIcon();
}

void TForm4::buildConnectionStrip() {
    ConnectionStrip = makeLabel(this, QStringLiteral("ConnectionStrip"), QString(), tahomaFont(11),
                                QColor(0xFF, 0xFF, 0xFF));
    ConnectionStrip->setAlignment(Qt::AlignCenter);
    ConnectionStrip->setFixedHeight(22);
    ConnectionStrip->setAutoFillBackground(true);
    setBackground(ConnectionStrip, QColor(0xC0, 0x39, 0x2B));
    ConnectionStrip->hide();
    // Nothing of the lists goes while the connection is away; the strip only says since when.
    connect(&state_.Connection, &ConnectionState::lostChanged, this, [this](bool lost) {
        const QDateTime since = state_.Connection.lastGood();
        ConnectionStrip->setText(since.isValid()
                                     ? tr("Нет связи с сервером с %1").arg(since.toString(u"HH:mm:ss"))
                                     : tr("Нет связи с сервером"));
        if (lost == ConnectionStrip->isVisibleTo(this))
            return;
        // The window grows by the strip, so that nothing below it moves out of sight.
        ConnectionStrip->setVisible(lost);
        if (lost && !isMaximized() && !isFullScreen()) {
            stripGrew_ = true;
            resize(width(), height() + ConnectionStrip->height());
        } else if (!lost && std::exchange(stripGrew_, false)) {
            resize(width(), height() - ConnectionStrip->height());
        }
    });
}

void TForm4::buildHeader() {
    Panel1 = new Panel(this, QStringLiteral("Panel1"), QColor(0x4D, 0x64, 0x74));
    Panel1->setFixedHeight(41);
    Image1 = makePicture(Panel1, QStringLiteral("Image1"), picture(QStringLiteral("logo"), QSize(123, 26)),
                         QRect(506, 9, 123, 26));
    auto store = [this](const QString &name, const char *file, QSize size) {
        QLabel *image =
            makePicture(Panel1, name, picture(QLatin1String(file), size), QRect(QPoint(0, 0), size));
        image->hide();
        return image;
    };
    InDialogPNG = store(QStringLiteral("InDialogPNG"), "in_dialog", QSize(22, 20));
    VisitorPNG = store(QStringLiteral("VisitorPNG"), "visitor", QSize(22, 20));
    DialogRequest = store(QStringLiteral("DialogRequest"), "dialog_request", QSize(22, 20));
    MissedPNG = store(QStringLiteral("MissedPNG"), "missed", QSize(22, 20));
    Image17 = store(QStringLiteral("Image17"), "menu_in_chat", QSize(16, 16));
    Image18 = store(QStringLiteral("Image18"), "menu_request", QSize(16, 16));
    Image19 = store(QStringLiteral("Image19"), "menu_new_visitor", QSize(16, 16));
    Image21 = store(QStringLiteral("Image21"), "menu_missed", QSize(16, 16));
    Image20 = store(QStringLiteral("Image20"), "app", QSize(16, 16));
}

void TForm4::buildLeftColumn() {
    Panel2 = new Panel(this, QStringLiteral("Panel2"), faceColor(), Panel::Bevel::Raised);
    Panel2->setFixedWidth(200);
    auto *column = stack(Panel2);

    Panel3 = new Panel(Panel2, QStringLiteral("Panel3"), faceColor());
    Panel3->setFixedHeight(264);
    Image8 = makePicture(Panel3, QStringLiteral("Image8"), QPixmap(), QRect(32, 40, 32, 32));
    Label20 = makeLabel(Panel3, QStringLiteral("Label20"), tr("Имя"), arialFont(14),
                        QApplication::palette().color(QPalette::WindowText), QPoint(72, 40));
    Label21 = makeLabel(Panel3, QStringLiteral("Label21"), Online, arialFont(13, true),
                        QColor(0x00, 0xBB, 0x2F), QPoint(73, 56));

    auto nav = [this](const QString &iconName, const char *file, QRect iconRect, const QString &labelName,
                      const QString &text, QPoint labelPos, QLabel *&icon, ClickLabel *&label) {
        icon = makePicture(Panel3, iconName, picture(QLatin1String(file), iconRect.size()), iconRect);
        label = makeLabel<ClickLabel>(Panel3, labelName, text, arialFont(13), NavColor, labelPos);
        label->setCursor(Qt::PointingHandCursor);
    };
    nav(QStringLiteral("Image9"), "nav_home", QRect(32, 101, 17, 17), QStringLiteral("Label2"), tr("Главная"),
        QPoint(49, 100), Image9, Label2);
    nav(QStringLiteral("Image10"), "nav_operators", QRect(32, 126, 17, 17), QStringLiteral("Label3"),
        tr("Операторы"), QPoint(49, 128), Image10, Label3);
    nav(QStringLiteral("Image11"), "nav_visitors", QRect(32, 155, 17, 15), QStringLiteral("Label4"),
        tr("Посетители"), QPoint(49, 156), Image11, Label4);
    nav(QStringLiteral("Image12"), "nav_exit", QRect(32, 183, 18, 14), QStringLiteral("Label5"),
        tr("Выход", "left column: signs out"), QPoint(49, 182), Image12, Label5);

    Memo3 = new QPlainTextEdit(Panel3);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setGeometry(9, 203, 185, 55);
    Memo3->hide();

    Label1 = new QLabel(tr("ДИАЛОГИ"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(arialFont(14));
    setTextColor(Label1, NavColor);
    setBackground(Label1, faceColor());
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFixedHeight(16);

    ScrollBox1 = new ScrollBox(Panel2, QStringLiteral("ScrollBox1"), faceColor());
    ScrollBox1->setFlatBevel(2);
    dialogsColumn = new DialogsColumn(state_.Conversations, ScrollBox1, this);
    connect(&state_.Conversations, &ConversationsModel::noticeRequested, this, &TForm4::FormShow);

    column->addWidget(Panel3);
    column->addWidget(Label1);
    column->addWidget(ScrollBox1, 1);
}

void TForm4::buildContentArea() {
    Panel4 = new Panel(this, QStringLiteral("Panel4"), faceColor());
    Panel5 = new Panel(Panel4, QStringLiteral("Panel5"), faceColor());
    stack(Panel4)->addWidget(Panel5);
    // The pages carry no tabs and fill Panel5: only the program switches them.
    PageControl1 = new QStackedWidget(Panel5);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFont(tahomaFont(12));
    stack(Panel5)->addWidget(PageControl1);

    TabSheet0 = makeTabSheet(PageControl1, QStringLiteral("TabSheet0"));
    TabSheet2 = makeTabSheet(PageControl1, QStringLiteral("TabSheet2"));
    TabSheet3 = makeTabSheet(PageControl1, QStringLiteral("TabSheet3"));
    TabSheet1 = makeTabSheet(PageControl1, QStringLiteral("TabSheet1"));
    TabSheet4 = makeTabSheet(PageControl1, QStringLiteral("TabSheet4"));

    sitesPage = new SitesPage(TabSheet0);
    TabSheet0->layout()->addWidget(sitesPage);
    operatorsPage = new OperatorsPage(state_, TabSheet2);
    TabSheet2->layout()->addWidget(operatorsPage);
    visitorsPage = new VisitorsPage(state_, TabSheet3);
    TabSheet3->layout()->addWidget(visitorsPage);
    chatPage = new ChatPage(api_, state_, *actions_, TabSheet4);
    TabSheet4->layout()->addWidget(chatPage);

    const auto loadAvatar = [this](const QString &name, QLabel *image) {
        avatars_->DownloadJPG(name, image);
    };
    operatorsPage->setAvatarLoad(loadAvatar);
    operatorsPage->setDefaultAvatarUrl(api_.client().config().defaultAvatarUrl());
    visitorsPage->setAvatarLoad(loadAvatar);
    connect(visitorsPage, &VisitorsPage::noticeRequested, this, &TForm4::FormShow);

    AllUsers = visitorsPage->AllUsers;
    UsersSites = visitorsPage->UsersSites;
    OpsSites = operatorsPage->OpsSites;
    Departments = operatorsPage->Departments;
}

void TForm4::FormCreate() {
    session_.reset();

    const QString executable = QCoreApplication::applicationFilePath();
    writeAutostart(autostartTitle(executable), executable);

    PageControl1->setCurrentWidget(TabSheet3);

    // The category menu's icons come from the header's stores; item 0 has none.
    const QList<QAction *> categories = AllUsers->actions();
    categories[1]->setIcon(QIcon(Image19->pixmap()));
    categories[2]->setIcon(QIcon(Image18->pixmap()));
    categories[3]->setIcon(QIcon(Image17->pixmap()));
    categories[4]->setIcon(QIcon(Image21->pixmap()));
    QApplication::setWindowIcon(applicationIcon());
    setWindowIcon(applicationIcon());

    QGuiApplication::setApplicationDisplayName(Title);
    setWindowTitle(Title);

    if (const QScreen *shown = screen()) {
        const QRect area = shown->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    buildTray();
    hide();

    state_.Conversations.clear();
}

void TForm4::buildTray() {
    tray_ = new QSystemTrayIcon(applicationIcon(), this);
    tray_->setObjectName(QStringLiteral("TrayIcon"));
    connect(tray_, &QSystemTrayIcon::activated, this, &TForm4::TrayMessage);
    connect(&state_.Conversations, &ConversationsModel::unreadCountChanged, this, &TForm4::refreshTray);
    connect(&state_.Connection, &ConnectionState::lostChanged, this, &TForm4::refreshTray);
    refreshTray();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray_->show();
}

void TForm4::refreshTray() {
    if (!tray_)
        return;
    const int unread = state_.Conversations.unreadCount();
    // The picture is drawn again only when what it shows changed.
    const TrayShown shown{unread, state_.Connection.lost()};
    if (shown != trayShown_) {
        trayShown_ = shown;
        // Drawn once: a pixmap taken from a new icon stays in Qt's pixmap cache (up to its 10 MB).
        constexpr int kTraySide = 64; // the tray scales it down; the badge stays readable
        if (trayBase_.isNull())
            trayBase_ = applicationIcon().pixmap(kTraySide);
        tray_->setIcon(QIcon(trayPicture(trayBase_, unread, shown.offline)));
    }
    QStringList lines{Title};
    if (unread > 0)
        lines << QString(UnreadCount).arg(unread);
    lines << (presenceOnline_ ? QString(Online) : QString(Away));
    tray_->setToolTip(lines.join(u'\n'));
}

void TForm4::removeTrayIcon() {
    if (tray_)
        tray_->hide();
}

void TForm4::TrayMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        showInFront();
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
    show();
    raise();
    activateWindow();
}

void TForm4::showPreferences() {
    if (!preferences_)
        preferences_ = new PreferencesWindow(state_.Preferences, this);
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
    session_.allowClose();
    close();
}

void TForm4::closeEvent(QCloseEvent *event) {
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
    connect(&session_, &Session::operatorNameChanged, this, &TForm4::setOperatorName);
    connect(&events, &SessionEvents::operatorAvatarChanged, this, &TForm4::loadOperatorAvatar);
    connect(&events, &SessionEvents::answerTextChanged, this, &TForm4::setLastAnswerText);
    connect(&events, &SessionEvents::sitesCleared, this, &TForm4::clearSites);
    connect(&events, &SessionEvents::siteAdded, this, &TForm4::InsertSiteToScrollBox);
    connect(&events, &SessionEvents::sitesListed, this, &TForm4::appendFixedMenuItems);
    connect(&events, &SessionEvents::mainWindowWanted, this, &TForm4::showSignedIn);
    connect(&events, &SessionEvents::mainWindowDismissed, this, &TForm4::hideMain);
}

void TForm4::InsertSiteToScrollBox(int id, const QString &domain) {
    sitesPage->addSiteBox(id, domain);
    addCaptionItem(OpsSites, domain);
    addCaptionItem(UsersSites, domain);
}

QCoro::Task<> TForm4::LabelSiteClose(QLabel *label) {
    auto *box = label ? qobject_cast<Panel *>(label->parentWidget()) : nullptr;
    if (!box || !sitesPage->siteBoxes().contains(box))
        co_return;
    co_await actions_->deleteSite(box->Tag);
}

QCoro::Task<> TForm4::DownloadJPG(QString name, QLabel *image) {
    return avatars_->DownloadJPG(std::move(name), image);
}

void TForm4::loadOperatorAvatar(const QString &name, bool proportional) {
    setProportional(Image8, proportional);
    avatars_->DownloadJPG(name, Image8);
}

void TForm4::setOperatorName(const QString &name) {
    Label20->setText(name);
    Label20->adjustSize();
}

void TForm4::setLastAnswerText(const QString &text) {
    Memo3->setPlainText(text);
}

void TForm4::clearSites(bool departmentsToo) {
    if (departmentsToo)
        Departments->clear();
    OpsSites->clear();
    UsersSites->clear();
    sitesPage->clearSiteBoxes();
}

void TForm4::appendFixedMenuItems(bool departmentsToo) {
    if (departmentsToo) {
        addCaptionItem(Departments, QStringLiteral("-"));
        addCaptionItem(Departments, kAllDepartments);
    }
    addCaptionItem(OpsSites, QStringLiteral("-"));
    addCaptionItem(OpsSites, kAllOperatorSites);
    addCaptionItem(UsersSites, QStringLiteral("-"));
    addCaptionItem(UsersSites, kAllVisitorSites);
}

void TForm4::showSignedIn() {
    showInFront();
    emit pollCycleStartRequested();
}

void TForm4::hideMain() {
    hide();
}

void TForm4::forgetOperator() {
    for (QWidget *popup : std::initializer_list<QWidget *>{notice_, picker_, card_})
        if (popup)
            popup->hide();
    state_.Conversations.clear();
    chatPage->clearPage();
    state_.Visitors.clear();
    state_.Operators.clear();
    PageControl1->setCurrentWidget(TabSheet3);
}

void TForm4::FormShow(const QString &msg, const QString &username, const QString &sitename) {
    if (notice_)
        notice_->FormShow(msg, username, sitename);
}

void TForm4::hideNotice() {
    if (notice_)
        notice_->hide();
}

void TForm4::setNotice(TForm6 *notice) {
    notice_ = notice;
    keys_->setNotice(notice);
    reminders_->setNotice(notice);
    if (notice)
        connect(notice, &TForm6::answerRequested, this, &TForm4::showMainOnVisitors, Qt::UniqueConnection);
}

void TForm4::setPicker(TForm5 *picker) {
    picker_ = picker;
    if (picker)
        connect(picker, &TForm5::avatarWanted, avatars_, &AvatarLoader::DownloadJPG, Qt::UniqueConnection);
}

void TForm4::setVisitorCard(TForm7 *card) {
    card_ = card;
    QPointer<TForm7> target(card);
    disconnect(visitorsPage, &VisitorsPage::visitorCardRequested, this, nullptr);
    connect(visitorsPage, &VisitorsPage::visitorCardRequested, this, [target](const TUserSB &visitor) {
        if (!target)
            return;
        target->show();
        const QPoint cursor = QCursor::pos();
        const QScreen *screen = QGuiApplication::screenAt(cursor);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        target->move(visitorCardPlace(cursor, target->size(), screen ? screen->geometry() : QRect()));
        target->SetUserInfo(visitor);
        target->raise();
        target->activateWindow();
    });
}

QPoint TForm4::cursorPos() const {
    return QCursor::pos();
}

std::optional<qint64> TForm4::desktopIdleMs() {
    if (!desktopIdle_)
        return std::nullopt;
    desktopIdle_->refresh();
    return desktopIdle_->idleMs();
}

void TForm4::setPresence(bool online) {
    presenceOnline_ = online;
    Label21->setText(online ? Online : Away);
    setTextColor(Label21, online ? OnlineColor : AwayColor);
    Label21->adjustSize();
    refreshTray();
}

void TForm4::followPollCycle(PollCycle &cycle) {
    connect(&cycle, &PollCycle::presenceChanged, this, &TForm4::setPresence);
    connect(&cycle, &PollCycle::visitorStatusChanged, chatPage, &ChatPage::setVisitorStatus);
    connect(&cycle, &PollCycle::exitReached, this, &TForm4::removeTrayIcon);
}

void TForm4::showMainOnVisitors() {
    showInFront();
    ScrollBox1->setFocus();
    PageControl1->setCurrentWidget(TabSheet3);
}

void TForm4::followActions() {
    ConversationActions &actions = *actions_;
    connect(&actions, &ConversationActions::connectionLost, this,
            [this] { showMessage(this, connectionLostText()); });
    connect(&actions, &ConversationActions::visitorsPageWanted, this,
            [this] { PageControl1->setCurrentWidget(TabSheet3); });
    connect(&actions, &ConversationActions::closed, this, &TForm4::hideNotice);
    connect(&actions, &ConversationActions::opened, this, [this](qint32 id) {
        PageControl1->setCurrentWidget(TabSheet4);
        Panel14Click(id);
    });
    connect(&actions, &ConversationActions::inFlightChanged, this,
            [this](ActionKind kind, qint32 key, bool busy) {
                if (kind == ActionKind::Close) {
                    if (Panel *row = dialogsColumn->row(key))
                        DialogsColumn::closeLabel(row)->setEnabled(!busy);
                } else if (kind == ActionKind::DeleteSite) {
                    if (Panel *box = sitesPage->siteBox(key))
                        SitesPage::setRemovalEnabled(box, !busy);
                }
            });
    connect(&actions, &ConversationActions::siteDeleted, this, [this](qint32 siteId) {
        Panel *box = sitesPage->siteBox(siteId);
        if (!box)
            return;
        const QString domain = SitesPage::boxLabel(box)->text();
        removeCaptionItems(OpsSites, domain);
        removeCaptionItems(UsersSites, domain);
        sitesPage->removeSiteBox(box);
    });
}

void TForm4::Panel14Click(qint32 id) {
    hideNotice();
    chatPage->switchTo(id);
    PageControl1->setCurrentWidget(TabSheet4);
}

void TForm4::showConversation(qint32 id) {
    TrayMessage(QSystemTrayIcon::Trigger);
    if (state_.Conversations.find(id))
        Panel14Click(id);
}

QCoro::Task<> TForm4::Label24Click(qint32 id) {
    co_await actions_->close(id);
}

QCoro::Task<> TForm4::Label19Click() {
    co_await actions_->ban(state_.Conversations.detailsId());
}

void TForm4::Label18Click() {
    if (!picker_)
        return;
    picker_->show();
    const QPoint anchor = chatPage->Label18->mapToGlobal(QPoint(0, 0));
    picker_->move(anchor.x() - kPickerLeftOffset, anchor.y() - picker_->height());
    picker_->raise();
    picker_->activateWindow();

    TOperators1 list;
    list.reserve(state_.Operators.list().size());
    for (const TOperator &op : state_.Operators.list())
        list.append(TOperator1{op.id, op.name, op.status, op.jpgname, QString()});
    picker_->SetOpsWindow(list, state_.Conversations.detailsId());
}

QCoro::Task<> TForm4::Button2Click() {
    // Named: g++ 12 destroys a temporary handed to a coroutine twice.
    const QString name = chatPage->Edit1->text();
    const QString phone = chatPage->Edit2->text();
    const QString email = chatPage->Edit3->text();
    const QString comment = chatPage->Memo2->toPlainText();
    co_await actions_->save(state_.Conversations.detailsId(), name, phone, email, comment);
}

} // namespace velmora
