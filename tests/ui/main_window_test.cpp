// The main window's frame: places and looks of its controls, the content area on resize, page
// navigation, the sites list without the network, the filter menus, closing and the tray icon.
#include "kit/owner_drawn_menu.h"
#include "session/session_events.h"
#include "support/window_rig.h"
#include "windows/dialogs_column.h"
#include "windows/main_window.h"
#include "windows/operators_page.h"
#include "windows/sites_page.h"
#include "windows/visitors_page.h"

#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

using namespace velmora;

// Tests change the models and the session held by the rig, or click and trigger the form's
// controls, and then read the widgets back, often by object name. Since init builds a new rig
// before every test function and data row, no selection, site list or exit request carries over.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowRig> rig; // new for every test
    // Not owned: it points into the rig and is valid between init and cleanup.
    TForm4 *form = nullptr;

    // The search goes through all descendants, so nested controls are found, but the form itself
    // is not. A missing name gives null and a warning naming it, which is easier to trace than a
    // bare failed check.
    QWidget *control(const QString &name) {
        auto *widget = form->findChild<QWidget *>(name);
        if (!widget)
            qWarning() << "no control" << name;
        return widget;
    }
    // A sign-in lists `sites` (id, address), as the sign-in flows list them.
    void listSites(const QList<std::pair<qint32, QString>> &sites) {
        SitesModel &model = rig->state.Sites;
        // Clearing first makes each call a complete new list. An empty list still runs clear and
        // finishListing, which the test of a sign-in without sites relies on.
        model.clear();
        for (const auto &[id, domain] : sites)
            model.InsertSiteToScrollBox(id, TSite{QString::number(id), domain, {}});
        // Called once after the last insertion, also when there was none, to mark the list as
        // complete.
        model.finishListing();
    }
    QRect placeIn(QWidget *widget, QWidget *ancestor) {
        // mapTo walks up the parents, so the ancestor may be several levels above the widget but
        // must really contain it.
        return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
    }

