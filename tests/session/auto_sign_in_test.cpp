/*
 * Runs the automatic sign-in at start-up from the credential store through to the main window or
 * the sign-in window. Each test puts credentials in the store, or leaves it empty, then builds a
 * Rig and in most cases awaits AutoSignInTimerProc() directly instead of waiting for the timer.
 * The rig's target records the calls made on the main window as strings, so their order can be
 * compared. The simulator tells what was sent, and the message texts tell what the operator was
 * shown.
 */
#include "session_rig.h"

#include <QRegularExpression>

using namespace sessiontest;

namespace {

// With rememberPassword false the e-mail is kept without its password. A failed QVERIFY here
// leaves only this helper, and the test goes on, though it counts as failed.
void remember(const QString &login, const QString &password, bool rememberPassword = true) {
    CredentialStore store;
    QVERIFY(QCoro::waitFor(store.rememberSignIn(login, password, rememberPassword)));
}

} // namespace

class AutoSignInTest : public QObject {
    Q_OBJECT
private slots:
    // The store outlives a single test, so it is emptied before each one and each data row.
    void init() { forgetEverything(); }
    void cleanup() { closeMessages(); }

    // Without a remembered password nothing is sent: the sign-in window asks, with the e-mail if known.
    void withoutPasswordShowsSignInWindow_data() {
        QTest::addColumn<QString>("storedLogin"); // empty: nothing stored
        QTest::newRow("nothing stored") << QString();
        QTest::newRow("e-mail remembered, password not") << kLogin;
        // "0" is a marker for this test and not an e-mail: a full sign-in is remembered and then
        // forgotten, after which the e-mail field must be empty too.
        QTest::newRow("after sign-out") << "0";
    }
    void withoutPasswordShowsSignInWindow() {
        QFETCH(QString, storedLogin);
        if (storedLogin == "0") {
            remember(kLogin, kPassword);
            CredentialStore store;
            QCoro::waitFor(store.forgetSignIn());
        } else if (!storedLogin.isEmpty()) {
            remember(storedLogin, kPassword, false);
        }
        Rig rig;

        QCoro::waitFor(rig.controller->AutoSignInTimerProc());

        QVERIFY(rig.sim.requests().isEmpty());
        // The whole list is compared: the main window is hidden and nothing else is done to it.
        QCOMPARE(rig.target.calls, QStringList{"hideMain"});
        QVERIFY(rig.form().isVisible());
        QCOMPARE(rig.form().Edit1->text(), storedLogin == "0" ? QString() : storedLogin);
        QCOMPARE(messageTexts(), QStringList());
        // No token was fetched, so the session still holds "0".
        QCOMPARE(rig.session.CsrfToken(), QStringLiteral("0"));
    }

    void storedCredentialsSignInWithCookieLine() {
        remember(kLogin, kPassword);
        Rig rig;
        // The avatar path is set on the simulator's operator so that the login answer carries one.
        rig.sim.world().op(5)->jpgname = "/files/avatar/5.jpg";

        QCoro::waitFor(rig.controller->AutoSignInTimerProc());

        QCOMPARE(messageTexts(), QStringList());
        const auto logins = rig.sim.requestsTo("login");
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins[0].field("login"), kLogin);
        QCOMPARE(logins[0].field("password"), kPassword);
        // The token sent is the one the session got from the request before the login.
        QCOMPARE(logins[0].field("csrf_token"), rig.session.CsrfToken());
        const QByteArray cookieLine = "MibewSessionID=" + rig.session.SessionId().toLatin1() + "; ";
        // Only the start of the header is compared, so other cookies may follow.
        QVERIFY2(logins[0].header("Cookie").startsWith(cookieLine), logins[0].header("Cookie").constData());
        QCOMPARE(rig.sim.signedInOperator(rig.session.SessionId()), 5);

