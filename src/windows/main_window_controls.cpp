/*
 * Builds the widget tree of the main window once, fills the window's public pointers with it and
 * connects the tray menu's actions. buildControls runs the other builders in order and places the
 * panels they leave in the members: the connection strip and the header on top, below them the
 * left column beside the content area. Inside the header and the operator block the controls sit
 * at fixed pixel positions, while zero-margin layouts size the larger areas. Qt parents own the
 * widgets, so the member pointers are plain references into the tree.
 */
#include "windows/main_window.h"

#include "kit/accessible.h"
#include "kit/fonts.h"
#include "kit/pictures.h"
#include "model/ui_text.h"
#include "windows/chat_page.h"
#include "windows/connection_strip.h"
#include "windows/dialogs_column.h"
#include "windows/operators_page.h"
#include "windows/sites_page.h"
#include "windows/visitors_page.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

// The main window's controls, as the console's description lays them out.

namespace velmora {

namespace {

const QColor kNavColor(0x59, 0x5D, 0x6E);
// QT_TRANSLATE_NOOP only marks the text for the translation files. This constant is initialised
// before main() can install a translator, so a tr() here would keep the source language.
const UiText kOnline{"Presence", QT_TRANSLATE_NOOP("Presence", "В сети")};

// A function and not a constant like the one above, because the palette can be relied on only once
// the application object exists.
QColor faceColor() {
    return QApplication::palette().color(QPalette::Button);
}

// A layout constructed with a parent installs itself on that widget, so `parent` must not have a
// layout yet. Callers may drop the result and reach it later through parent->layout().
QVBoxLayout *stack(QWidget *parent) {
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A page of PageControl1 that holds its content filling it.
QWidget *makeTabSheet(QStackedWidget *pages, const QString &name) {
    auto *page = new QWidget(pages);
    page->setObjectName(name);
    // buildContentArea adds each page's content through page->layout(), which would be null
    // without this call.
    stack(page);
    pages->addWidget(page);
    return page;
}

} // namespace

// Each builder must run before its panel is added to a layout, since Panel1, Panel2 and Panel4 are
// assigned inside the builders.
void TForm4::buildControls(const ServerConfig &config) {
    registerFonts();
    setObjectName(QStringLiteral("Form4"));
    setFont(tahomaFont(11));
    setBackground(this, QApplication::palette().color(QPalette::Base));
    resize(1133, 631);

    auto *root = stack(this);
    connectionStrip = new ConnectionStrip(state_.Connection, this);
    root->addWidget(connectionStrip);
    buildHeader();
    root->addWidget(Panel1);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The stretch of 1 gives the body all height the strip and the header leave: with the strip
    // hidden, 631 - 41 = 590 pixels at the initial size.
    root->addLayout(body, 1);
    buildLeftColumn();
    buildContentArea(config);
    body->addWidget(Panel2);
    // Panel2 has a fixed width of 200, so this stretch hands every further pixel to the content
    // area: 1133 - 200 = 933 at first.
    body->addWidget(Panel4, 1);
    buildTrayMenu();
}

void TForm4::buildHeader() {
    Panel1 = new Panel(this, QStringLiteral("Panel1"), QColor(0x4D, 0x64, 0x74));
    Panel1->setFixedHeight(41);
    Image1 = makePicture(Panel1, QStringLiteral("Image1"), QStringLiteral("logo"), QRect(506, 9, 123, 26));
    auto store = [this](const QString &name, const char *file, QSize size) {
        QLabel *image = makePicture(Panel1, name, QLatin1String(file), QRect(QPoint(0, 0), size));
        // An explicit hide keeps the label hidden when the window is shown. These labels overlap
        // at (0, 0) and serve only as holders of their pictures.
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
    Image8 = makePicture(Panel3, QStringLiteral("Image8"), QString(), QRect(32, 40, 32, 32));
    Label20 = makeLabel(Panel3, QStringLiteral("Label20"), tr("Имя"), arialFont(14),
                        QApplication::palette().color(QPalette::WindowText), QPoint(72, 40));
    Label21 = makeLabel(Panel3, QStringLiteral("Label21"), kOnline, arialFont(13, true),
                        QColor(0x00, 0xBB, 0x2F), QPoint(73, 56));

    // Makes one navigation line, an icon and a clickable label, and writes both through the
    // reference parameters into the window's members. The positions are absolute within Panel3.
    auto nav = [this](const QString &iconName, const char *file, QRect iconRect, const QString &labelName,
                      const QString &text, QPoint labelPos, QLabel *&icon, ClickLabel *&label) {
        icon = makePicture(Panel3, iconName, QLatin1String(file), iconRect);
        label = makeLabel<ClickLabel>(Panel3, labelName, text, arialFont(13), kNavColor, labelPos);
        label->setCursor(Qt::PointingHandCursor);
        makeControl(label, ControlRole::Button);
    };
    nav(QStringLiteral("Image9"), "nav_home", QRect(32, 101, 17, 17), QStringLiteral("Label2"), tr("Главная"),
        QPoint(49, 100), Image9, Label2);
    nav(QStringLiteral("Image10"), "nav_operators", QRect(32, 126, 17, 17), QStringLiteral("Label3"),
        tr("Операторы"), QPoint(49, 128), Image10, Label3);
    nav(QStringLiteral("Image11"), "nav_visitors", QRect(32, 155, 17, 15), QStringLiteral("Label4"),
        tr("Посетители"), QPoint(49, 156), Image11, Label4);
    // The second argument of tr() tells this "Выход" from the one in the tray menu, so that the
    // two can be translated differently: this one signs out, the other ends the program.
    nav(QStringLiteral("Image12"), "nav_exit", QRect(32, 183, 18, 14), QStringLiteral("Label5"),
        tr("Выход", "left column: signs out"), QPoint(49, 182), Image12, Label5);

    Memo3 = new QPlainTextEdit(Panel3);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setGeometry(9, 203, 185, 55);
    Memo3->hide();

    Label1 = new QLabel(tr("ДИАЛОГИ"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(arialFont(14));
    setTextColor(Label1, kNavColor);
    setBackground(Label1, faceColor());
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFixedHeight(16);

    ScrollBox1 = new ScrollBox(Panel2, QStringLiteral("ScrollBox1"), faceColor());
    ScrollBox1->setFlatBevel(2);
    // ScrollBox1 must exist by now, as the column gets it as the place for its rows.
    dialogsColumn = new DialogsColumn(state_.Conversations, ScrollBox1, this);
    // The keyboard starts in the conversations list, where "Ответить" also puts it.
    ScrollBox1->setFocus(Qt::OtherFocusReason);

    column->addWidget(Panel3);
    column->addWidget(Label1);
    // Only the list stretches: Panel3 and Label1 keep 264 + 16 = 280 pixels, so a taller window
    // shows more conversations.
    column->addWidget(ScrollBox1, 1);
}

void TForm4::buildContentArea(const ServerConfig &config) {
    Panel4 = new Panel(this, QStringLiteral("Panel4"), faceColor());
    Panel5 = new Panel(Panel4, QStringLiteral("Panel5"), faceColor());
    stack(Panel4)->addWidget(Panel5);
    // The pages carry no tabs and fill Panel5: only the program switches them.
    PageControl1 = new QStackedWidget(Panel5);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFont(tahomaFont(12));
    stack(Panel5)->addWidget(PageControl1);

    // A page's index follows the order of adding, not its name: TabSheet2 has index 1, TabSheet3
    // has 2 and TabSheet1 has 3. Switch pages by widget, or keep this order. The first page added
    // becomes the current one, so the stack starts on TabSheet0.
    TabSheet0 = makeTabSheet(PageControl1, QStringLiteral("TabSheet0"));
    TabSheet2 = makeTabSheet(PageControl1, QStringLiteral("TabSheet2"));
    TabSheet3 = makeTabSheet(PageControl1, QStringLiteral("TabSheet3"));
    TabSheet1 = makeTabSheet(PageControl1, QStringLiteral("TabSheet1"));
    TabSheet4 = makeTabSheet(PageControl1, QStringLiteral("TabSheet4"));

    sitesPage = new SitesPage(state_.Sites, TabSheet0);
    TabSheet0->layout()->addWidget(sitesPage);
    operatorsPage = new OperatorsPage(state_, TabSheet2);
    operatorsPage->setDefaultAvatarUrl(config.defaultAvatarUrl());
    TabSheet2->layout()->addWidget(operatorsPage);
    visitorsPage = new VisitorsPage(state_, TabSheet3);
    TabSheet3->layout()->addWidget(visitorsPage);
    chatPage = new ChatPage(state_, actions_, TabSheet4);
    TabSheet4->layout()->addWidget(chatPage);

    // These are second pointers to menus that the pages own, so they can be taken only after both
    // pages are made and must not be deleted through the window.
    AllUsers = visitorsPage->AllUsers;
    UsersSites = visitorsPage->UsersSites;
    OpsSites = operatorsPage->OpsSites;
    Departments = operatorsPage->Departments;
}

void TForm4::buildTrayMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(tr("Показать"), this, &TForm4::ShowForm4Click)
        ->setObjectName(QStringLiteral("ShowForm4"));
    PopupMenu1->addAction(tr("Скрыть"), this, &TForm4::HideForm4Click)
        ->setObjectName(QStringLiteral("HideForm4"));
    // The preferences are also reached without a tray (many desktops have none): Ctrl+, in the main
    // window, and its context menu.
    auto *preferences = new QAction(tr("Настройки"), this);
    preferences->setObjectName(QStringLiteral("Preferences1"));
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setShortcutContext(Qt::WindowShortcut);
    connect(preferences, &QAction::triggered, this, &TForm4::showPreferences);
    PopupMenu1->addAction(preferences);
    // The same action belongs to the tray menu and to the window. ActionsContextMenu lists the
    // window's own actions, and the shortcut needs a widget of this window to be active in, so the
    // menu entry alone would not be enough.
    addAction(preferences);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(tr("Выход", "tray: ends the program"), this, &TForm4::Exit1Click)
        ->setObjectName(QStringLiteral("Exit1"));
}

} // namespace velmora