private slots:
    void init() {
        rig = std::make_unique<test::WindowRig>();
        form = &rig->form;
        form->show();
        // Places, grabs and popups are checked on a window that is really on screen, so each test
        // starts only after it has been exposed.
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanup() {
        // The pointer is dropped before the rig that owns the form is destroyed, so it never
        // dangles.
        form = nullptr;
        rig.reset();
    }

    void creationState() {
        QCOMPARE(form->objectName(), QStringLiteral("Form4"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Velmora 1.43"));
        QCOMPARE(form->size(), QSize(1133, 631));
        QCOMPARE(form->font().pixelSize(), 11);
        // The visitors page is current at start although it is third in the stack, not first.
        QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet3);
        QVERIFY(!rig->session.AllowClose());
        QVERIFY(!rig->session.ExitRequested());
        QCOMPARE(form->trayIcon()->toolTip(), QStringLiteral("Velmora 1.43\nВ сети"));
        QVERIFY(!form->trayIcon()->icon().isNull());
        // The order in the stack is fixed here as well as the names: index 0 is TabSheet0 and
        // index 4 is TabSheet4.
        const QStringList pages{"TabSheet0", "TabSheet2", "TabSheet3", "TabSheet1", "TabSheet4"};
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(form->PageControl1->widget(i)->objectName(), pages[i]);
        QCOMPARE(menuCaptions(form->AllUsers),
                 QStringList({"Все посетители", "Новые посетители", "Запрос диалога", "В чате",
                              "Пропущенные обращения"}));
        const QList<QAction *> categories = form->AllUsers->actions();
        // The first category stands for all visitors and has no picture; the four after it each
        // carry one.
        QVERIFY(categories[0]->icon().isNull());
        for (int i = 1; i < 5; ++i)
            QVERIFY(!categories[i]->icon().isNull());
    }

    void geometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ancestor");
        QTest::addColumn<QRect>("rect"); // an empty size checks the place only
        // The frame adds up to the window of 1133 by 631: a header 41 high, below it a column 200
        // wide and a content area of 1133 - 200 = 933, both 631 - 41 = 590 high.
        QTest::newRow("Panel1") << "Panel1"
                                << "Form4" << QRect(0, 0, 1133, 41);
        QTest::newRow("Image1") << "Image1"
                                << "Panel1" << QRect(506, 9, 123, 26);
        QTest::newRow("Panel2") << "Panel2"
                                << "Form4" << QRect(0, 41, 200, 590);
        // Panel2 keeps a border of 1 px, so what it holds starts at 1,1 and is 200 - 2 = 198 wide.
        QTest::newRow("Panel3") << "Panel3"
                                << "Panel2" << QRect(1, 1, 198, 264);
        QTest::newRow("Image8") << "Image8"
                                << "Panel3" << QRect(32, 40, 32, 32);
        // Labels with a 0 by 0 size are checked for their place alone, as their extent depends on
        // how the font measures the text.
        QTest::newRow("Label20") << "Label20"
                                 << "Panel3" << QRect(72, 40, 0, 0);
        QTest::newRow("Label21") << "Label21"
                                 << "Panel3" << QRect(73, 56, 0, 0);
        QTest::newRow("Image9") << "Image9"
                                << "Panel3" << QRect(32, 101, 17, 17);
        QTest::newRow("Label2") << "Label2"
                                << "Panel3" << QRect(49, 100, 0, 0);
        QTest::newRow("Image10") << "Image10"
                                 << "Panel3" << QRect(32, 126, 17, 17);
        QTest::newRow("Label3") << "Label3"
                                << "Panel3" << QRect(49, 128, 0, 0);
        QTest::newRow("Image11") << "Image11"
                                 << "Panel3" << QRect(32, 155, 17, 15);
        QTest::newRow("Label4") << "Label4"
                                << "Panel3" << QRect(49, 156, 0, 0);
        QTest::newRow("Image12") << "Image12"
                                 << "Panel3" << QRect(32, 183, 18, 14);
        QTest::newRow("Label5") << "Label5"
                                << "Panel3" << QRect(49, 182, 0, 0);
        QTest::newRow("Memo3") << "Memo3"
                               << "Panel3" << QRect(9, 203, 185, 55);
        // The column is stacked without gaps: Panel3 ends at 1 + 264 = 265, the heading at 265 +
        // 16 = 281, and the list at 281 + 308 = 589, which leaves the 1 px border at the bottom.
        QTest::newRow("Label1") << "Label1"
                                << "Panel2" << QRect(1, 265, 198, 16);
        QTest::newRow("ScrollBox1") << "ScrollBox1"
                                    << "Panel2" << QRect(1, 281, 198, 308);
        QTest::newRow("Panel4") << "Panel4"
                                << "Form4" << QRect(200, 41, 933, 590);
        // The pages fill Panel5 entirely at the initial size; the resize test checks the same
        // after a change.
        QTest::newRow("PageControl1") << "PageControl1"
                                      << "Panel5" << QRect(0, 0, 933, 590);
        // The side panels frame the sites page: 49 on the left and 74 on the right leave 933 - 49
        // - 74 = 810 for the middle, the width of Panel14.
        QTest::newRow("Panel16") << "Panel16"
                                 << "TabSheet0" << QRect(0, 0, 49, 590);
        QTest::newRow("Panel18") << "Panel18"
                                 << "TabSheet0" << QRect(859, 0, 74, 590);
        QTest::newRow("Panel14") << "Panel14"
                                 << "Panel7" << QRect(0, 0, 810, 68);
        QTest::newRow("Label24") << "Label24"
                                 << "Panel14" << QRect(0, 0, 810, 49);
        // The line begins exactly where the heading's 49 px end.
        QTest::newRow("Panel19") << "Panel19"
                                 << "Panel14" << QRect(0, 49, 810, 3);
        QTest::newRow("Panel15") << "Panel15"
                                 << "TabSheet2" << QRect(0, 0, 933, 46);
        QTest::newRow("Label27") << "Label27"
                                 << "Panel15" << QRect(18, 11, 0, 0);
        QTest::newRow("Label28") << "Label28"
                                 << "Panel15" << QRect(107, 10, 0, 0);
        QTest::newRow("Label34") << "Label34"
                                 << "Panel15" << QRect(328, 11, 0, 0);
        QTest::newRow("Label35") << "Label35"
                                 << "Panel15" << QRect(372, 10, 0, 0);
        QTest::newRow("Panel20") << "Panel20"
                                 << "TabSheet3" << QRect(0, 0, 933, 37);
        QTest::newRow("Label25") << "Label25"
                                 << "Panel20" << QRect(12, 10, 0, 0);
        QTest::newRow("Label26") << "Label26"
                                 << "Panel20" << QRect(180, 10, 0, 0);
        // The column headings follow directly below the filter bar, which is 37 px high.
        QTest::newRow("Panel21") << "Panel21"
                                 << "TabSheet3" << QRect(0, 37, 933, 30);
        QTest::newRow("Label29") << "Label29"
                                 << "Panel21" << QRect(13, 3, 0, 0);
        QTest::newRow("Label30") << "Label30"
                                 << "Panel21" << QRect(299, 3, 0, 0);
        QTest::newRow("Label31") << "Label31"
                                 << "Panel21" << QRect(489, 3, 0, 0);
        QTest::newRow("Label32") << "Label32"
                                 << "Panel21" << QRect(614, 3, 0, 0);
        QTest::newRow("Image13") << "Image13"
                                 << "Panel21" << QRect(224, 6, 16, 15);
        QTest::newRow("Image14") << "Image14"
                                 << "Panel21" << QRect(769, 4, 16, 15);
        QTest::newRow("Image15") << "Image15"
                                 << "Panel21" << QRect(801, 4, 16, 15);
        QTest::newRow("Image16") << "Image16"
                                 << "Panel21" << QRect(834, 4, 16, 15);
        // The four pictures from here on stay at the header's corner. They are hidden, as
        // hiddenControls checks, so their overlap is not seen.
        QTest::newRow("InDialogPNG") << "InDialogPNG"
                                     << "Panel1" << QRect(0, 0, 22, 20);
        QTest::newRow("MissedPNG") << "MissedPNG"
                                   << "Panel1" << QRect(0, 0, 22, 20);
        QTest::newRow("Image17") << "Image17"
                                 << "Panel1" << QRect(0, 0, 16, 16);
        QTest::newRow("Image20") << "Image20"
                                 << "Panel1" << QRect(0, 0, 16, 16);
    }
    void geometry() {
        QFETCH(QString, name);
        QFETCH(QString, ancestor);
        QFETCH(QRect, rect);
        // Hidden pages are laid out when shown.
        for (QWidget *page : {form->TabSheet0, form->TabSheet2, form->TabSheet3}) {
            // Each page is made current once, because a page that was never shown may still have
            // its default geometry.
            form->PageControl1->setCurrentWidget(page);
            // Layout requests are posted events; delivering them now settles the geometry before
            // it is read.
            QCoreApplication::sendPostedEvents();
        }
        QWidget *widget = control(name);
        // The form cannot be found among its own children, so its name is handled apart.
        QWidget *parent = ancestor == QLatin1String("Form4") ? form : control(ancestor);
        QVERIFY(widget && parent);
        const QRect actual = placeIn(widget, parent);
        QCOMPARE(actual.topLeft(), rect.topLeft());
        // A 0 by 0 size counts as empty and skips this comparison.
        if (!rect.size().isEmpty())
            QCOMPARE(actual.size(), rect.size());
    }

    void looks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("color");
        QTest::newRow("Label21") << "Label21"
                                 << "В сети" << 13 << true << QColor(0x00, 0xBB, 0x2F);
        // An invalid colour leaves the label's colour unchecked. The text is what stands there
        // before a session supplies the operator's name.
        QTest::newRow("Label20") << "Label20"
                                 << "Имя" << 14 << false << QColor();
        QTest::newRow("Label2") << "Label2"
                                << "Главная" << 13 << false << QColor(0x59, 0x5D, 0x6E);
        QTest::newRow("Label3") << "Label3"
                                << "Операторы" << 13 << false << QColor(0x59, 0x5D, 0x6E);
        QTest::newRow("Label4") << "Label4"
                                << "Посетители" << 13 << false << QColor(0x59, 0x5D, 0x6E);
        QTest::newRow("Label5") << "Label5"
                                << "Выход" << 13 << false << QColor(0x59, 0x5D, 0x6E);
        QTest::newRow("Label1") << "Label1"
                                << "ДИАЛОГИ" << 14 << false << QColor(0x59, 0x5D, 0x6E);
        QTest::newRow("Label24") << "Label24"
                                 << "Добавленные сайты:" << 14 << false << QColor(0x51, 0x55, 0x67);
        QTest::newRow("Label27") << "Label27"
                                 << "Операторы на:" << 13 << false << QColor(0x8B, 0x8B, 0x8B);
        // In the operators header the fixed words are grey and regular, while the value that can
        // be chosen is blue and bold. Label34 and Label35 repeat the pattern.
        QTest::newRow("Label28") << "Label28"
                                 << "Всех сайтах" << 13 << true << QColor(0x4E, 0xA8, 0xDD);
        QTest::newRow("Label34") << "Label34"
                                 << "Отдел:" << 13 << false << QColor(0x8B, 0x8B, 0x8B);
        QTest::newRow("Label35") << "Label35"
                                 << "Все отделы" << 13 << true << QColor(0x4E, 0xA8, 0xDD);
        QTest::newRow("Label25") << "Label25"
                                 << "Все посетители" << 13 << false << QColor(0x54, 0x57, 0x69);
        QTest::newRow("Label26") << "Label26"
                                 << "Все сайты" << 13 << false << QColor(0x54, 0x57, 0x69);
        QTest::newRow("Label29") << "Label29"
                                 << "Клиент" << 13 << false << QColor(0x44, 0x91, 0xC2);
        QTest::newRow("Label30") << "Label30"
                                 << "Просматривает" << 13 << false << QColor(0x44, 0x91, 0xC2);
        QTest::newRow("Label31") << "Label31"
                                 << "На сайте" << 13 << false << QColor(0x44, 0x91, 0xC2);
        QTest::newRow("Label32") << "Label32"
                                 << "Оператор" << 13 << false << QColor(0x44, 0x91, 0xC2);
    }
    void looks() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(QColor, color);
        // The cast also fails when the control exists but is not a label, so the check below
        // covers both cases.
        auto *label = qobject_cast<QLabel *>(control(name));
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font().family(), QStringLiteral("Arial"));
        QCOMPARE(label->font().pixelSize(), pixels);
        QCOMPARE(label->font().bold(), bold);
        if (color.isValid())
            QCOMPARE(label->palette().color(QPalette::WindowText), color);
    }

    // The conversations column has a flat raised bevel 2 px wide inside its edges: a line in the
    // button-shadow colour, then the face colour. The rows and the scroll bar stand inside it.
    void conversationsColumnBevel() {
        // Twelve rows are more than the column can show, which forces the scroll bar this test
        // needs.
        for (qint32 id = 1; id <= 12; ++id) {
            TUserDialog d;
            d.id = id;
            d.name = QStringLiteral("Гость %1").arg(id);
            rig->state.Conversations.InsertUserToDialogs(d);
        }
        ScrollBox *box = form->ScrollBox1;
        // Two pixels come off each side: a box of 198 by 308 leaves 194 by 304 inside.
        const QRect inner = box->rect().adjusted(2, 2, -2, -2);
        // The layout may follow the insertions later, so the place is awaited rather than read
        // once.
        QTRY_COMPARE(box->viewport()->geometry().topLeft(), inner.topLeft());
        QScrollBar *bar = box->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        const QRect barPlace(bar->mapTo(box, QPoint(0, 0)), bar->size());
        QVERIFY(inner.contains(barPlace));
        // QRect::right() is the last column inside the rectangle, so adding 1 gives the first
        // column after it. The bar must start there, with neither a gap nor an overlap.
        QCOMPARE(box->viewport()->geometry().right() + 1, barPlace.left());
        QCOMPARE(box->viewport()->geometry().bottom(), inner.bottom());
        QCOMPARE(form->dialogsColumn->rows().first()->mapTo(box, QPoint(0, 0)), inner.topLeft());

        const QImage image = box->grab().toImage();
        // Going through rgb() brings the palette colour to the same 8-bit form as the image
        // pixels; QColor's == also compares how a colour is stored.
        const QColor shadow(box->palette().color(QPalette::Dark).rgb());
        const QColor face(box->palette().color(QPalette::Button).rgb());
        // If the theme gave both roles one colour, the checks below could not tell the two lines
        // apart.
        QVERIFY(shadow != face);
        const int w = image.width(), h = image.height();
        // Every seventh pixel is sampled on all four outer edges, enough to notice a missing or
        // broken line.
        for (int x = 0; x < w; x += 7) {
            QCOMPARE(QColor(image.pixel(x, 0)), shadow);
            QCOMPARE(QColor(image.pixel(x, h - 1)), shadow);
        }
        for (int y = 0; y < h; y += 7) {
            QCOMPARE(QColor(image.pixel(0, y)), shadow);
            QCOMPARE(QColor(image.pixel(w - 1, y)), shadow);
        }
        // The inner line starts at 1 because column 0 belongs to the outer line. It is sampled
        // along the top here and along the left side below.
        for (int x = 1; x < w - 1; x += 7)
            QCOMPARE(QColor(image.pixel(x, 1)), face);
        for (int y = 1; y < h - 1; y += 7)
            QCOMPARE(QColor(image.pixel(1, y)), face);
    }

    void hiddenControls() {
        for (const char *name : {"InDialogPNG", "VisitorPNG", "DialogRequest", "MissedPNG", "Image17",
                                 "Image18", "Image19", "Image21", "Image20", "Memo3"}) {
            // The name doubles as the failure message, so a failing run tells which control was
            // missing or visible.
            QWidget *widget = control(QLatin1String(name));
            QVERIFY2(widget && !widget->isVisible(), name);
        }
        // The picture is loaded although its control is hidden.
        QVERIFY(!form->Image20->pixmap().isNull());
        QCOMPARE(form->Panel1->palette().color(QPalette::Window), QColor(0x4D, 0x64, 0x74));
    }

    // The page area follows the rule width = outer width - 200, height = outer height - 41 at -3,-3
    // inside Panel5; its visible part is exactly what the tab-less pages fill.
    void resizeKeepsPagesFillingTheContentArea() {
        // resize() takes the size without the window frame while the rule speaks of the outer
        // size, so the frame's share is measured first and subtracted.
        const QSize frame = form->frameGeometry().size() - form->size();
        form->resize(QSize(1000, 700) - frame);
        // A window system may apply the size later, so the outer size is awaited.
        QTRY_COMPARE(form->frameGeometry().size(), QSize(1000, 700));
        const QRect ruled(-3, -3, 1000 - 200, 700 - 41);
        QCOMPARE(ruled.size(), QSize(800, 659));
        // The part of the ruled area outside Panel5 is cut off. With a frame of 4 px in all each
        // way, Panel5 is 796 by 655; the ruled area starts at -3 and reaches column 796 and row
        // 655, so the cut is exactly Panel5.
        QTRY_COMPARE(form->PageControl1->geometry(), ruled.intersected(form->Panel5->rect()));
        QCOMPARE(form->Panel5->size(), form->size() - QSize(200, 41));
        // This agrees with the cut above as long as the frame takes at least 3 px each way, since
        // the ruled area ends 3 px short of 800 and 659.
        QCOMPARE(form->PageControl1->currentWidget()->size(), form->Panel5->size());
    }

    void navigation_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("page");
        QTest::newRow("Главная") << "Label2"
                                 << "TabSheet0";
        QTest::newRow("Операторы") << "Label3"
                                   << "TabSheet2";
        QTest::newRow("Посетители") << "Label4"
                                    << "TabSheet3";
    }
    void navigation() {
        QFETCH(QString, label);
        QFETCH(QString, page);
        // No row leads to TabSheet4, so starting from it makes a click that does nothing fail.
        form->PageControl1->setCurrentWidget(form->TabSheet4);
        QTest::mouseClick(control(label), Qt::LeftButton);
        QCOMPARE(form->PageControl1->currentWidget()->objectName(), page);
        // The icons beside the labels do not switch pages.
        form->PageControl1->setCurrentWidget(form->TabSheet4);
        // Image9 stands directly left of Label2, where a click could easily be taken for one on
        // the label.
        QTest::mouseClick(control(QStringLiteral("Image9")), Qt::LeftButton);
        QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet4);
    }

    void signOutLabelAsksForSignOut() {
        int asked = 0;
        connect(form, &TForm4::signOutRequested, this, [&] { ++asked; });
        // The click must emit exactly one request; what follows a sign-out is left to whoever
        // receives the signal.
        QTest::mouseClick(form->Label5, Qt::LeftButton);
        QCOMPARE(asked, 1);
    }

    void threeSitesStandInOneColumn() {
        // The ids are deliberately out of order, which shows that boxes and menus keep the order
        // of insertion and do not sort.
        listSites({{4, "shop.example"}, {9, "a-much-longer-address.example"}, {2, "x.example"}});

        const QList<Panel *> boxes = form->sitesPage->siteBoxes();
        QCOMPARE(boxes.size(), 3);
        const QList<int> ids{4, 9, 2};
        for (int i = 0; i < 3; ++i) {
            QLabel *label = SitesPage::boxLabel(boxes[i]);
            // The boxes belong to the scrolled content, not to the scroll box itself, so they move
            // with it.
            QCOMPARE(boxes[i]->parentWidget(), form->sitesPage->ScrollBox3->content());
            // The step is 30 and the height 25, so boxes start at 10, 40 and 70 with 5 px between
            // them. The width follows the address: its label plus 30.
            QCOMPARE(boxes[i]->geometry(), QRect(10, 30 * i + 10, label->width() + 30, 25));
            QCOMPARE(boxes[i]->Tag, ids[i]);
            QCOMPARE(boxes[i]->color(), QColor(Qt::white));
            QCOMPARE(label->pos(), QPoint(4, 4));
            QCOMPARE(label->font().pixelSize(), 13);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x4B, 0xA9, 0xDF));
        }
        QVERIFY(SitesPage::boxLabel(boxes[1])->width() > SitesPage::boxLabel(boxes[0])->width());
        // Sites come first, then the separator, shown as "-", and the fixed "all" choice last.
        // Other tests rely on this by triggering the first and last actions.
        QCOMPARE(menuCaptions(form->OpsSites), QStringList({"shop.example", "a-much-longer-address.example",
                                                            "x.example", "-", "Всех сайтах"}));
        QCOMPARE(menuCaptions(form->UsersSites), QStringList({"shop.example", "a-much-longer-address.example",
                                                              "x.example", "-", "Все сайты"}));
        // Listing sites brings no departments, so nothing stands above the separator here.
        QCOMPARE(menuCaptions(form->Departments), QStringList({"-", "Все отделы"}));
    }

    void signInWithoutSitesLeavesOnlyTheFixedItems() {
        listSites({{1, "old.example"}});
        // An entry added by hand stands for a department left from an earlier sign-in; the second
        // listing has to remove it.
        form->Departments->addAction(QStringLiteral("Продажи"));
        listSites({});
        QVERIFY(form->sitesPage->siteBoxes().isEmpty());
        // Besides the page's own list, the widget tree is searched: a box merely dropped from the
        // list, or waiting for a deferred deletion, would still be found here.
        QVERIFY(form->sitesPage->ScrollBox3->content()->findChildren<Panel *>().isEmpty());
        QCOMPARE(menuCaptions(form->OpsSites), QStringList({"-", "Всех сайтах"}));
        QCOMPARE(menuCaptions(form->UsersSites), QStringList({"-", "Все сайты"}));
        QCOMPARE(menuCaptions(form->Departments), QStringList({"-", "Все отделы"}));
    }

    // A chosen caption reaches the filter label exactly, "&" included.
    void menuCaptionsReachTheFilterLabels() {
        // In a menu "&" marks the shortcut letter, so a caption passed on carelessly would lose it
        // or arrive doubled.
        listSites({{1, "R&D.example"}});
        form->OpsSites->actions().first()->trigger();
        QCOMPARE(form->operatorsPage->Label28->text(), QStringLiteral("R&D.example"));
        form->UsersSites->actions().first()->trigger();
        QCOMPARE(form->visitorsPage->Label26->text(), QStringLiteral("R&D.example"));
        // The last action is the fixed one, so this also checks that a chosen site can be taken
        // back.
        form->UsersSites->actions().last()->trigger();
        QCOMPARE(form->visitorsPage->Label26->text(), QStringLiteral("Все сайты"));
        form->Departments->actions().last()->trigger();
        QCOMPARE(form->operatorsPage->Label35->text(), QStringLiteral("Все отделы"));
        // Index 3 counts from 0 in the order checked by creationState: all, new, dialog request,
        // in chat.
        form->AllUsers->actions().at(3)->trigger();
        QCOMPARE(form->visitorsPage->Label25->text(), QStringLiteral("В чате"));
    }

    // A filter label opens its menu below it on the press itself, as a drop-down button does,
    // already rolling down; the release over the label leaves the menu open.
    void filterLabelsOpenTheirMenusOnThePress_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("menu");
        QTest::newRow("visitor category") << "Label25"
                                          << "AllUsers";
        QTest::newRow("visitor site") << "Label26"
                                      << "UsersSites";
        QTest::newRow("operator site") << "Label28"
                                       << "OpsSites";
        QTest::newRow("department") << "Label35"
                                    << "Departments";
    }
    void filterLabelsOpenTheirMenusOnThePress() {
        QFETCH(QString, label);
        QFETCH(QString, menu);
        // One site puts an entry above the separator in both site menus; the other two menus do
        // not depend on it.
        listSites({{1, "shop.example"}});
        // Labels 25 and 26 are on the visitors page and the other two on the operators page, and a
        // label has to be visible before it can be pressed.
        if (label == QLatin1String("Label25") || label == QLatin1String("Label26"))
            form->Label4Click();
        else
            form->Label3Click();
        auto *filter = form->findChild<QLabel *>(label);
        auto *opened = form->findChild<QMenu *>(menu);
        QVERIFY(filter && opened);
        QTRY_VERIFY(filter->isVisible());

        // Press and release are sent separately, because a full click could not show which of the
        // two opens the menu. The press returns with the menu open, so the menu does not block.
        QTest::mousePress(filter, Qt::LeftButton);
        QVERIFY(opened->isVisible());
        // The point (0, height) is just under the label's lower left corner, turned into screen
        // coordinates as a popup needs.
        QCOMPARE(opened->pos(), filter->mapToGlobal(QPoint(0, filter->height())));
        // A mask is present while the menu is still partly covered; it is empty before and after
        // the roll.
        QVERIFY(!opened->mask().isEmpty()); // rolling down
        QTest::mouseRelease(filter, Qt::LeftButton);
        QVERIFY(opened->isVisible());
        // An open popup grabs the mouse, so it is closed before the next row.
        opened->hide();
    }

    // The four filter menus open rolling down: at first only a band along their top shows, then
    // more of them from the top down, and in the end the whole menu with no mask left. Closing one
    // half-way leaves it whole for the next opening, which rolls down again.
    void filterMenusRollDown_data() {
        QTest::addColumn<QString>("name");
        for (const char *name : {"AllUsers", "UsersSites", "OpsSites", "Departments"})
            QTest::newRow(name) << name;
    }
    void filterMenusRollDown() {
        QFETCH(QString, name);
        listSites({{1, "shop.example"}});
        auto *menu = form->findChild<QMenu *>(name);
        QVERIFY(menu);
        // The animation is found by its object name below the menu, which lets the test move it by
        // hand.
        auto *roll = menu->findChild<QVariantAnimation *>(QStringLiteral("rollDown"));
        QVERIFY(roll);

        // The first pass closes the menu half-way and the second lets it open fully, so a mask or
        // animation time left by the first would show up in the second.
        for (bool closeHalfWay : {true, false}) {
            menu->popup(form->mapToGlobal(QPoint(300, 100)));
            QVERIFY(menu->isVisible());
            const int height = menu->height();
            // The mask's bounding rectangle is the part of the menu that can be seen at this
            // moment.
            QRect shown = menu->mask().boundingRect();
            QCOMPARE(shown.topLeft(), QPoint(0, 0));
            QCOMPARE(shown.width(), menu->width());
            // At the start less than a quarter may show: for a menu 100 px high, fewer than 25 px.
            QVERIFY2(shown.height() < height / 4, qPrintable(QString::number(shown.height())));

            // Jumping to the middle of the duration avoids waiting and makes the half-way state
            // independent of the machine's speed.
            roll->setCurrentTime(roll->duration() / 2);
            const QRect half = menu->mask().boundingRect();
            QCOMPARE(half.topLeft(), QPoint(0, 0));
            QCOMPARE(half.width(), menu->width());
            // The visible part must have grown without being complete. A failure prints both
            // heights.
            QVERIFY2(half.height() > shown.height() && half.height() < height,
                     qPrintable(QStringLiteral("%1 of %2").arg(half.height()).arg(height)));

            if (closeHalfWay) {
                menu->hide();
                // Hiding has to drop the mask at once, as nothing else would remove it once the
                // roll is broken off.
                QVERIFY(menu->mask().isEmpty());
                continue;
            }
            // Here the animation runs on by itself from the middle, so its end is awaited.
            QTRY_VERIFY(menu->mask().isEmpty());
            QCOMPARE(roll->state(), QAbstractAnimation::Stopped);
            // The height equals the one taken at the start of the roll, so the menu is uncovered
            // by its mask and not resized.
            QCOMPARE(menu->height(), height);
            QVERIFY(menu->isVisible());
            menu->hide();
        }
    }

    void menuPainter() {
        QImage image(200, 40, QImage::Format_RGB32);
        for (bool selected : {false, true}) {
            // Black around the item makes paint outside its rectangle visible, as the item's own
            // background is white or light grey.
            image.fill(Qt::black);
            QPainter painter(&image);
            const QRect item(20, 10, 100, 20);
            // Twenty-four wide letters would need less than 4 px each to fit the 90 px after the
            // indent, so the caption has to be cut off at the item's edge.
            menu1OnDrawItem(painter, item, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"), selected);
            // Painting is finished before the pixels are read and before the next round fills the
            // same image.
            painter.end();
            const QColor fill = selected ? QColor(0xED, 0xED, 0xED) : QColor(Qt::white);
            QCOMPARE(image.pixelColor(item.topLeft()), fill);
            // The caption starts 10 px in and never leaves the item.
            for (int y = item.top(); y <= item.bottom(); ++y)
                for (int x = item.left(); x < item.left() + 10; ++x)
                    QCOMPARE(image.pixelColor(x, y), fill);
            // The first column to the right of the item is checked at half height, where an
            // overflowing caption would leave ink.
            QCOMPARE(image.pixelColor(item.right() + 1, item.center().y()), QColor(Qt::black));
            QCOMPARE(image.pixelColor(item.left(), item.top() - 1), QColor(Qt::black));
            bool inked = false;
            for (int x = item.left() + 10; x <= item.right() && !inked; ++x)
                for (int y = item.top() + 2; y <= item.bottom() && !inked; ++y)
                    inked = image.pixelColor(x, y).blue() > image.pixelColor(x, y).red() + 40;
            QVERIFY(inked);
        }
    }

    // The close box only asks for the exit; the tray's "Выход" ends the program, also from the tray.
    void closingOnlyAsksForTheExit_data() {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("window shown") << false;
        QTest::newRow("window hidden in the tray") << true;
    }
    void closingOnlyAsksForTheExit() {
        QFETCH(bool, hidden);
        QSignalSpy ended(form, &TForm4::closed);
        // close() returns false when the window refuses the close event, so the form stays up and
        // the session merely records the request.
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QVERIFY(rig->session.ExitRequested());
        QVERIFY(!rig->session.AllowClose());
        QCOMPARE(ended.size(), 0);
        // The second row hides the form first, since ending the program must also work when there
        // is no visible window left to close.
        if (hidden)
            form->HideForm4Click();
        form->Exit1Click();
        QVERIFY(rig->session.AllowClose());
        QVERIFY(!form->isVisible());
        // The refused close emitted nothing, so this single signal belongs to the real exit.
        QCOMPARE(ended.size(), 1);
    }

    void trayLeftClickShowsTheWindow() {
        form->HideForm4Click();
        QVERIFY(!form->isVisible());
        // Qt reports a plain left click on the tray icon as Trigger.
        form->TrayMessage(QSystemTrayIcon::Trigger);
        QVERIFY(form->isVisible());
        // A minimised window has to be restored too, which is a different state from hidden. The
        // window system may change it with a delay, so both changes are awaited.
        form->showMinimized();
        QTRY_VERIFY(form->isMinimized());
        form->TrayMessage(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(!form->isMinimized());
        QVERIFY(form->isVisible());
    }

    void trayRightClickOpensItsMenuAtTheCursor() {
        form->HideForm4Click();
        QCursor::setPos(300, 200);
        form->TrayMessage(QSystemTrayIcon::Context);
        QTRY_VERIFY(form->PopupMenu1->isVisible());
        // The menu's place is compared with the cursor as read back, not with 300,200, because
        // some platforms do not let a program move the pointer.
        QCOMPARE(form->PopupMenu1->pos(), QCursor::pos());
        QCOMPARE(menuCaptions(form->PopupMenu1),
                 QStringList({"Показать", "Скрыть", "Настройки", "-", "Выход"}));
        form->PopupMenu1->hide();
        // A double click must leave the window hidden, unlike the single click tested above.
        form->TrayMessage(QSystemTrayIcon::DoubleClick);
        QVERIFY(!form->isVisible());
    }

    void signInTargetFillsTheOperatorBlock() {
        SessionEvents events;
        // From here on the form reacts to these events. They are emitted in the same thread, so
        // their effects can be checked right after each emit.
        form->followSession(events);
        rig->session.setOperatorName(QStringLiteral("Анна"));
        emit events.answerTextChanged(QStringLiteral("{\"id\":\"3\"}"));
        QCOMPARE(form->Label20->text(), QStringLiteral("Анна"));
        // The answer reaches the memo unchanged, as raw text.
        QCOMPARE(form->Memo3->toPlainText(), QStringLiteral("{\"id\":\"3\"}"));
        int started = 0;
        connect(form, &TForm4::pollCycleStartRequested, this, [&] { ++started; });
        emit events.mainWindowDismissed();
        QVERIFY(!form->isVisible());
        emit events.mainWindowWanted();
        QVERIFY(form->isVisible());
        // The counter runs across both events, so hiding the window asks for no poll cycle and
        // showing it asks for exactly one.
        QCOMPARE(started, 1);
    }
};

// Runs every private slot except init and cleanup as a test, once per row where a matching _data
// slot exists.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
