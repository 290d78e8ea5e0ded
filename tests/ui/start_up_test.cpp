// The console's start against the simulator with the real windows: the autostart entry, and the
// automatic sign-in deciding between the main window and the sign-in window.
#include "kit/owner_drawn_menu.h"
#include "service/autostart.h"
#include "session/session_rig.h"
#include "support/window_rig.h"
#include "windows/main_window.h"
#include "windows/sites_page.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QStandardPaths>

#include <memory>

using namespace sessiontest;

namespace {

// The main window and the session as the program makes them, pointed at a simulator.
struct Console {
    // The order matters: the simulator starts first because its host names and certificate file go
    // into the window's configuration, and the form follows the session before any sign-in can
    // run. Account, operator 5 and both sites exist before the tests make a request.
    Console() {
        sim.start();
        sim.world().addSite(QStringLiteral("12"), QStringLiteral("a.example"), {QStringLiteral("Продажи")});
        sim.world().addSite(QStringLiteral("13"), QStringLiteral("b.example"));
        sim.world().addOperator(5, QStringLiteral("Анна"));
        sim.world().addAccount(kLogin, kPassword, 5);
        window = std::make_unique<velmora::test::WindowRig>(ServerConfig{.apiHost = sim.apiHost(),
                                                                         .consoleHost = sim.consoleHost(),
                                                                         .webHost = sim.apiHost(),
                                                                         .caFile = sim.caFile()});
        form4 = &window->form;
        session = std::make_unique<SessionController>(window->state, window->session, window->api);
        form4->followSession(*session);
        screen = std::make_unique<SignInScreen>(*session);
        // The lambda holds this, so a Console has to stay where it was built.
        QObject::connect(form4, &TForm4::pollCycleStartRequested, [this] { ++pollStarts; });
        form4->show(); // as the event loop does when it starts
    }

    // Declared first and so destroyed last: the sign-in screen, the session and the window go
    // before the server they talk to.
    chatsim::ChatSim sim;
    std::unique_ptr<velmora::test::WindowRig> window;
    TForm4 *form4 = nullptr;
    std::unique_ptr<SessionController> session;
    std::unique_ptr<SignInScreen> screen;
    int pollStarts = 0;
};

QString autostartFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + autostartFileName();
}

} // namespace

// Each test builds its own Console. What the credential store holds when the automatic sign-in
// runs decides the outcome, so credentials are stored before the Console is made and init clears
// what an earlier test left.
class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    void init() { forgetEverything(); }
    void cleanup() { closeMessages(); }

    // The window alone registers nothing: the start decides, after reading the operator's choice,
    // and the demo never does.
    void theMainWindowWritesNoAutostartEntry() {
        const QString path = autostartFile();
        // A file left by an earlier run would fail the check below; removing one that does not
        // exist merely returns false.
        QFile::remove(path);
        Console console;
        QVERIFY(!QFile::exists(path));
    }

    void nothingStoredShowsTheSignInWindowWithoutARequest() {
        Console console;
        // Goes through the timer, unlike the tests that await AutoSignInTimerProc directly, so the
        // result has to be polled for.
        console.session->StartMainTimer();
        QTRY_VERIFY(console.screen->form8().isVisible());
        QVERIFY(!console.form4->isVisible());
        // With nothing stored, the choice of window is made locally, without asking the server.
        QVERIFY(console.sim.requests().isEmpty());
        QCOMPARE(messageTexts(), QStringList());
        QCOMPARE(console.pollStarts, 0);
    }

    void storedCredentialsShowTheMainWindowWithNameAvatarAndSites() {
        CredentialStore store;
        QVERIFY(QCoro::waitFor(store.rememberSignIn(kLogin, kPassword, true)));
        Console console;
        // Set before the sign-in, so that the operator's picture is known by the time the window
        // asks for it.
        console.sim.world().op(5)->jpgname = QStringLiteral("/files/avatar/5.jpg");

        // Awaiting the timer's procedure itself means name, sites and menus are in place on
        // return; only the picture is still waited for below.
        QCoro::waitFor(console.session->AutoSignInTimerProc());

        TForm4 &form = *console.form4;
        QCOMPARE(messageTexts(), QStringList());
        QVERIFY(form.isVisible());
        QVERIFY(!console.screen->form8().isVisible());
        QCOMPARE(form.Label20->text(), QStringLiteral("Анна"));
        QTRY_VERIFY(!form.Image8->pixmap().isNull());
        // The picture is fetched once, from the path set above.
        QCOMPARE(console.sim.requestsTo(QStringLiteral("/files/avatar/5.jpg")).size(), 1);
        QStringList addresses;
        for (Panel *box : form.sitesPage->siteBoxes())
            addresses << SitesPage::boxLabel(box)->text();
        QCOMPARE(addresses, QStringList({"a.example", "b.example"}));
        QCOMPARE(menuCaptions(form.OpsSites), QStringList({"a.example", "b.example", "-", "Всех сайтах"}));
        QCOMPARE(menuCaptions(form.UsersSites), QStringList({"a.example", "b.example", "-", "Все сайты"}));
        // The department given to site 12 is not listed at this point; the menu holds just its
        // fixed entries.
        QCOMPARE(menuCaptions(form.Departments), QStringList({"-", "Все отделы"}));
        QVERIFY(form.Memo3->toPlainText().startsWith(u'{'));
        // A successful sign-in asks for the poll cycle exactly once; a second request would show
        // here as 2.
        QCOMPARE(console.pollStarts, 1);
        QVERIFY(!console.window->session.ExitRequested());
    }

    // A refusal with "code" signs nobody in and says why when the server gave a reason; the sign-in
    // window asks again.
    void refusedCredentialsSignNobodyIn() {
        CredentialStore store;
        QVERIFY(QCoro::waitFor(store.rememberSignIn(kLogin, kPassword, true)));
        Console console;
        // The stored login and password match the account, so the refusal comes from this answer
        // alone. Its message text is what the operator is expected to see, word for word.
        console.sim.setAnswerOverride(QStringLiteral("login"),
                                      QByteArray(R"({"code":401,"message":"Неверный логин или пароль"})"));

        QCoro::waitFor(console.session->AutoSignInTimerProc());

        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Неверный логин или пароль")});
        // The label still has its placeholder, since no operator's name was taken over.
        QCOMPARE(console.form4->Label20->text(), QStringLiteral("Имя"));
        QVERIFY(console.form4->sitesPage->siteBoxes().isEmpty());
        QCOMPARE(console.pollStarts, 0);
        QVERIFY(!console.form4->isVisible());
        QVERIFY(console.screen->form8().isVisible());
        // The stored login is filled in again, so a refusal does not cost the operator retyping
        // it.
        QCOMPARE(console.screen->form8().Edit1->text(), kLogin);
    }
};

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
