// The operators grid: placing by the grid rule, cell looks, the site and department filters, and
// reuse of cells across the poll cycle's rebuilds.
#include "kit/owner_drawn_menu.h"
#include "windows/grid_layout.h"
#include "windows/operators_grid.h"
#include "windows/operators_page.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace velmora;

namespace {

// Builds an operator who is online unless told otherwise. An empty domain leaves sitesdepts empty;
// a given one is listed with no departments, so such an operator can match a site filter but no
// department filter.
TOperator op(qint32 id, const QString &status = QStringLiteral("В сети"), const QString &domain = QString(),
             const QString &jpgname = QString()) {
    TOperator o;
    o.id = id;
    o.name = QStringLiteral("Оператор %1").arg(id);
    o.status = status;
    o.jpgname = jpgname;
    if (!domain.isEmpty())
        o.sitesdepts.append(TSitesDepts{.domain = domain, .depts = {}});
    return o;
}

// Finds a menu item through actionCaption() and returns null when no caption matches. The tests
// trigger the result unchecked, so the caption must equal the menu's text exactly.
QAction *item(QMenu *menu, const QString &caption) {
    for (QAction *action : menu->actions())
        if (actionCaption(action) == caption)
            return action;
    return nullptr;
}

} // namespace

class OperatorsGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppState> state; // new for every test
    // Declared after the state it is built on, so that it is destroyed first.
    std::unique_ptr<OperatorsPage> page;
    // Grows with each call of the hook set in init(), so an unchanged size shows that a rebuild
    // asked for no picture.
    QList<QPair<QString, bool>> avatarLoads; // name, proportional
    QSet<QString> failingAvatars;            // names whose download fails; the others show at once

    // One poll tick's worth of changes to the operators.
    void tick(const TOperators &ops) {
        state->Operators.clear();
        state->Operators.InsertOpToScrollBox(ops);
        state->Operators.finishListing();
    }
    // A sign-in lists `sites`, as the sign-in flows do; the filter menus follow.
    void listSites(const TSitesArray &sites) {
        state->Sites.clear();
        for (const TSite &site : sites)
            state->Sites.InsertSiteToScrollBox(site.id.toInt(), site);
        state->Sites.finishListing();
    }
    QList<QPoint> places() {
        QList<QPoint> result;
        for (Panel *cell : page->grid->cells())
            result << cell->pos();
        return result;
    }

