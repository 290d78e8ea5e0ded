/*
 * Runs the calls of ChatApi against a simulated server and compares the requests the server
 * recorded with the expected ones. Most calls are rows of one table: each row pairs a callable
 * with the path, host and form fields it must produce, and a single test signs in, clears the
 * record, runs the callable and checks the one request left. Sign-in and download have tests of
 * their own, since their cookies differ from those of the posts. The fixture is rebuilt for each
 * test and row, so no session or recorded request carries over.
 */
#include "service/sim_fixture.h"

#include <functional>

using namespace velmora;
using velmora::test::SimFixture;

using ApiCall = std::function<QCoro::Task<bool>(ChatApi &)>;
// Lets QTest::addColumn and QFETCH carry the callable as a value in the data table.
Q_DECLARE_METATYPE(ApiCall)

namespace {

// Stands for the token in expected fields: the table is built before the sign-in, when the
// session's real token is not yet known.
const QString csrfPlaceholder = QStringLiteral("<csrf>");

// The fields of a recorded post as "name=value" lines, with the transfer encoding of each.
QStringList describeParts(const chatsim::RecordedRequest &request, const QString &csrf) {
    // One line per part in the order sent, so comparing lists also checks field order. The token
    // is replaced only when it is non-empty and equals the session's; a wrong or empty one stays
    // as it is and fails against the placeholder. A user id gives "userid=101 text/plain
    // quoted-printable".
    QStringList lines;
    for (const chatsim::RecordedPart &part : request.parts) {
        const QString value =
            part.name == QLatin1String("csrf_token") && part.value == csrf && !csrf.isEmpty()
                ? csrfPlaceholder
                : part.value;
        lines.append(part.name + u'=' + value + u' ' + part.contentType + u' ' + part.transferEncoding);
    }
    return lines;
}

QString plain(const QString &name, const QString &value) {
    return name + u'=' + value + QStringLiteral(" text/plain quoted-printable");
}

// The form expected for free text such as names, comments and messages. The field decides, not its
// content: "VIP" is expected as utf-8 although it is plain ASCII.
QString utf8(const QString &name, const QString &value) {
    return name + u'=' + value + QStringLiteral(" text/plain; charset=utf-8 8bit");
}

} // namespace

class ChatApiTest : public QObject {
    Q_OBJECT
private slots:
    void init() { fx = std::make_unique<SimFixture>(); }
    void cleanup() { fx.reset(); }

    void signInSharesOneCookieScope_data();
    void signInSharesOneCookieScope();
    void endpoint_data();
    void endpoint();
    void downloadIsAPlainGet();

private:
    std::unique_ptr<SimFixture> fx;
};

void ChatApiTest::signInSharesOneCookieScope_data() {
    QTest::addColumn<bool>("withCookieLine");
    QTest::newRow("sign-in") << false;
    QTest::newRow("automatic sign-in") << true;
}

void ChatApiTest::signInSharesOneCookieScope() {
    QFETCH(bool, withCookieLine);
    QVERIFY(fx->signIn(withCookieLine));

    // value(0) yields an empty record when no such request arrived, so the method check below
    // fails instead of the index being out of range.
    const chatsim::RecordedRequest token = fx->sim.requestsTo(QStringLiteral("get-csrf-token")).value(0);
    QCOMPARE(token.method, QStringLiteral("GET"));
    QCOMPARE(token.header("Cookie"), QByteArray());

    const chatsim::RecordedRequest login = fx->sim.requestsTo(QStringLiteral("login")).value(0);
    QCOMPARE(login.method, QStringLiteral("POST"));
    // The login must send back the same session id that the session holds after the sign-in, which
    // ties the two requests to one cookie scope.
    QCOMPARE(login.cookie("MibewSessionID"), fx->session.SessionId());
    const QStringList fields{plain("login", SimFixture::kLogin), plain("password", SimFixture::kPassword),
                             plain("csrf_token", csrfPlaceholder)};
    QCOMPARE(describeParts(login, fx->session.CsrfToken()), fields);

    // A new sign-in starts from an empty scope: the old session's cookie is not sent.
    QVERIFY(QCoro::waitFor(fx->api->getCsrfToken()).ok());
    // Index 1 is the second token request; the first belongs to the sign-in above.
    QCOMPARE(fx->sim.requestsTo(QStringLiteral("get-csrf-token")).value(1).header("Cookie"), QByteArray());
}

