// A hostile server's Set-Cookie lines during sign-in: whatever line break, folding or second cookie
// they carry, no request the console makes afterwards (the login through the sign-in's cookie jar,
// then a post with the session cookie line) carries a line break in a header or an extra header.
#include "session/session_rig.h"

using namespace sessiontest;

using Headers = QList<QPair<QByteArray, QByteArray>>;

class HostileCookieTest : public QObject {
    Q_OBJECT
private slots:
    void init() { forgetEverything(); }
    void cleanup() { closeMessages(); }

    void noHeaderInjection_data() {
        QTest::addColumn<Headers>("setCookies");
        QTest::newRow("bare CR in the value")
            << Headers{{"Set-Cookie", "MibewSessionID=abc\rX-Evil: 1; path=/"}};
        QTest::newRow("bare CR before the value") << Headers{{"Set-Cookie", "MibewSessionID=\rX-Evil: 1"}};
        QTest::newRow("CR without a following ;") << Headers{{"Set-Cookie", "MibewSessionID=abc\rX-Evil: 1"}};
        QTest::newRow("folded continuation line")
            << Headers{{"Set-Cookie", "MibewSessionID=abc\r\n X-Evil: 1; path=/"}};
        QTest::newRow("encoded CR LF")
            << Headers{{"Set-Cookie", "MibewSessionID=abc%0d%0aX-Evil:%201; path=/"}};
        QTest::newRow("second cookie with CR") << Headers{{"Set-Cookie", "MibewSessionID=abc; path=/"},
                                                          {"Set-Cookie", "lang=ru\rX-Evil: 1; path=/"}};
        QTest::newRow("cookie name with CR") << Headers{{"Set-Cookie", "Mibew\rX-Evil: 1=abc; path=/"}};
    }
    void noHeaderInjection() {
        QFETCH(Headers, setCookies);
        Rig rig;
        rig.sim.setAnswerOverride("get-csrf-token", R"({"csrf_token":"t0ken"})", 200, 1, setCookies);
        rig.type(kLogin, kPassword);
        rig.signIn();
        QCoro::waitFor(rig.api->logout()); // a post that carries the session cookie line

        const QList<chatsim::RecordedRequest> requests = rig.sim.requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[1].path, QStringLiteral("/api-chat/login"));
        QCOMPARE(requests[2].path, QStringLiteral("/api-chat/logout"));
        QVERIFY(!requests[2].header("Cookie").isEmpty());
        for (const chatsim::RecordedRequest &request : requests.mid(1)) {
            for (const auto &[name, value] : request.headers) {
                QVERIFY2(!value.contains('\r') && !value.contains('\n'),
                         name + ": " + value.toPercentEncoding());
                QVERIFY2(name.compare("X-Evil", Qt::CaseInsensitive) != 0, request.path.toUtf8());
            }
        }
    }
};

QTEST_MAIN(HostileCookieTest)
#include "hostile_cookie_test.moc"