private slots:
    // The state is replaced first because the page is built on it; cleanup() has already removed
    // the page of the test before.
    void init() {
        state = std::make_unique<AppState>();
        avatarLoads.clear();
        failingAvatars.clear();
        page = std::make_unique<OperatorsPage>(*state, nullptr);
        // Given as a full URL because the grid uses it in two forms: defaultAvatars() expects the
        // bare path from a tick and the whole URL from a filter choice.
        page->setDefaultAvatarUrl(QStringLiteral("https://console.example/files/avatar/3.jpg"));
        // Stands in for the download and finishes within the call, so a picture is already on its
        // label when the grid goes on.
        page->setAvatarLoad([this](const QString &name, QLabel *image) {
            // The property is read at the moment of the call, so the grid must set it before
            // asking for the picture. An unset property would read as false.
            avatarLoads.append({name, image->property("proportional").toBool()});
            // A failing name leaves the label without a pixmap, which is all the grid gets to see
            // of a failed download.
            if (!failingAvatars.contains(name)) {
                QPixmap picture(32, 32);
                picture.fill(Qt::blue);
                image->setPixmap(picture);
            }
        });
        // 650 px is exactly five steps of 130 px, the width that the expected places in the tests
        // below rely on.
        page->resize(650, 400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    // Destroys the page while its state still exists; init() replaces the state only after this.
    void cleanup() { page.reset(); }

    // The rows fit a grid that starts at 10,10 with steps of 130 px across and 50 px down. At
    // width 650 there are 650 / 130 = 5 columns, so k = 4 lands at 10 + 4 * 130 = 530 and k = 5
    // wraps to the second row at 10 + 50 = 60.
    void gridRule_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("k");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("650 first") << 650 << 0 << QPoint(10, 10);
        QTest::newRow("650 fifth") << 650 << 4 << QPoint(530, 10);
        QTest::newRow("650 sixth") << 650 << 5 << QPoint(10, 60);
        // 800 / 130 gives 6 whole columns, so k = 5 still fits the first row, at 10 + 5 * 130 =
        // 660.
        QTest::newRow("800 sixth") << 800 << 5 << QPoint(660, 10);
        QTest::newRow("800 seventh") << 800 << 6 << QPoint(10, 60);
        // One pixel short of a full step: the column count must not drop to 0, so each cell gets a
        // row of its own.
        QTest::newRow("129 second: one column") << 129 << 1 << QPoint(10, 60);
        // Even without any width there is one column, and k = 2 goes to 10 + 2 * 50 = 110.
        QTest::newRow("0 third: one column") << 0 << 2 << QPoint(10, 110);
    }
    void gridRule() {
        QFETCH(int, width);
        QFETCH(int, k);
        QFETCH(QPoint, place);
        QCOMPARE(gridCellPlace(k, width), place);
    }

    void cellsFollowTheScrollBoxWidth() {
        // The places below hold only if no frame or scroll bar takes width from the viewport.
        QCOMPARE(page->ScrollBox2->viewport()->width(), 650);
        tick({op(1), op(2), op(3), op(4), op(5), op(6)});
        QCOMPARE(places(), QList<QPoint>({{10, 10}, {140, 10}, {270, 10}, {400, 10}, {530, 10}, {10, 60}}));
        page->resize(800, 400);
        // The new layout may need a turn of the event loop after the resize, hence the retrying
        // compare. The sixth cell moves up to the first row.
        QTRY_COMPARE(places().at(5), QPoint(660, 10));
        page->resize(100, 400);
        // In one column the sixth cell stands at 10 + 5 * 50 = 260.
        QTRY_COMPARE(places().at(5), QPoint(10, 260));
    }

    // Only the online status has the green colour; away and a status without a case of its own
    // share the orange.
    void cellLooks_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        QTest::newRow("online") << "В сети" << QColor(0x34, 0xBA, 0x65);
        QTest::newRow("away") << "Отошёл" << QColor(0xEB, 0x68, 0x21);
        QTest::newRow("other") << "Занят" << QColor(0xEB, 0x68, 0x21);
    }
    void cellLooks() {
        QFETCH(QString, status);
        QFETCH(QColor, color);
        tick({op(42, status)});
        // value(0) gives null for an empty list where at(0) would assert, so the check below can
        // report a missing cell.
        Panel *cell = page->grid->cells().value(0);
        QVERIFY(cell);
        // Tag carries the operator's id, which ties a cell to its operator.
        QCOMPARE(cell->Tag, 42);
        QCOMPARE(cell->size(), QSize(120, 40));
        QCOMPARE(cell->color(), QColor(Qt::white));
        QLabel *name = OperatorsGrid::nameLabel(cell);
        QLabel *statusLabel = OperatorsGrid::statusLabel(cell);
        QCOMPARE(name->text(), QStringLiteral("Оператор 42"));
        QCOMPARE(name->pos(), QPoint(38, 2));
        QCOMPARE(name->font().pixelSize(), 12);
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(0x51, 0x55, 0x67));
        QCOMPARE(statusLabel->text(), status);
        QCOMPARE(statusLabel->pos(), QPoint(38, 15));
        QVERIFY(statusLabel->font().bold());
        QCOMPARE(statusLabel->palette().color(QPalette::WindowText), color);
        QCOMPARE(OperatorsGrid::picture(cell)->geometry(), QRect(0, 0, 32, 32));
    }

    // The poll cycle's cells scale the avatar and default to the bare path; a filter choice's cells
    // show it unscaled and default to the full URL.
    void defaultAvatars() {
        listSites({TSite{.id = "1", .site = "shop.example", .department = {}}});
        // Operator 1 names no picture and gets the default one; operator 2 brings its own.
        tick({op(1), op(2, QStringLiteral("В сети"), QString(), QStringLiteral("/files/avatar/7.jpg"))});
        QCOMPARE(avatarLoads,
                 (QList<QPair<QString, bool>>{{"/files/avatar/3.jpg", true}, {"/files/avatar/7.jpg", true}}));
        avatarLoads.clear();
        // The choice shows the same two operators, yet asks for both pictures again. Only the
        // default changes its form; operator 2's own path is passed on as it is.
        item(page->OpsSites, QStringLiteral("Всех сайтах"))->trigger();
        QCOMPARE(avatarLoads,
                 (QList<QPair<QString, bool>>{{"https://console.example/files/avatar/3.jpg", false},
                                              {"/files/avatar/7.jpg", false}}));
    }

    void siteFilter() {
        listSites({TSite{.id = "1", .site = "shop.example", .department = {}},
                   TSite{.id = "2", .site = "empty.example", .department = {}}});
        QCOMPARE(menuCaptions(page->OpsSites),
                 QStringList({"shop.example", "empty.example", "-", "Всех сайтах"}));
        // Operator 3 belongs to a site that is not in the menu, so only the item for all sites can
        // show it.
        tick({op(1, "В сети", "shop.example"), op(2, "Отошёл", "shop.example"),
              op(3, "В сети", "other.example")});
        QCOMPARE(page->grid->cells().size(), 3);

        item(page->OpsSites, QStringLiteral("shop.example"))->trigger();
        QCOMPARE(page->Label28->text(), QStringLiteral("shop.example"));
        QCOMPARE(page->grid->cells().size(), 2);

        item(page->OpsSites, QStringLiteral("empty.example"))->trigger();
        QVERIFY(page->grid->cells().isEmpty());
        // Checked without waiting: after a filter choice the old panels must be gone from the
        // widget tree at once, not merely from the grid's list.
        QVERIFY(page->ScrollBox2->content()->findChildren<Panel *>().isEmpty());

        item(page->OpsSites, QStringLiteral("Всех сайтах"))->trigger();
        QCOMPARE(page->grid->cells().size(), 3);
        QCOMPARE(page->grid->cells().at(2)->Tag, 3);
        // The filter picks what is shown and leaves the model's operators as they were.
        QCOMPARE(state->Operators.list().size(), 3);
    }

    void departmentsFollowTheSite() {
        listSites({TSite{
            .id = "1", .site = "shop.example", .department = {{"Продажи"}, {"Доставка"}, {"Возвраты"}}}});
        QCOMPARE(menuCaptions(page->Departments), QStringList({"-", "Все отделы"}));
        // A leftover item that choosing the site has to clear away; the exact comparison of
        // captions would reveal it.
        addCaptionItem(page->Departments, QStringLiteral("Старый"));
        tick({op(1, "В сети", "shop.example")});

        // Sites come first in the menu, so the first action is shop.example.
        page->OpsSites->actions().first()->trigger();
        QCOMPARE(menuCaptions(page->Departments),
                 QStringList({"Продажи", "Доставка", "Возвраты", "-", "Все отделы"}));

        // A department hides everyone while no answer lists departments; Label35 stays chosen.
        item(page->Departments, QStringLiteral("Доставка"))->trigger();
        QCOMPARE(page->Label35->text(), QStringLiteral("Доставка"));
        // op() listed the site without departments, so no operator matches the chosen one.
        QVERIFY(page->grid->cells().isEmpty());
        // Choosing the site again does not reset the chosen department.
        page->OpsSites->actions().first()->trigger();
        QCOMPARE(page->Label35->text(), QStringLiteral("Доставка"));
        item(page->Departments, QStringLiteral("Все отделы"))->trigger();
        QCOMPARE(page->grid->cells().size(), 1);
    }

    // Every tick rebuilds the grid; what did not change keeps its widgets and its picture.
    void rebuildsReuseCells() {
        const TOperators ops{op(1), op(2, "Отошёл"), op(3)};
        tick(ops);
        const QList<Panel *> first = page->grid->cells();
        QList<QObject *> firstChildren;
        // The labels inside each cell are recorded too, because a kept panel with newly made
        // children would not count as reuse.
        for (Panel *cell : first)
            firstChildren << cell->children();
        const qsizetype loads = avatarLoads.size();

        // A QPointer turns null when its panel is deleted. Plain pointers could still compare
        // equal if a new panel were given the old address.
        QList<QPointer<Panel>> kept;
        for (Panel *cell : first)
            kept << cell;
        tick(ops);
        QTest::qWait(0); // the rebuild's end runs
        for (const QPointer<Panel> &cell : kept)
            QVERIFY(cell);
        QCOMPARE(page->grid->cells(), first);
        QList<QObject *> secondChildren;
        for (Panel *cell : first)
            secondChildren << cell->children();
        QCOMPARE(secondChildren, firstChildren);
        QCOMPARE(avatarLoads.size(), loads);
        // Counts the panels in the widget tree, so one left behind is noticed even if cells() no
        // longer lists it.
        QCOMPARE(page->ScrollBox2->content()->findChildren<Panel *>().size(), 3);

        // Operator 1 leaves and operator 2 comes online: 2 and 3 keep their cells in new places.
        tick({op(2), op(3)});
        // The panel of the operator who left may go only once the event loop runs, so the count is
        // awaited.
        QTRY_COMPARE(page->ScrollBox2->content()->findChildren<Panel *>().size(), 2);
        const QList<Panel *> third = page->grid->cells();
        // Cells follow the operator and not the position: the second cell becomes the first and
        // moves to 10,10.
        QCOMPARE(third, QList<Panel *>({first[1], first[2]}));
        QCOMPARE(third[0]->pos(), QPoint(10, 10));
        QCOMPARE(third[1]->pos(), QPoint(140, 10));
        QCOMPARE(OperatorsGrid::statusLabel(third[0])->palette().color(QPalette::WindowText),
                 QColor(0x34, 0xBA, 0x65));
        QCOMPARE(avatarLoads.size(), loads);
    }

    // What changes while the page is hidden shows when it is shown again, and whenever the grid is read.
    void changesWhileHidden() {
        tick({op(1), op(2, "Отошёл")});
        const QList<Panel *> cells = page->grid->cells();
        page->hide();
        // The hidden page gets one change of each kind: operator 1 has a new name and status, 2
        // comes online and 3 is new.
        TOperator renamed = op(1, "Отошёл");
        renamed.name = QStringLiteral("Оператор первый");
        tick({renamed, op(2), op(3, "Занят")});
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTRY_COMPARE(page->ScrollBox2->content()->findChildren<Panel *>().size(), 3);
        // Read from the widget tree and not through cells(), since reading the grid brings it up
        // to date by itself and would hide a page that shows old content.
        const QList<Panel *> shown = page->ScrollBox2->content()->findChildren<Panel *>();
        const auto texts = [](const QList<Panel *> &list) {
            QStringList result;
            for (Panel *cell : list)
                result << QString::number(cell->Tag) + ' ' + OperatorsGrid::nameLabel(cell)->text() + ' ' +
                              OperatorsGrid::statusLabel(cell)->text() + ' ' +
                              OperatorsGrid::statusLabel(cell)->palette().color(QPalette::WindowText).name();
            // Sorted because findChildren() follows the order of the child widgets, which need not
            // be the order of the grid.
            std::sort(result.begin(), result.end());
            return result;
        };
        const QStringList expected{"1 Оператор первый Отошёл #eb6821", "2 Оператор 2 В сети #34ba65",
                                   "3 Оператор 3 Занят #eb6821"};
        QCOMPARE(texts(shown), expected);
        QCOMPARE(page->grid->cells().mid(0, 2), cells);

        // Read while hidden: the grid gives what it holds now.
        page->hide();
        tick({op(1), op(2), op(3)});
        // No event loop turn lies between the tick and this read, so cells() itself has to apply
        // the pending changes.
        QCOMPARE(texts(page->grid->cells()),
                 QStringList({"1 Оператор 1 В сети #34ba65", "2 Оператор 2 В сети #34ba65",
                              "3 Оператор 3 В сети #34ba65"}));
    }

    // A picture that failed to download is asked for again at the next tick, until it shows.
    void failedPictureIsAskedForAgain() {
        const QString name = QStringLiteral("/files/avatar/5b.jpg");
        failingAvatars.insert(name);
        const TOperators ops{op(1), op(5, QStringLiteral("В сети"), QString(), name)};
        tick(ops);
        tick(ops);
        failingAvatars.clear();
        tick(ops);
        tick(ops);
        // The default picture is loaded once. The failing one is asked for at the first and second
        // ticks, succeeds at the third, and the fourth asks for nothing.
        QCOMPARE(avatarLoads, (QList<QPair<QString, bool>>{
                                  {"/files/avatar/3.jpg", true}, {name, true}, {name, true}, {name, true}}));
        QVERIFY(!OperatorsGrid::picture(page->grid->cells().at(1))->pixmap().isNull());
    }

    // An answer that cannot be read empties the grid: the cycle clears it and inserts nothing.
    void clearedGridWithoutInsertsEmpties() {
        tick({op(1), op(2)});
        tick({});
        QVERIFY(page->ScrollBox2->content()->findChildren<Panel *>().isEmpty());
        QVERIFY(page->grid->cells().isEmpty());
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(OperatorsGridTest)
#include "operators_grid_test.moc"
