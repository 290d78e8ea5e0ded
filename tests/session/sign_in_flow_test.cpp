/*
 * Drives sign-ins through the form against a simulated server and compares what the operator sees,
 * what was sent and what was remembered. Tests build a Rig, type credentials and start the
 * sign-in, then read the message texts, the ordered call log in rig.target.calls, the requests the
 * simulator recorded, and the settings and keychain. Settings and keychain lie outside the Rig, so
 * init() wipes them before each run and cleanup() closes leftover messages. Overrides and faults
 * have to be set on the simulator before the sign-in starts.
 */
#include "session_rig.h"

#include <QPushButton>

using namespace sessiontest;

class SignInFlowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { forgetEverything(); }
    void cleanup() { closeMessages(); }

    void successFillsStateWindowAndCredentials() {
        Rig rig;
        rig.form().showForSignIn();
        rig.type(kLogin, kPassword);

        rig.signIn();

        QCOMPARE(messageTexts(), QStringList());
        // The 3 is part of a fixed default picture and not the operator's id, which is 5 here; an
        // empty jpgname leads to this address.
        const QString defaultAvatar = rig.sim.consoleHost() + "/files/avatar/3.jpg";
        QCOMPARE(rig.target.calls, (QStringList{"avatar:" + defaultAvatar + ":1", "name:Анна", "clear",
                                                "site:12:a.example", "site:13:b.example", "fixed", "shown"}));
        QVERIFY(!rig.form().isVisible());
        QVERIFY(rig.form().Image1->isEnabled());
        QCOMPARE(rig.sim.signedInOperator(rig.session.SessionId()), 5);
        QCOMPARE(rig.state.Sites.list().size(), 2);
        QCOMPARE(rig.state.Sites.list()[0].department.value(0).department, QStringLiteral("Продажи"));
        QVERIFY(!rig.session.ExitRequested());
        QVERIFY(!rig.session.SignedOut());

        const auto tokens = rig.sim.requestsTo("get-csrf-token");
        const auto logins = rig.sim.requestsTo("login");
        // The sizes are compared first because a failed QCOMPARE leaves the test, so logins[0] is
        // not reached on an empty list.
        QCOMPARE(tokens.size(), 1);
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins[0].fieldNames(), (QStringList{"login", "password", "csrf_token"}));
        QCOMPARE(logins[0].field("login"), kLogin);
        // Token and cookie must both come from the one token request; a login that mixed two
        // sessions would fail here.
        QCOMPARE(logins[0].field("csrf_token"), rig.session.CsrfToken());
        QCOMPARE(logins[0].cookie("MibewSessionID"), rig.session.SessionId());

        QCOMPARE(setting("logedin"), QStringLiteral("true"));
        QCOMPARE(setting("login"), kLogin);
        // The password may live in the keychain alone. The raw settings file is searched as well,
        // so a password stored under another key is also caught.
        QCOMPARE(setting("password"), QStringLiteral("<missing>"));
        QCOMPARE(keychainPassword(), kPassword);
        QVERIFY(!settingsFile().contains(kPassword.toUtf8()));
    }

    void rememberClearedKeepsOnlyTheEmail() {
        Rig rig;
        rig.type(kLogin, kPassword);
        // Clearing the box does not stop the sign-in: the e-mail is still stored, but logedin
        // becomes "false" and the keychain stays empty.
        rig.form().CheckBox1->setChecked(false);

        rig.signIn();

        QVERIFY(rig.target.calls.contains("shown"));
        QCOMPARE(setting("logedin"), QStringLiteral("false"));
        QCOMPARE(setting("login"), kLogin);
        QCOMPARE(keychainPassword(), QStringLiteral("<none>"));
    }

    // What the operator sees for each kind of login answer; nothing is remembered unless signed in.
    void outcomes_data() {
        QTest::addColumn<QByteArray>("answer"); // replaces the login answer; null: the server's own
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("code and message: shown, nothing else changes")
            << QByteArray() << "wrong-password" << QStringList{"Неверный логин или пароль"} << QStringList{};
        // Without a code the message is no refusal, so the sign-in goes on after it. The empty
        // site list leaves no "site:" call between "clear" and "fixed".
        QTest::newRow("message only: shown, then signed in")
            << QByteArray(
                   R"({"message":"Добро пожаловать","id":"5","name":"Анна","jpgname":"/files/avatar/5.jpg",)"
                   R"("sites":[]})")
            << kPassword << QStringList{"Добро пожаловать"}
            << QStringList{"avatar:/files/avatar/5.jpg:1", "name:Анна", "clear", "fixed", "shown"};
        // QByteArray("") is empty but not null, so the override is installed. A null array would
        // leave the server's own answer and turn this into an ordinary sign-in.
        QTest::newRow("empty answer")
            << QByteArray("") << kPassword << QStringList{"Пользователь не найден!"} << QStringList{};
        // Sites are taken in order: 12 gets its box, x12 fails, and 14 is not reached, nor are
        // "fixed" and "shown". The avatar, name and first box are not rolled back.
        QTest::newRow("site ids 12 then x12: boxes made up to the bad id")
            << QByteArray(R"({"id":"5","name":"Анна","jpgname":"","sites":[)"
                          R"({"id":"12","site":"a.example","departments":[]},)"
                          R"({"id":"x12","site":"x.example","departments":[]},)"
                          R"({"id":"14","site":"c.example","departments":[]}]})")
            << kPassword << QStringList{"<error>"}
            << QStringList{"avatar:<default>:1", "name:Анна", "clear", "site:12:a.example"};
        QTest::newRow("answer without id")
            << QByteArray(R"({"name":"Анна"})") << kPassword << QStringList{"<error>"} << QStringList{};
        QTest::newRow("answer that is not JSON")
            << QByteArray("<html>oops</html>") << kPassword << QStringList{"<error>"} << QStringList{};
    }
    void outcomes() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, calls);
        Rig rig;
        if (!answer.isNull())
            rig.sim.setAnswerOverride("/api-chat/login", answer);
        rig.form().showForSignIn();
        rig.type(kLogin, password);

        rig.signIn();

        QStringList shown = messageTexts();
        // Only an unexpected text is replaced, and only where an error is expected. A second
        // unexpected message would give two "<error>" entries against one and still fail.
        for (QString &text : shown)
            if (!messages.contains(text) && messages.contains("<error>"))
                text = "<error>"; // an error is reported with its own description
        QCOMPARE(shown, messages);
        // The console host is known only once a Rig exists, so the data rows carry "<default>"
        // instead of the address.
        calls.replaceInStrings("<default>", rig.sim.consoleHost() + "/files/avatar/3.jpg");
        QCOMPARE(rig.target.calls, calls);
        // "shown" is the last step and decides the outcome. The x12 row has four calls but no
        // "shown", so the form must stay visible and nothing may be stored.
        const bool signedIn = calls.contains("shown");
        QCOMPARE(rig.form().isVisible(), !signedIn);
        QCOMPARE(rig.form().Edit1->text(), kLogin);
        QCOMPARE(rig.form().Edit2->text(), password);
        QVERIFY(rig.form().Image1->isEnabled());
        QCOMPARE(setting("login"), signedIn ? kLogin : QStringLiteral("<missing>"));
        QCOMPARE(keychainPassword(), signedIn ? kPassword : QStringLiteral("<none>"));
    }

    // Connection failures: the message names the step; the session keeps what the earlier steps set.
    void connectionFailures_data() {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sessionKept");
        // Two different causes share one message because both stop the sign-in before a token has
        // arrived; only a failing login gets the message with 4.
        QTest::newRow("server unreachable")
            << false << QString() << "Отсутствует связь с сервером3\n\r" << false;
        QTest::newRow("token answers 500") << true << "get-csrf-token"
                                           << "Отсутствует связь с сервером3\n\r" << false;
        QTest::newRow("login answers 500") << true << "login"
                                           << "Отсутствует связь с сервером4\n\r" << true;
    }
    void connectionFailures() {
        QFETCH(bool, reachable);
        QFETCH(QString, faultPath);
        QFETCH(QString, message);
        QFETCH(bool, sessionKept);
        Rig rig(reachable);
        if (!faultPath.isEmpty())
            rig.sim.setFault(faultPath, chatsim::Fault::Status500);
        // A leftover token is planted so that the "0" expected later proves a failed token request
        // overwrites it.
        rig.session.setCsrfToken("earlier");
        rig.form().showForSignIn();
        rig.type(kLogin, kPassword);

        rig.signIn();

        QCOMPARE(messageTexts(), QStringList{message});
        QCOMPARE(rig.target.calls, QStringList());
        QVERIFY(rig.form().isVisible());
        QVERIFY(rig.form().Image1->isEnabled());
        if (sessionKept) {
            const auto tokens = rig.sim.requestsTo("get-csrf-token");
            QCOMPARE(tokens.size(), 1);
            QVERIFY(!rig.session.SessionId().isEmpty());
            // value(0) gives a default request when none was recorded, where an index would run
            // past the end.
            QCOMPARE(rig.sim.requestsTo("login").value(0).field("csrf_token"), rig.session.CsrfToken());
        } else {
            QCOMPARE(rig.session.CsrfToken(), QStringLiteral("0"));
            QVERIFY(rig.sim.requestsTo("login").isEmpty());
        }
        QCOMPARE(setting("login"), QStringLiteral("<missing>"));
    }

    void untrustedCertificateIsRefused() {
        Rig rig;
        rig.sim.setUntrustedCertificate(true);
        rig.type(kLogin, kPassword);

        rig.signIn();

        QCOMPARE(messageTexts(), QStringList{"Отсутствует связь с сервером3\n\r"});
        // The handshake fails at the token step, so no request, and with it no password, reaches
        // the server.
        QVERIFY(rig.sim.requests().isEmpty());
        QCOMPARE(rig.target.calls, QStringList());
    }

    void tooShortInputSendsNothing_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("one-character e-mail") << "a" << kPassword;
        QTest::newRow("one-character password") << kLogin << "p";
        QTest::newRow("both empty") << ""
                                    << "";
    }
    void tooShortInputSendsNothing() {
        QFETCH(QString, login);
        QFETCH(QString, password);
        Rig rig;
        rig.type(login, password);
        rig.session.setCsrfToken("earlier");

        rig.signIn();

        QVERIFY(rig.sim.requests().isEmpty());
        QCOMPARE(messageTexts(), QStringList());
        // The planted token survives, unlike after a failed token request, which sets "0". Short
        // input must therefore be turned away before the session is touched.
        QCOMPARE(rig.session.CsrfToken(), QStringLiteral("earlier"));
    }

    void buttonIsDisabledWhileSigningIn() {
        Rig rig;
        rig.type(kLogin, kPassword);
        // A QCoro task starts at once and returns at its first wait, so the button can be checked
        // while the sign-in is still under way.
        auto running = rig.screen->Image1Click();
        QVERIFY(!rig.form().Image1->isEnabled());
        // waitFor() runs the event loop until the task ends; the task can only be moved, not
        // copied.
        QCoro::waitFor(std::move(running));
        QVERIFY(rig.form().Image1->isEnabled());
        QCOMPARE(rig.sim.requestsTo("login").size(), 1);
    }
};

QTEST_MAIN(SignInFlowTest)
#include "sign_in_flow_test.moc"