void ChatApiTest::endpoint_data() {
    QTest::addColumn<ApiCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("fields");

    // The simulator records requests under both names, so the host tells which base address a call
    // used. Only user/redirect is expected on the console's host.
    const QString api = QStringLiteral("127.0.0.1");
    const QString console = QStringLiteral("localhost");
    const QString csrf = plain("csrf_token", csrfPlaceholder);
    const QString times = QStringLiteral(R"([{"userid":"101","lastmsgtime":"2024-05-01 10:00:00"}])");
    const QString text = QStringLiteral("Добрый день! <b>5 €</b>\nвторая строка");

    // The captured method lives in the lambda, not in the coroutine frame, so the ApiCall must
    // outlive the task it returns. In endpoint() the fetched callable is a local that lasts until
    // waitFor returns.
    auto direct = [](auto method) {
        return ApiCall([method](ChatApi &a) -> QCoro::Task<bool> {
            const PostResult result = co_await method(a);
            co_return result.ok();
        });
    };
    // As direct, but the answer must also have a non-empty body.
    auto slot = [](auto method) {
        return ApiCall([method](ChatApi &a) -> QCoro::Task<bool> {
            const PostResult result = co_await method(a);
            co_return result.ok() && !result.body.isEmpty();
        });
    };

    QTest::newRow("logout") << direct([](ChatApi &a) { return a.logout(); }) << "/api-chat/logout" << api
                            << QStringList{};
    QTest::newRow("logout on slot") << slot([](ChatApi &a) { return a.logoutOnSlot(); }) << "/api-chat/logout"
                                    << api << QStringList{};
    QTest::newRow("keep-online") << slot([](ChatApi &a) { return a.keepOnline(); }) << "/api-chat/keep-online"
                                 << api << QStringList{csrf};
    QTest::newRow("keep-away") << slot([](ChatApi &a) { return a.keepAway(); }) << "/api-chat/keep-away"
                               << api << QStringList{csrf};
    // The text is captured by value because the call runs after this function has returned.
    QTest::newRow("update") << slot([times](ChatApi &a) { return a.update(times); })
                            << "/api-chat/operator/update" << api
                            << QStringList{csrf, plain("usersmsgtime", times)};
    QTest::newRow("operator-typing") << slot([](ChatApi &a) { return a.operatorTyping(101, "1"); })
                                     << "/api-chat/operator-typing" << api
                                     << QStringList{csrf, plain("userid", "101"), plain("optyping", "1")};
    QTest::newRow("user/status") << slot([](ChatApi &a) { return a.userStatus(102); })
                                 << "/api-chat/user/status" << api
                                 << QStringList{csrf, plain("userid", "102")};
    QTest::newRow("user/open") << slot([](ChatApi &a) { return a.userOpen(101); }) << "/api-chat/user/open"
                               << api << QStringList{csrf, plain("userid", "101")};
    QTest::newRow("operator/message")
        << direct([text](ChatApi &a) { return a.operatorMessage(101, text); }) << "/api-chat/operator/message"
        << api << QStringList{csrf, plain("userid", "101"), utf8("msg", text)};
    QTest::newRow("user/close") << direct([](ChatApi &a) { return a.userClose(101); })
                                << "/api-chat/user/close" << api << QStringList{csrf, plain("userid", "101")};
    // The first argument goes out as "address", not as "userid".
    QTest::newRow("ban") << direct([](ChatApi &a) { return a.ban(101, "7", "Спам «ссылками»"); })
                         << "/api-chat/ban" << api
                         << QStringList{csrf, plain("address", "101"), plain("days", "7"),
                                        utf8("comment", "Спам «ссылками»")};
    QTest::newRow("saveusercomment.php")
        << direct([](ChatApi &a) { return a.saveUserComment(102, "Ольга", "+7 900", "o@x.example", "VIP"); })
        << "/api-chat/saveusercomment.php" << api
        << QStringList{csrf,
                       plain("userid", "102"),
                       utf8("name", "Ольга"),
                       utf8("phone", "+7 900"),
                       utf8("email", "o@x.example"),
                       utf8("comment", "VIP")};
    QTest::newRow("deletesite.php") << direct([](ChatApi &a) { return a.deleteSite(12); })
                                    << "/api-chat/deletesite.php" << api
                                    << QStringList{csrf, plain("siteid", "12")};
    QTest::newRow("user/redirect") << direct([](ChatApi &a) { return a.redirect(101, 5); })
                                   << "/api-chat/user/redirect" << console
                                   << QStringList{csrf, plain("userid", "101"), plain("opid", "5")};
}

void ChatApiTest::endpoint() {
    QFETCH(ApiCall, call);
    QFETCH(QString, path);
    QFETCH(QString, host);
    QFETCH(QStringList, fields);
    QVERIFY(fx->signIn());
    // Drops the requests of the sign-in, so the count of one below covers the call alone and any
    // additional request would fail it.
    fx->sim.clearRequests();

    QVERIFY2(QCoro::waitFor(call(*fx->api)), "the server did not accept the request");

    const QList<chatsim::RecordedRequest> requests = fx->sim.requests();
    QCOMPARE(requests.size(), 1);
    const chatsim::RecordedRequest &request = requests.first();
    QCOMPARE(request.method, QStringLiteral("POST"));
    QCOMPARE(request.path, path);
    QCOMPARE(request.host, host);
    QCOMPARE(describeParts(request, fx->session.CsrfToken()), fields);
    // Only the start is compared, as the boundary text is not fixed here. The logout rows, which
    // expect no fields, must still send this type.
    QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(request.header("Cookie"), fx->cookieLine());
}

void ChatApiTest::downloadIsAPlainGet() {
    QVERIFY(fx->signIn());
    fx->sim.clearRequests();
    const PostResult picture =
        QCoro::waitFor(fx->api->download(QUrl(fx->config().defaultAvatarUrl()), 1 << 20));
    QVERIFY(picture.ok());
    QVERIFY(picture.body.startsWith("\xff\xd8")); // a JPEG
    const chatsim::RecordedRequest request = fx->sim.requests().value(0);
    QCOMPARE(request.method, QStringLiteral("GET"));
    QCOMPARE(request.path, QStringLiteral("/files/avatar/3.jpg"));
    // The session is signed in, yet the picture request must carry no cookie, unlike the posts
    // checked in endpoint().
    QCOMPARE(request.header("Cookie"), QByteArray());
}

// No GUI is needed; the core application still provides the event loop on which waitFor depends.
QTEST_GUILESS_MAIN(ChatApiTest)
#include "chat_api_test.moc"