        // Eight calls: the raw login answer for the memo, then the seven listed below. The list is
        // cleared before the sites are added, and the window is shown last.
        QCOMPARE(rig.target.calls.size(), 8);
        QVERIFY(rig.target.calls[0].startsWith("memo:{"));
        QCOMPARE(rig.target.calls.mid(1),
                 (QStringList{"avatar:/files/avatar/5.jpg:0", "name:Анна", "clear", "site:12:a.example",
                              "site:13:b.example", "fixed", "shown"}));
        QVERIFY(!rig.form().isVisible());
        QCOMPARE(setting("login"), kLogin); // the settings are left as they were
        QCOMPARE(setting("logedin"), QStringLiteral("true"));
    }

    void emptyAvatarLeavesThePicture() {
        remember(kLogin, kPassword);
        Rig rig;

        QCoro::waitFor(rig.controller->AutoSignInTimerProc());

        QVERIFY(rig.target.calls.contains("shown"));
        // An empty path means no avatar call at all, not a call with an empty path.
        QVERIFY(rig.target.calls.filter(QRegularExpression("^avatar:")).isEmpty());
    }

    // Whatever ends an automatic sign-in, the operator is at the sign-in window with the remembered
    // e-mail, never at an empty main window; a refusal that gives a reason shows it.
    void failureShowsSignInWindow_data() {
        // A row uses one of two ways to fail: a path whose connection is dropped, or a path whose
        // answer is replaced. The one left empty is skipped.
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<QString>("overridePath");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("messages");
        // True where a login answer arrived, as it goes to the memo before it is examined.
        QTest::addColumn<bool>("memo");
        // A good operator with one site id that is no number, so the sign-in breaks off only when
        // it reaches the sites.
        const QByteArray badSite =
            R"({"id":"5","name":"Анна","jpgname":"","sites":[{"id":"x12","site":"a.example","departments":[]}]})";
        QTest::newRow("code refusal with a message")
            << QString() << "login" << QByteArray(R"({"code":401,"message":"Неверный логин или пароль"})")
            << QStringList{"Неверный логин или пароль"} << true;
        // A refusal without a reason opens the sign-in window with no message.
        QTest::newRow("code refusal without a message")
            << QString() << "login" << QByteArray(R"({"code":401})") << QStringList{} << true;
        QTest::newRow("empty answer") << QString() << "login" << QByteArray("") << QStringList{} << true;
        QTest::newRow("answer not JSON") << QString() << "login" << QByteArray("<html>busy</html>")
                                         << QStringList{"missing member id"} << true;
        QTest::newRow("bad site id") << QString() << "login" << badSite << QStringList{"not an integer: x12"}
                                     << true;
        // The token is there but the answer sets no cookie, so there is no session id and the
        // login is never reached.
        QTest::newRow("no session cookie")
            << QString() << "get-csrf-token" << QByteArray(R"({"csrf_token":"t"})")
            << QStringList{"the answer set no cookie"} << false;
        QTest::newRow("token unreachable") << "get-csrf-token" << QString() << QByteArray()
                                           << QStringList{"Отсутствует связь с сервером\n\r"} << false;
        // The "4" in this text is all that tells a lost login from a lost token request.
        QTest::newRow("login fails") << "login" << QString() << QByteArray()
                                     << QStringList{"Отсутствует связь с сервером4\n\r"} << false;
    }
    void failureShowsSignInWindow() {
        QFETCH(QString, faultPath);
        QFETCH(QString, overridePath);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, memo);
        remember(kLogin, kPassword);
        Rig rig;
        if (!faultPath.isEmpty())
            rig.sim.setFault(faultPath, chatsim::Fault::Drop);
        if (!overridePath.isEmpty())
            rig.sim.setAnswerOverride(overridePath, answer);

        QCoro::waitFor(rig.controller->AutoSignInTimerProc());

        QCOMPARE(messageTexts(), messages);
        if (memo)
            QCOMPARE(rig.target.calls.value(0), "memo:" + QString::fromUtf8(answer));
        // Calls made before the failure may stand in between; what counts is that hiding comes
        // last. value() gives an empty string for a bad index, so an empty list fails the
        // comparison without a crash.
        QCOMPARE(rig.target.calls.value(rig.target.calls.size() - 1), QStringLiteral("hideMain"));
        QVERIFY(!rig.target.calls.contains("shown"));
        QVERIFY(rig.form().isVisible());
        QCOMPARE(rig.form().Edit1->text(), kLogin);
        QCOMPARE(keychainPassword(), kPassword); // still remembered for the next start
    }

    void startTimerRunsOnce() {
        Rig rig;
        QCOMPARE(rig.controller->SignInTimerId(), 0);
        rig.controller->StartMainTimer();
        // The id is non-zero as soon as the timer is started, before it fires.
        QCOMPARE(rig.controller->SignInTimerId(), 1);
        // Keeps the event loop running until the timer has fired. With nothing stored it ends at
        // the sign-in window, and a second run by then would have added another "hideMain".
        QTRY_VERIFY(rig.form().isVisible());
        QCOMPARE(rig.target.calls, QStringList{"hideMain"});
    }
};

QTEST_MAIN(AutoSignInTest)
#include "auto_sign_in_test.moc"
