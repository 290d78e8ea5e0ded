// Removing a site from the home page against the simulator: the request, the boxes placed again,
// the filter menus, a failed post, duplicate addresses and the confirmation through the context menu.
#include "actions/conversation_actions.h"
#include "kit/owner_drawn_menu.h"
#include "service/sim_fixture.h"
#include "windows/avatar_loader.h"
#include "windows/main_window.h"
#include "windows/sites_page.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QTest>

#include <memory>

using namespace velmora;

// Drives site removal through the real main window and checks that the server's copy, the boxes on
// the page and the two filter menus end up in agreement. listSites puts the same ids into the
// simulated world and into the state, so a post naming an id finds its site there. A test then
// runs LabelSiteClose directly or through the context menu, and reads the result back from the
// widgets. Since init builds a new simulator and window each time, ids and request counts do not
// carry over between tests.
class SiteRemovalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimFixture> fx;
    std::unique_ptr<ConversationActions> actions;
    std::unique_ptr<AvatarLoader> avatars;
    // Declared after the objects its constructor is given, so that implicit destruction, which
    // runs in reverse, would also take the window first.
    std::unique_ptr<TForm4> form;

    // Signs in and lists the sites (id, address) as a sign-in does.
    void listSites(const QList<QPair<int, QString>> &sites) {
        for (const auto &[id, domain] : sites)
            fx->sim.world().addSite(QString::number(id), domain);
        QVERIFY(fx->signIn());
        // Whatever the sign-in left in the list is dropped, so boxes and menus follow the given
        // pairs in the given order.
        fx->state.Sites.clear();
        for (const auto &[id, domain] : sites)
            fx->state.Sites.InsertSiteToScrollBox(id, TSite{QString::number(id), domain, {}});
        // The separator and the all-sites entry of the filter menus depend on this call;
        // listRebuiltWhileTheRemovalRuns inserts a site without it and finds the bare address.
        fx->state.Sites.finishListing();
        // The sign-in's own requests are forgotten, so later counts cover only what the test
        // itself caused.
        fx->sim.clearRequests();
    }
    QList<Panel *> boxes() const { return form->sitesPage->siteBoxes(); }
    QStringList boxAddresses() const {
        QStringList addresses;
        for (Panel *box : boxes())
            addresses << SitesPage::boxLabel(box)->text();
        return addresses;
    }
    QList<QMessageBox *> messageBoxes() const { return form->findChildren<QMessageBox *>(); }

