/*
 * Signs in, signs out through Label5Click() and checks what is left of the session and the
 * remembered credentials. The logout is answered, dropped, or held back until a new sign-in is
 * complete. Label5Click() is a coroutine: waitFor() runs it to its end, while the test of the late
 * answer keeps the task and finishes it afterwards. The call log is cleared between phases so that
 * it shows only the steps under test.
 */
#include "session_rig.h"

using namespace sessiontest;

class SignOutTest : public QObject {
    Q_OBJECT
private slots:
    void init() { forgetEverything(); }
    void cleanup() { closeMessages(); }

    void signOutForgetsTheCredentials() {
        Rig rig;
        rig.type(kLogin, kPassword);
        rig.signIn();
        QVERIFY(rig.target.calls.contains("shown"));
        // Saved before the sign-out, because the cookie check and the server lookup need the id of
        // the session being ended.
        const QString sessionId = rig.session.SessionId();
        rig.target.calls.clear();

        QCoro::waitFor(rig.controller->Label5Click());

        QVERIFY(rig.session.SignedOut());
        QCOMPARE(rig.target.calls, QStringList{"hideMain"});
        QVERIFY(rig.form().isVisible());
        // The password is typed anew; the e-mail stays.
        QCOMPARE(rig.form().Edit1->text(), kLogin);
        QCOMPARE(rig.form().Edit2->text(), QString());
        const auto logouts = rig.sim.requestsTo("logout");
        QCOMPARE(logouts.size(), 1);
        QVERIFY(logouts[0].parts.isEmpty());
        QVERIFY(logouts[0].header("Cookie").startsWith("MibewSessionID=" + sessionId.toLatin1() + "; "));
        QCOMPARE(rig.sim.signedInOperator(sessionId), 0);
        QCOMPARE(messageTexts(), QStringList());
        // A completed logout overwrites the settings with "0" and does not remove them, so "0" and
        // "<missing>" tell the two outcomes apart.
        QCOMPARE(setting("cookie"), QStringLiteral("0"));
        QCOMPARE(setting("login"), QStringLiteral("0"));
        QCOMPARE(setting("password"), QStringLiteral("0"));
        QCOMPARE(keychainPassword(), QStringLiteral("<none>"));
    }

    void unreachableServerKeepsTheCredentials() {
        Rig rig;
        rig.type(kLogin, kPassword);
        rig.signIn();
        QVERIFY(rig.target.calls.contains("shown"));
        rig.target.calls.clear();
        rig.sim.setFault("logout", chatsim::Fault::Drop);

        QCoro::waitFor(rig.controller->Label5Click());

        // The operator is signed out locally even without an answer; only the clearing of the
        // stored credentials depends on it.
        QVERIFY(rig.session.SignedOut());
        QCOMPARE(rig.target.calls, QStringList{"hideMain"});
        QVERIFY(rig.form().isVisible());
        QCOMPARE(messageTexts(), QStringList{"Отсутствует связь с сервером2\n\r"});
        QCOMPARE(setting("login"), kLogin);
        QCOMPARE(setting("cookie"), QStringLiteral("<missing>"));
        QCOMPARE(keychainPassword(), kPassword);

        // The next start signs in with them again.
        Rig next;
        // The second Rig shares settings and keychain with the first and so acts as a restarted
        // program. The timer procedure is called directly, without waiting for a timer.
        QCoro::waitFor(next.controller->AutoSignInTimerProc());
        QVERIFY(next.target.calls.contains("shown"));
    }

    // A sign-in made while the logout is still on its way is never undone by the logout's late
    // answer, whether it is a success or a failure: no box from the old session, and the new
    // session's remembered e-mail and password stay.
    void lateLogoutAnswerLeavesTheNextSignIn_data() {
        QTest::addColumn<bool>("logoutFails");
        QTest::newRow("logout answered") << false;
        QTest::newRow("logout failed") << true;
    }
    void lateLogoutAnswerLeavesTheNextSignIn() {
        QFETCH(bool, logoutFails);
        Rig rig;
        rig.type(kLogin, kPassword);
        rig.signIn();
        QVERIFY(rig.target.calls.contains("shown"));
        if (logoutFails)
            rig.sim.setAnswerOverride("logout", "error", 500, 1);
        // The limit of one ties the hold to this logout.
        rig.sim.setFault("logout", chatsim::Fault::Hold, 1);
        QCoro::Task<> signOut = rig.controller->Label5Click();
        // Waits until the server has the logout; otherwise the next sign-in could overtake it.
        QTRY_COMPARE(rig.sim.heldCount(), 1);

        rig.target.calls.clear();
        rig.type(kLogin, kPassword);
        rig.signIn();
        QVERIFY(rig.target.calls.contains("shown"));
        rig.sim.releaseHeld();
        // The task must finish before the checks, or they would pass before the late answer was
        // handled.
        QCoro::waitFor(std::move(signOut));

        QCOMPARE(messageTexts(), QStringList());
        QVERIFY(!rig.form().isVisible());
        QCOMPARE(setting("login"), kLogin);
        QCOMPARE(keychainPassword(), kPassword);
    }
};

QTEST_MAIN(SignOutTest)
#include "sign_out_test.moc"
