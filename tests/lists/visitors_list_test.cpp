// The visitors list: the visit-age, filter, icon and card rules, and the rows as the visitors model
// and the filter menus drive them.
#include "kit/owner_drawn_menu.h"
#include "model/visitor_rules.h"
#include "service/json_access.h"
#include "windows/visitor_card_place.h"
#include "windows/visitors_list.h"
#include "windows/visitors_page.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <memory>

using namespace velmora;

namespace {

using Notice = QStringList; // msg, username, sitename

// Ages are measured against this fixed instant, so the expected minutes don't depend on when the
// tests run.
const QDateTime kNow(QDate(2024, 5, 6), QTime(12, 0, 0), Qt::UTC);

// The visit time `seconds` before kNow.
QString visitedAgo(int seconds) {
    // A negative count gives a time after kNow: -90 yields "2024-05-06 12:01:30", while 60 yields
    // "2024-05-06 11:59:00". The string carries no time zone.
    return kNow.addSecs(-seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// By default the visitor has no operator, no conversations and a visit that began at kNow. The id
// goes into the name, address and page, so a row or notice can be traced back to its visitor.
TUserSB visitor(qint32 id, const QString &opname = QString(), const QString &dialogscnt = QStringLiteral("0"),
                int ageSeconds = 0) {
    TUserSB v;
    v.id = id;
    v.name = QStringLiteral("Гость %1").arg(id);
    v.ip = QStringLiteral("10.0.0.%1").arg(id);
    v.urlto = QStringLiteral("shop.example");
    v.view = QStringLiteral("https://shop.example/p/%1").arg(id);
    // The remainder keeps the seconds to two digits: id 5 gives "00:05", id 60 gives "00:00".
    v.onsitetime = QStringLiteral("00:0%1").arg(id % 10);
    v.pageviews = QStringLiteral("3");
    v.visits = QStringLiteral("1");
    v.dialogscnt = dialogscnt;
    v.opname = opname;
    v.visittime = visitedAgo(ageSeconds);
    return v;
}

// Looks through the menu's own actions by actionCaption and returns the first match, or null when
// there is none. The tests trigger the result directly, so the caption passed must be one the menu
// holds.
QAction *item(QMenu *menu, const QString &caption) {
    for (QAction *action : menu->actions())
        if (actionCaption(action) == caption)
            return action;
    return nullptr;
}

} // namespace

// A QTest data column needs a type known to Qt's meta-type system, and rules_data has a
// VisitorIcon column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(VisitorIcon)

class VisitorsListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppState> state; // new for every test
    // Built on a reference to *state, so it must go first. Declared after state, it is also
    // destroyed before it.
    std::unique_ptr<VisitorsPage> page;
    // Notices in the order they were raised. Tests that look at a later step clear this list after
    // their setup insertions.
    QList<Notice> notices;
    QStringList avatarLoads;

    // The index is the child's position in the row: 0 name, 1 status icon, 2 page, 3 time on site,
    // 4 avatar, 5 operator, 6 conversations, 7 page views, 8 visits. The row is looked up again on
    // every call.
    QLabel *label(qint32 id, int index) { return VisitorsList::child(page->list->row(id), index); }

private slots:
    // Runs before every test function and every data row, so no visitors, filter choice or notices
    // carry over. The page exists before the sites are added, so its site menu has to follow the
    // model.
    void init() {
        state = std::make_unique<AppState>();
        notices.clear();
        avatarLoads.clear();
        page = std::make_unique<VisitorsPage>(*state, nullptr);
        // Set before the first insertion, because the filter and icon rules measure visit times
        // against this clock. iconFollowsTheClock later moves it forward.
        state->Visitors.setClock([] { return kNow; });
        connect(page.get(), &VisitorsPage::noticeRequested, this,
                [this](const QString &msg, const QString &username, const QString &sitename) {
                    notices.append({msg, username, sitename});
                });
        // Stands in for the real avatar loading: it records the requested name and leaves the
        // label alone, so tests can count the requests.
        page->setAvatarLoad([this](const QString &name, QLabel *) { avatarLoads.append(name); });
        state->Sites.clear();
        state->Sites.InsertSiteToScrollBox(1, TSite{"1", "shop.example", {}});
        state->Sites.InsertSiteToScrollBox(2, TSite{"2", "empty.example", {}});
        state->Sites.finishListing();
        // A failed check in init makes QTest skip the test function, so the site filter tests can
        // rely on these captions.
        QCOMPARE(menuCaptions(page->UsersSites),
                 QStringList({"shop.example", "empty.example", "-", "Все сайты"}));
        // Wide enough for the last column, which starts at 832. At 34 px a row, fewer than twelve
        // rows fit in the height, so a list of 60 has to scroll.
        page->resize(900, 400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    // The page goes while the state it refers to still exists. The next init replaces that state.
    void cleanup() { page.reset(); }

    // Ages are whole minutes with the remainder dropped, so the value changes at exactly 60 s and
    // 120 s.
    void visitAge_data() {
        QTest::addColumn<QString>("visittime");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("59 s") << visitedAgo(59) << qint64(0);
        QTest::newRow("60 s") << visitedAgo(60) << qint64(1);
        QTest::newRow("119 s") << visitedAgo(119) << qint64(1);
        QTest::newRow("120 s") << visitedAgo(120) << qint64(2);
        // A visit time ahead of the clock counts by its distance: 90 s ahead is 1 minute, neither
        // -1 nor, as rounding down a negative would give, -2.
        QTest::newRow("90 s ahead") << visitedAgo(-90) << qint64(1);
        QTest::newRow("a day") << visitedAgo(86400) << qint64(1440);
    }
    void visitAge() {
        QFETCH(QString, visittime);
        QFETCH(qint64, minutes);
        QCOMPARE(visitAgeMinutes(visittime, kNow), minutes);
    }

    // The format is strict, and the values must also form a real date and time. Anything else
    // throws AnswerError instead of yielding an age.
    void unreadableVisitTime_data() {
        QTest::addColumn<QString>("visittime");
        QTest::newRow("empty") << "";
        QTest::newRow("date only") << "2024-05-06";
        QTest::newRow("slashes") << "2024/05/06 12:00:00";
        QTest::newRow("no such day") << "2024-02-30 12:00:00";
        // Hour 24 is refused, although some notations use it for the end of a day.
        QTest::newRow("no such hour") << "2024-05-06 24:00:00";
        QTest::newRow("a letter") << "2024-05-O6 12:00:00";
        // Has the right length, and "+024" would pass as a number in a lenient conversion, so each
        // position has to be checked for a digit.
        QTest::newRow("a sign") << "+024-05-06 12:00:00";
    }
    void unreadableVisitTime() {
        QFETCH(QString, visittime);
        QVERIFY_THROWS_EXCEPTION(AnswerError, visitAgeMinutes(visittime, kNow));
    }

    // Without an operator the age decides: minute 0 counts as new or a request, minute 2 onwards
    // as missed, and minute 1 falls between the two.
    void rules_data() {
        QTest::addColumn<TUserSB>("v");
        QTest::addColumn<VisitorIcon>("icon");
        QTest::addColumn<QStringList>("categories"); // those that list the visitor
        const QStringList all{"Все посетители"};
        QTest::newRow("in a chat") << visitor(1, "Анна", "1", 30) << VisitorIcon::InDialog
                                   << QStringList{"Все посетители", "В чате"};
        // 300 s is 5 minutes. The operator settles the icon, but the missed category goes by age
        // and conversation count, so the visitor is in both lists while the icon stays InDialog.
        QTest::newRow("in a chat for long")
            << visitor(1, "Анна", "1", 300) << VisitorIcon::InDialog
            << QStringList{"Все посетители", "В чате", "Пропущенные обращения"};
        // With no conversations yet, a visit in minute 0 is listed both as new and as a dialog
        // request. One conversation, as in the next row, takes it off the new list only.
        QTest::newRow("new") << visitor(1, "", "0", 30) << VisitorIcon::Visitor
                             << QStringList{"Все посетители", "Новые посетители", "Запрос диалога"};
        QTest::newRow("request") << visitor(1, "", "1", 30) << VisitorIcon::DialogRequest
                                 << QStringList{"Все посетители", "Запрос диалога"};
        // 90 s is minute 1: too old for a dialog request and too young for a missed one. Only the
        // full list shows the visitor, yet the icon is still the request icon.
        QTest::newRow("60-119 s") << visitor(1, "", "2", 90) << VisitorIcon::DialogRequest << all;
        QTest::newRow("missed") << visitor(1, "", "1", 120) << VisitorIcon::Missed
                                << QStringList{"Все посетители", "Пропущенные обращения"};
    }
    void rules() {
        QFETCH(TUserSB, v);
        QFETCH(VisitorIcon, icon);
        QFETCH(QStringList, categories);
        QCOMPARE(visitorIcon(v, kNow), icon);
        // Goes through all five categories, so a category missing from the expected list is
        // checked to refuse the visitor.
        for (const VisitorCategory category :
             {VisitorCategory::All, VisitorCategory::New, VisitorCategory::DialogRequests,
              VisitorCategory::InChat, VisitorCategory::Missed})
            QCOMPARE(visitorCategoryShown(v, category, kNow),
                     categories.contains(visitorCategoryCaption(category)));
    }

    // The age is read as soon as none of the first three categories admits the visitor.
    void categoryReadsTheAgeOnlyWhenNeeded() {
        // The visit time below can't be read, so a rule that answers without throwing has not
        // looked at it. The operator's name alone settles the in-chat category and the icon.
        TUserSB v = visitor(1, "Анна", "1");
        v.visittime = QStringLiteral("вчера");
        QVERIFY(visitorCategoryShown(v, VisitorCategory::All, kNow));
        QVERIFY(visitorCategoryShown(v, VisitorCategory::InChat, kNow));
        QVERIFY_THROWS_EXCEPTION(AnswerError, visitorCategoryShown(v, VisitorCategory::New, kNow));
        QCOMPARE(visitorIcon(v, kNow), VisitorIcon::InDialog);
    }

    // The card opens at the cursor within the screen under it: kept left of that screen's right
    // edge, and lifted to end 60 px above its bottom.
    void cardPlace_data() {
        // For the 180 x 300 card, the limits are left + width - 180 and top + height - 60 - 300.
        // The screen's edge is left + width here, one more than QRect::right() returns.
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("place");
        const QRect single(0, 0, 1920, 1080);
        QTest::newRow("room below") << single << QPoint(300, 500) << QPoint(300, 500);
        // 1080 - 60 - 300 = 720, so a cursor at 980 has its card lifted to 720.
        QTest::newRow("100 px above the bottom") << single << QPoint(300, 980) << QPoint(300, 720);
        // At the limit itself the lifted place equals the cursor, so 719 and 720 both come out
        // unchanged.
        QTest::newRow("just too low") << single << QPoint(300, 720) << QPoint(300, 720);
        QTest::newRow("just fits") << single << QPoint(300, 719) << QPoint(300, 719);
        // 1920 - 180 = 1740 is the furthest right the card may start.
        QTest::newRow("at the right edge") << single << QPoint(1900, 500) << QPoint(1740, 500);
        QTest::newRow("just fits right") << single << QPoint(1740, 500) << QPoint(1740, 500);
        // A second screen to the right, 1280 x 1024, its top 200 px lower.
        const QRect right(1920, 200, 1280, 1024);
        QTest::newRow("right screen, room below") << right << QPoint(2000, 300) << QPoint(2000, 300);
        // This screen ends at 200 + 1024 = 1224, so the lowest place is 1224 - 360 = 864. Leaving
        // out the screen's top offset would give 664.
        QTest::newRow("right screen, near its bottom") << right << QPoint(2000, 1100) << QPoint(2000, 864);
        QTest::newRow("right screen, below the first's bottom")
            << right << QPoint(2500, 1000) << QPoint(2500, 864);
        // The right edge is 1920 + 1280 = 3200, less the card's 180.
        QTest::newRow("right screen, right edge") << right << QPoint(3190, 400) << QPoint(3020, 400);
        // A screen below the first one.
        const QRect below(0, 1080, 1920, 1080);
        QTest::newRow("screen below, room below") << below << QPoint(100, 1200) << QPoint(100, 1200);
        // The bottom is 1080 + 1080 = 2160, less 360.
        QTest::newRow("screen below, near its bottom") << below << QPoint(100, 2060) << QPoint(100, 1800);
        // A screen left of the primary one, at negative coordinates.
        const QRect left(-1600, 0, 1600, 900);
        QTest::newRow("left screen, near its bottom") << left << QPoint(-1500, 800) << QPoint(-1500, 540);
        // This screen's right edge is at x = 0, so the limit is negative: 0 - 180 = -180.
        QTest::newRow("left screen, right edge") << left << QPoint(-50, 100) << QPoint(-180, 100);
    }
    void cardPlace() {
        QFETCH(QRect, screen);
        QFETCH(QPoint, cursor);
        QTEST(visitorCardPlace(cursor, QSize(180, 300), screen), "place");
    }

    void rowShowsTheVisitor() {
        TUserSB v = visitor(5, "Анна", "1");
        v.opjpg = QStringLiteral("/files/avatar/9.jpg");
        state->Visitors.InsertUserToScrollBox(v);
        // With an empty name, the row shows the visitor's address in the name's place.
        TUserSB unnamed = visitor(6);
        unnamed.name.clear();
        state->Visitors.InsertUserToScrollBox(unnamed);

        Panel *row = page->list->row(5);
        QCOMPARE(row->Tag, 5);
        QCOMPARE(row->height(), 34);
        QCOMPARE(row->children().size(), 9);
        const QStringList texts{"Гость 5", "", "https://shop.example/p/5", "00:05", "", "Анна", "1",
                                "3",       "1"};
        const QList<QPoint> places{{14, 8},  {222, 6}, {300, 8}, {490, 8}, {615, 0},
                                   {655, 8}, {768, 8}, {799, 8}, {832, 8}};
        for (int i = 0; i < 9; ++i) {
            QLabel *child = VisitorsList::child(row, i);
            QCOMPARE(child->pos(), places[i]);
            QCOMPARE(child->text(), texts[i]);
            // Children 1 and 4 hold pictures, so the text font and colour are not checked for
            // them.
            if (i != 1 && i != 4) {
                QCOMPARE(child->font().pixelSize(), 12);
                QCOMPARE(child->palette().color(QPalette::WindowText), QColor(0x5B, 0x5F, 0x70));
            }
        }
        QCOMPARE(VisitorsList::child(row, 2)->width(), 185);
        QCOMPARE(VisitorsList::child(row, 6)->width(), 25);
        QVERIFY(!VisitorsList::child(row, 1)->pixmap().isNull());
        // One request for two rows: the unnamed visitor has no avatar path, so nothing is asked
        // for it.
        QCOMPARE(avatarLoads, QStringList({"/files/avatar/9.jpg"}));
        QCOMPARE(label(6, 0)->text(), QStringLiteral("10.0.0.6"));
    }

    // The status icon is drawn from the top-left corner of its place at 222,6, in line with the
    // status heading's icon above the column; the rest of the place shows the row's colour.
    void statusIconDrawnFromItsCorner() {
        state->Visitors.InsertUserToScrollBox(visitor(1, "Анна", "1"));
        Panel *row = page->list->row(1);
        // The layout gives the row its width some time after the insertion. The grab has to wait
        // until the row reaches past the icon's place, which ends at 254.
        QTRY_VERIFY(row->width() > 300);
        const QPixmap icon = VisitorsList::child(row, 1)->pixmap();
        QVERIFY(!icon.isNull());
        // Both images use the same format without alpha, because comparing QImages also compares
        // their formats.
        const QImage shown = row->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // The same icon painted at 222,6 over the row's colour.
        QImage expected(icon.size(), QImage::Format_RGB32);
        // Starting from the row's colour makes translucent icon pixels blend as they do in the
        // row.
        expected.fill(row->color());
        QPainter painter(&expected);
        painter.drawPixmap(0, 0, icon);
        painter.end();
        QCOMPARE(shown.copy(QRect(QPoint(222, 6), icon.size())), expected);
        // Right of and below the icon, inside its place, the row's colour only.
        const QRect place(222, 6, 32, 32);
        // The 32 px place would reach y = 37, past the 34 px row, so the scan is bounded by the
        // row and leaves out its last pixel line. QRect::right() is inclusive, hence the <= for x.
        for (int y = place.top(); y < row->height() - 1; ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                if (x >= 222 + icon.width() || y >= 6 + icon.height())
                    QCOMPARE(QColor(shown.pixel(x, y)), row->color());
    }

    // Every visitor is listed with a notice, newest first, in zebra colours fixed at creation.
    void everyVisitorListedWithANotice() {
        for (qint32 id : {1, 2, 3})
            state->Visitors.InsertUserToScrollBox(visitor(id));
        QCOMPARE(page->visitorRowIds(), QList<qint32>({3, 2, 1}));
        QCOMPARE(state->Visitors.size(), 3);
        // Notices come in insertion order, the reverse of the rows. Their message is empty, and
        // the third field carries the page being viewed.
        QCOMPARE(notices, (QList<Notice>{{"", "Гость 1", "https://shop.example/p/1"},
                                         {"", "Гость 2", "https://shop.example/p/2"},
                                         {"", "Гость 3", "https://shop.example/p/3"}}));
        // Colours alternate in order of creation, so row 1 keeps its grey although newer rows have
        // pushed it down to third place.
        QCOMPARE(page->list->row(1)->color(), QColor(0xEE, 0xEE, 0xEE));
        QCOMPARE(page->list->row(2)->color(), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(page->list->row(3)->color(), QColor(0xEE, 0xEE, 0xEE));
        // Positions settle when the layout runs, so these checks wait. Row 1 ends up below two
        // rows: 2 * 34 = 68.
        QTRY_COMPARE(page->list->row(3)->y(), 0);
        QTRY_COMPARE(page->list->row(1)->y(), 68);
    }

    void refusedVisitorIsNotStored() {
        // The filter is chosen before the visitor arrives, and a visitor without an operator
        // doesn't pass it. The model itself then refuses the entry, so there is no row and no
        // notice either.
        item(page->AllUsers, kInChat)->trigger();
        state->Visitors.InsertUserToScrollBox(visitor(1));
        QVERIFY(state->Visitors.isEmpty());
        QVERIFY(page->visitorRowIds().isEmpty());
        QVERIFY(notices.isEmpty());
    }

    void unreadableVisitTimeLeavesNothing() {
        TUserSB v = visitor(1, "", "1");
        // A "T" in place of the space makes the time unreadable. The exception has to come before
        // anything is stored or shown, or the model and the rows would disagree.
        v.visittime = QStringLiteral("2024-05-06T12:00:00");
        QVERIFY_THROWS_EXCEPTION(AnswerError, state->Visitors.InsertUserToScrollBox(v));
        QVERIFY(state->Visitors.isEmpty());
        QVERIFY(page->visitorRowIds().isEmpty());
    }

    void missedRequestsListAVisitorInAChat() {
        // 180 s is 3 minutes, which is missed in spite of the operator. The other visitor, at 30
        // s, is only a dialog request.
        state->Visitors.InsertUserToScrollBox(visitor(1, "Анна", "1", 180));
        state->Visitors.InsertUserToScrollBox(visitor(2, "", "1", 30));
        item(page->AllUsers, kMissedRequests)->trigger();
        QCOMPARE(page->Label25->text(), kMissedRequests);
        QCOMPARE(page->visitorRowIds(), QList<qint32>({1}));
        // Changing the filter afterwards hides a visitor but does not remove it from the model,
        // unlike a visitor refused on arrival.
        QCOMPARE(state->Visitors.size(), 2);
    }

    void siteNobodyCameToEmptiesTheList() {
        state->Visitors.InsertUserToScrollBox(visitor(1));
        state->Visitors.InsertUserToScrollBox(visitor(2));
        item(page->UsersSites, QStringLiteral("empty.example"))->trigger();
        QCOMPARE(page->Label26->text(), QStringLiteral("empty.example"));
        QVERIFY(page->visitorRowIds().isEmpty());
        // The row widgets must have left the scroll area's content by the time trigger returns.
        // Emptying the list of ids alone would not pass.
        QVERIFY(page->ScrollBox4->content()->findChildren<Panel *>().isEmpty());
        // The rows are built again from the visitors the model kept, newest first as before.
        item(page->UsersSites, QStringLiteral("shop.example"))->trigger();
        QCOMPARE(page->visitorRowIds(), QList<qint32>({2, 1}));
    }

    void rebuildRaisesANoticePerRow() {
        for (qint32 id = 1; id <= 5; ++id)
            state->Visitors.InsertUserToScrollBox(visitor(id));
        // Drops the five notices from the insertions, so those counted below come from the rebuild
        // alone. It goes through the visitors oldest first, which is why the first notice names
        // visitor 1.
        notices.clear();
        item(page->AllUsers, kNewVisitors)->trigger();
        QCOMPARE(notices.size(), 5);
        QCOMPARE(notices.first(), Notice({"", "Гость 1", "https://shop.example/p/1"}));
        QCOMPARE(page->visitorRowIds(), QList<qint32>({5, 4, 3, 2, 1}));
    }

    // A visitor without an operator whose conversation count changes raises a notice.
    void refreshNotice_data() {
        QTest::addColumn<QString>("opname");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("expected");
        QTest::newRow("0 -> 1") << ""
                                << "0"
                                << "1" << 1;
        QTest::newRow("unchanged") << ""
                                   << "1"
                                   << "1" << 0;
        QTest::newRow("served") << "Анна"
                                << "0"
                                << "1" << 0;
    }
    void refreshNotice() {
        QFETCH(QString, opname);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, expected);
        state->Visitors.InsertUserToScrollBox(visitor(1, opname, before, 30));
        notices.clear();
        TUserSB v = visitor(1, opname, after, 30);
        // The page changes in every case, so the "unchanged" row also shows that a new page alone
        // raises no notice.
        v.view = QStringLiteral("https://shop.example/cart");
        // An id already listed is refreshed in place. The labels and the stored record take the
        // new values whether or not a notice is raised.
        state->Visitors.InsertUserToScrollBox(v);
        QCOMPARE(notices.size(), expected);
        if (expected)
            QCOMPARE(notices.first(), Notice({"", "Гость 1", "https://shop.example/cart"}));
        QCOMPARE(label(1, 6)->text(), after);
        QCOMPARE(label(1, 2)->text(), v.view);
        QCOMPARE(state->Visitors.list().first().view, v.view);
    }

    // A refresh with the same data leaves every widget alone; a changed one sets what changed.
    void refreshTouchesOnlyWhatChanged() {
        TUserSB v = visitor(1, "", "0", 30);
        v.opjpg = QStringLiteral("/files/avatar/9.jpg");
        state->Visitors.InsertUserToScrollBox(v);
        Panel *row = page->list->row(1);
        const QPixmap icon = VisitorsList::child(row, 1)->pixmap();
        // Comparing the pointers shows that a refresh keeps the same child widgets instead of
        // rebuilding the row.
        const QList<QObject *> children = row->children();

        state->Visitors.InsertUserToScrollBox(v);
        QCOMPARE(page->list->row(1), row);
        QCOMPARE(row->children(), children);
        // The cache key identifies the pixmap's contents, so an equal key means no newly drawn
        // icon was set.
        QCOMPARE(VisitorsList::child(row, 1)->pixmap().cacheKey(), icon.cacheKey());
        QCOMPARE(avatarLoads.size(), 1);

        // Gaining an operator moves the icon from Visitor to InDialog, and the emptied path has to
        // leave the avatar label without a picture.
        v.opname = QStringLiteral("Анна");
        v.opjpg.clear();
        state->Visitors.InsertUserToScrollBox(v);
        QCOMPARE(label(1, 5)->text(), QStringLiteral("Анна"));
        QVERIFY(VisitorsList::child(row, 1)->pixmap().cacheKey() != icon.cacheKey());
        QVERIFY(VisitorsList::child(row, 4)->pixmap().isNull());
        QCOMPARE(state->Visitors.list().first().opname, QStringLiteral("Анна"));
    }

    // A visitor sent again unchanged still gets the icon of the visit's present age.
    void iconFollowsTheClock() {
        // The visit is 60 s old, minute 1, which gives the request icon. With the clock 60 s
        // further on it is 120 s, minute 2, and the same data gives the missed icon.
        const TUserSB v = visitor(1, "", "1", 60);
        state->Visitors.InsertUserToScrollBox(v);
        const qint64 request = VisitorsList::child(page->list->row(1), 1)->pixmap().cacheKey();
        state->Visitors.setClock([] { return kNow.addSecs(60); });
        state->Visitors.InsertUserToScrollBox(v);
        QVERIFY(VisitorsList::child(page->list->row(1), 1)->pixmap().cacheKey() != request);
    }

    // A longer text fits its label wherever the row is: at once in view, or once scrolled to or its
    // page shown again.
    void longerTextFitsItsLabel_data() {
        QTest::addColumn<qint32>("id");
        QTest::addColumn<bool>("pageHidden");
        QTest::newRow("top row") << 60 << false;
        QTest::newRow("bottom row") << 1 << false;
        QTest::newRow("top row, page hidden") << 60 << true;
    }
    void longerTextFitsItsLabel() {
        QFETCH(qint32, id);
        QFETCH(bool, pageHidden);
        for (qint32 n = 1; n <= 60; ++n)
            state->Visitors.InsertUserToScrollBox(visitor(n));
        // Waits until all 60 rows are laid out, so the longer text arrives in a settled list. Row
        // 1 is then far below the visible part.
        QTRY_COMPARE(page->list->row(1)->y(), 59 * 34);
        // Qt puts off layout work for hidden widgets, so the new text arrives while the label
        // can't yet be resized.
        if (pageHidden)
            page->hide();
        TUserSB v = visitor(id);
        v.name = QStringLiteral("Гость с очень длинным именем %1").arg(id);
        v.onsitetime = QStringLiteral("01:02:03:04");
        state->Visitors.InsertUserToScrollBox(v);
        // The text must be there at once, even on a hidden page. Only the size may wait until the
        // row is in view.
        QCOMPARE(label(id, 0)->text(), v.name);
        QCOMPARE(label(id, 3)->text(), v.onsitetime);
        page->show();
        page->ScrollBox4->ensureWidgetVisible(page->list->row(id));
        for (int index : {0, 3})
            QTRY_COMPARE(label(id, index)->size(), label(id, index)->sizeHint());
    }

    void droppedRowGoes() {
        for (qint32 id : {1, 2, 3})
            state->Visitors.InsertUserToScrollBox(visitor(id));
        // The argument holds the ids to keep, so visitor 2 goes.
        state->Visitors.dropAbsent({1, 3});
        QCOMPARE(page->visitorRowIds(), QList<qint32>({3, 1}));
        // The index follows the shortened list.
        TUserSB v = visitor(3);
        // Visitor 3 has moved from position 2 to 1. With a stale index the refresh would miss its
        // entry, and the size check below would show one added instead.
        v.pageviews = QStringLiteral("7");
        state->Visitors.InsertUserToScrollBox(v);
        QCOMPARE(state->Visitors.list().at(1).pageviews, QStringLiteral("7"));
        QCOMPARE(state->Visitors.indexOf(2), -1);
        QCOMPARE(state->Visitors.size(), 2);
    }

    void clickOpensTheCardOfThatRow_data() {
        QTest::addColumn<int>("index"); // -1 the row itself
        for (int index = -1; index < 9; ++index)
            QTest::addRow("child %d", index) << index;
    }
    void clickOpensTheCardOfThatRow() {
        QFETCH(int, index);
        state->Visitors.InsertUserToScrollBox(visitor(1));
        state->Visitors.InsertUserToScrollBox(visitor(2, "Анна", "1"));
        QList<TUserSB> shown;
        // The lambda writes to the local list, while the page lives on until cleanup. Declared
        // after the list, scope is destroyed first and cuts the connection before the list goes.
        QObject scope; // the connection ends with this test
        connect(page.get(), &VisitorsPage::visitorCardRequested, &scope,
                [&shown](const TUserSB &v) { shown.append(v); });
        Panel *row = page->list->row(2);
        // The cast gives both branches a common pointer type, as Panel and QLabel pointers don't
        // convert to each other.
        QWidget *target = index < 0 ? static_cast<QWidget *>(row) : VisitorsList::child(row, index);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        // Exactly one request: a click on a child must reach the row, but must not be reported by
        // both.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().id, 2);
        QCOMPARE(shown.first().opname, QStringLiteral("Анна"));
    }
};

// Provides the application object that the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(VisitorsListTest)
#include "visitors_list_test.moc"