private slots:
    void init() {
        fx = std::make_unique<test::SimFixture>();
        actions = std::make_unique<ConversationActions>(fx->state, fx->session, *fx->api);
        avatars = std::make_unique<AvatarLoader>(*fx->api);
        form = std::make_unique<TForm4>(fx->state, fx->session, *actions, *avatars, fx->config());
        form->show();
        form->Label2Click();
    }
    void cleanup() {
        // Reverse order of init: the window goes before the actions, the loader and the fixture it
        // was built on.
        form.reset();
        avatars.reset();
        actions.reset();
        fx.reset();
    }

    // The middle box is removed because it shows both effects: the box above stays at y 10, and
    // the one below moves up one step of 30, from 70 to 40.
    void removingTheMiddleSitePlacesTheRestAgain() {
        listSites({{21, "one.example"}, {22, "two.example"}, {23, "three.example"}});
        // waitFor runs the event loop until the coroutine has finished, so the checks below need
        // no polling.
        QCoro::waitFor(form->LabelSiteClose(SitesPage::boxLabel(boxes()[1])));

        const auto posts = fx->sim.requestsTo(QStringLiteral("/api-chat/deletesite.php"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].fieldNames(), QStringList({"csrf_token", "siteid"}));
        QCOMPARE(posts[0].field(QStringLiteral("csrf_token")), fx->session.CsrfToken());
        QCOMPARE(posts[0].field(QStringLiteral("siteid")), QStringLiteral("22"));
        QVERIFY(!fx->sim.world().site(QStringLiteral("22")));

        QCOMPARE(boxAddresses(), QStringList({"one.example", "three.example"}));
        QCOMPARE(boxes()[0]->pos(), QPoint(10, 10));
        QCOMPARE(boxes()[1]->pos(), QPoint(10, 40));
        // The Tag carries the site id, which proves that the moved box is the third site's own and
        // not a relabelled one.
        QCOMPARE(boxes()[1]->Tag, 23);
        // Counts the panels in the widget tree instead of siteBoxes(), so a box dropped from the
        // list but left as a child would be noticed.
        QCOMPARE(form->sitesPage->ScrollBox3->content()->findChildren<Panel *>().size(), 2);
        QCOMPARE(menuCaptions(form->OpsSites),
                 QStringList({"one.example", "three.example", "-", "Всех сайтах"}));
        QCOMPARE(menuCaptions(form->UsersSites),
                 QStringList({"one.example", "three.example", "-", "Все сайты"}));
        QVERIFY(messageBoxes().isEmpty());
    }

    void failedRemovalChangesNothing_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("status 500") << int(chatsim::Fault::Status500);
        QTest::newRow("dropped") << int(chatsim::Fault::Drop);
    }
    void failedRemovalChangesNothing() {
        QFETCH(int, fault);
        listSites({{21, "one.example"}, {22, "two.example"}, {23, "three.example"}});
        fx->sim.setFault(QStringLiteral("deletesite.php"), chatsim::Fault(fault));
        // The pointer is kept to show that a failed removal leaves the very same box in place, not
        // a rebuilt one with the same address.
        Panel *middle = boxes()[1];
        QCoro::waitFor(form->LabelSiteClose(SitesPage::boxLabel(middle)));

        // Pins that the post went out, but not how many times.
        QVERIFY(!fx->sim.requestsTo(QStringLiteral("/api-chat/deletesite.php")).isEmpty());
        QCOMPARE(boxAddresses(), QStringList({"one.example", "two.example", "three.example"}));
        QCOMPARE(boxes()[1], middle);
        QCOMPARE(middle->pos(), QPoint(10, 40));
        QCOMPARE(menuCaptions(form->OpsSites),
                 QStringList({"one.example", "two.example", "three.example", "-", "Всех сайтах"}));
        QCOMPARE(menuCaptions(form->UsersSites),
                 QStringList({"one.example", "two.example", "three.example", "-", "Все сайты"}));
        QVERIFY(messageBoxes().isEmpty());
        QVERIFY(middle->actions().first()->isEnabled()); // the removal can be tried again
    }

    // Removing id 31 must leave the box of id 32, which moves from y 40 to 10, while the other
    // site moves from 70 to 40. The address alone cannot tell the first two apart, so the Tag is
    // compared. The menus are expected to hold no entry for the shared address after this one
    // removal.
    void twoSitesWithTheSameAddress() {
        listSites({{31, "same.example"}, {32, "same.example"}, {33, "other.example"}});
        QCoro::waitFor(form->LabelSiteClose(SitesPage::boxLabel(boxes()[0])));
        QCOMPARE(boxAddresses(), QStringList({"same.example", "other.example"}));
        QCOMPARE(boxes()[0]->Tag, 32);
        QCOMPARE(boxes()[0]->pos(), QPoint(10, 10));
        QCOMPARE(boxes()[1]->pos(), QPoint(10, 40));
        QCOMPARE(menuCaptions(form->OpsSites), QStringList({"other.example", "-", "Всех сайтах"}));
        QCOMPARE(menuCaptions(form->UsersSites), QStringList({"other.example", "-", "Все сайты"}));
    }

    // The box's context menu asks first; its entry is off while the post is in flight.
    void contextMenuConfirmsThenRemoves() {
        listSites({{41, "one.example"}, {42, "two.example"}});
        Panel *box = boxes()[0];
        QAction *remove = box->findChild<QAction *>(QStringLiteral("removeSiteAction"));
        QVERIFY(remove);
        QCOMPARE(remove->text(), QStringLiteral("Удалить сайт"));
        QCOMPARE(box->contextMenuPolicy(), Qt::ActionsContextMenu);

        // trigger() has to return with the question still open, as the lookup follows at once; a
        // question running its own blocking loop would hang the test here.
        remove->trigger();
        QMessageBox *question = form->findChild<QMessageBox *>(QStringLiteral("confirmSiteRemoval"));
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        QVERIFY(question->text().contains(QStringLiteral("one.example")));
        question->button(QMessageBox::No)->click();
        // The declined question must be gone before the second trigger, or the lookup by name
        // could return the old one.
        QTRY_VERIFY(!form->findChild<QMessageBox *>(QStringLiteral("confirmSiteRemoval")));
        QCOMPARE(boxes().size(), 2);
        QVERIFY(fx->sim.requestsTo(QStringLiteral("/api-chat/deletesite.php")).isEmpty());

        // A successful removal destroys the box, and its action with it, so from then on only the
        // guard may be consulted; it turns null at that moment.
        QPointer<Panel> guard(box);
        remove->trigger();
        question = form->findChild<QMessageBox *>(QStringLiteral("confirmSiteRemoval"));
        QVERIFY(question);
        question->button(QMessageBox::Yes)->click();
        // Checked before the event loop runs again, while the answer cannot have been handled yet.
        QVERIFY(!remove->isEnabled());
        QTRY_VERIFY(!guard);
        QCOMPARE(boxAddresses(), QStringList({"two.example"}));
        QCOMPARE(boxes()[0]->pos(), QPoint(10, 10));
        QCOMPARE(fx->sim.requestsTo(QStringLiteral("/api-chat/deletesite.php")).size(), 1);
    }

    // A sign-in that rebuilds the list while a removal is in flight: the old box is gone, nothing breaks.
    void listRebuiltWhileTheRemovalRuns() {
        listSites({{51, "one.example"}});
        // A QCoro task starts at once and runs to its first suspension, so the removal is already
        // under way when the list is cleared beneath it.
        auto task = form->LabelSiteClose(SitesPage::boxLabel(boxes()[0]));
        fx->state.Sites.clear();
        fx->state.Sites.InsertSiteToScrollBox(52, TSite{"52", "new.example", {}});
        QCoro::waitFor(std::move(task));
        QCOMPARE(boxAddresses(), QStringList({"new.example"}));
        // The late answer for site 51 must not take away the entry of site 52.
        QCOMPARE(menuCaptions(form->OpsSites), QStringList({"new.example"}));
    }
};

QTEST_MAIN(SiteRemovalTest)
#include "site_removal_test.moc"
