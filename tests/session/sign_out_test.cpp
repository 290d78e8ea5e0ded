#include "session_rig.h"

using namespace sessiontest;

class SignOutTest : public QObject {
    Q_OBJECT
private slots:
    void init() { forgetEverything(); }
    void cleanup() { closeMessages(); }

    void signOutForgetsTheCredentials() {
        Rig rig;
        rig.type(Login, Password);
        rig.signIn();
        QVERIFY(rig.target.calls.contains("shown"));
        const QString sessionId = rig.state.SessionId;
        rig.target.calls.clear();

        QCoro::waitFor(rig.controller->Label5Click());

        QVERIFY(rig.state.SignedOut);
        QCOMPARE(rig.target.calls, QStringList{"hideMain"});
        QVERIFY(rig.form().isVisible());
        const auto logouts = rig.sim.requestsTo("logout");
        QCOMPARE(logouts.size(), 1);
        QVERIFY(logouts[0].parts.isEmpty());
        QVERIFY(logouts[0].header("Cookie").startsWith("MibewSessionID=" + sessionId.toLatin1() + "; "));
        QCOMPARE(rig.sim.signedInOperator(sessionId), 0);
        QCOMPARE(messageTexts(), QStringList());
        QCOMPARE(setting("cookie"), QStringLiteral("0"));
        QCOMPARE(setting("login"), QStringLiteral("0"));
        QCOMPARE(setting("password"), QStringLiteral("0"));
        QCOMPARE(keychainPassword(), QStringLiteral("<none>"));
    }

    void unreachableServerKeepsTheCredentials() {
        Rig rig;
        rig.type(Login, Password);
        rig.signIn();
        QVERIFY(rig.target.calls.contains("shown"));
        rig.target.calls.clear();
        rig.sim.setFault("logout", chatsim::Fault::Drop);

        QCoro::waitFor(rig.controller->Label5Click());

        QVERIFY(rig.state.SignedOut);
        QCOMPARE(rig.target.calls, QStringList{"hideMain"});
        QVERIFY(rig.form().isVisible());
        QCOMPARE(messageTexts(), QStringList{"Отсутствует связь с сервером2\n\r"});
        QCOMPARE(setting("login"), Login);
        QCOMPARE(setting("cookie"), QStringLiteral("<missing>"));
        QCOMPARE(keychainPassword(), Password);

        // The next start signs in with them again.
        Rig next;
        QCoro::waitFor(next.controller->AutoSignInTimerProc());
        QVERIFY(next.target.calls.contains("shown"));
    }
};

QTEST_MAIN(SignOutTest)
#include "sign_out_test.moc"
