/*
 * Runs the chat client against a simulated server and checks how calls end: a failure comes back
 * as a PostResult with a kind, a status and an error text. Each test works on its own SimFixture;
 * it may change the configuration and call rebuild(), set a fault in fx->sim for a path, then wait
 * for the call's coroutine with QCoro::waitFor. What the server received is then read back from
 * fx->sim. The order matters in tests that sign in: signIn() comes first, the fault after it.
 */
#include "service/sim_fixture.h"

#include <QTcpServer>

#include <functional>

#include <functional>

using namespace velmora;
using velmora::test::SimFixture;

namespace velmora {
// QCOMPARE finds this overload through the namespace of FailureKind and prints the names when a
// comparison fails. It frees the text with delete[], hence qstrdup() and not the literal itself.
// The array is indexed by the enumerator's value, so its order and length must follow FailureKind.
char *toString(FailureKind kind) {
    static const char *const names[] = {"none", "transport", "time-out", "HTTP status", "malformed answer"};
    return qstrdup(names[int(kind)]);
}
} // namespace velmora

class ChatClientTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row as well as each plain test, so faults set for one
    // row do not reach the next.
    void init() { fx = std::make_unique<SimFixture>(); }
    void cleanup() { fx.reset(); }

    void connectionFailure_data();
    void connectionFailure();
    void errorStatusGivesNoBody();
    void answerHeadersInOrder();
    void plainHttpIsNeverSent();
    void failureKinds_data();
    void failureKinds();
    void aDroppedPostIsSentOnce_data();
    void aDroppedPostIsSentOnce();

private:
    // Null while the _data functions run, since those are called before init().
    std::unique_ptr<SimFixture> fx;
};

void ChatClientTest::connectionFailure_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("untrusted certificate") << "untrusted";
    QTest::newRow("CA file not given") << "no CA";
    QTest::newRow("refused connection") << "closed port";
}

void ChatClientTest::connectionFailure() {
    QFETCH(QString, failure);
    ServerConfig config = fx->config();
    if (failure == QLatin1String("untrusted")) {
        fx->sim.setUntrustedCertificate(true);
    } else if (failure == QLatin1String("no CA")) {
        config.caFile.clear();
    } else {
        QTcpServer closed; // a port that was free a moment ago and has nobody listening now
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // serverPort() is 0 once the server stops listening, so the address is built while it
        // still does. The end of this block then frees the port, before the client uses it.
        config.apiHost = QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort());
    }
    fx->rebuild(config);

    const PostResult token = QCoro::waitFor(fx->api->getCsrfToken());
    QVERIFY(!token.ok());
    // Status 0 means that no HTTP answer arrived, which tells these failures from a refusal by the
    // server.
    QCOMPARE(token.status, 0);
    QVERIFY(token.body.isEmpty());
    QVERIFY(!token.error.isEmpty());

    QCOMPARE(QCoro::waitFor(fx->api->keepOnline()).body, QByteArray());
    // A failed request must leave the slot marked as done too, not as one still under way.
    QVERIFY(fx->mainSlot->RequestDone);
    // Nothing got through to the server's handlers.
    QCOMPARE(fx->sim.requests().size(), 0);
}

void ChatClientTest::errorStatusGivesNoBody() {
    QVERIFY(fx->signIn());
    fx->sim.setFault(QStringLiteral("user/close"), chatsim::Fault::Status500);
    const PostResult result = QCoro::waitFor(fx->api->userClose(101));
    QVERIFY(!result.ok());
    QCOMPARE(result.status, 500);
    // The text the server sends with a 500 is not handed on as a body; a caller finds only the
    // status and the error.
    QVERIFY(result.body.isEmpty());
    QVERIFY(!result.error.isEmpty());
}

void ChatClientTest::answerHeadersInOrder() {
    const PostResult token = QCoro::waitFor(fx->api->getCsrfToken());
    QVERIFY(token.ok());
    QCOMPARE(token.status, 200);
    // One header per line, with no newline after the last: an empty last line would fail the ": "
    // check below.
    const QStringList lines = token.rawHeaders.split(u'\n');
    QVERIFY(lines.size() > 1);
    for (const QString &line : lines)
        QVERIFY2(line.contains(QStringLiteral(": ")), qPrintable(line));
    // The pattern is anchored at both ends, so a carriage return left on the line would fail it,
    // and a cookie given twice would make the count 2.
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^Set-Cookie: MibewSessionID=\\w+; path=/$")))
                .size() == 1);
    QVERIFY(!ExtractSessionId(token.rawHeaders).isEmpty());
}

// Whatever a setting or an answer names, nothing leaves the console over plain HTTP: a request to an
// http address fails before any connection is made.
void ChatClientTest::plainHttpIsNeverSent() {
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    const QString http = QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort());
    ServerConfig config = fx->config();
    config.apiHost = http;
    fx->rebuild(config);

    const PostResult token = QCoro::waitFor(fx->api->getCsrfToken());
    QVERIFY(!token.ok());
    QVERIFY2(token.error.startsWith(QStringLiteral("not an https address")), qPrintable(token.error));
    QVERIFY(!QCoro::waitFor(fx->api->userClose(101)).ok());
    QCOMPARE(QCoro::waitFor(fx->api->keepOnline()).body, QByteArray());
    // These two calls are given a full address and do not build it from the configured host, so
    // the refusal has to hold for them as well.
    QVERIFY(!QCoro::waitFor(fx->client->post(QUrl(http + "/api-chat/operator/message"), {}, {})).ok());
    QVERIFY(!QCoro::waitFor(fx->api->download(QUrl(http + "/files/avatar/3.jpg"), 1 << 20)).ok());
    // The listener learns of a connection only through the event loop. Without this turn the next
    // check could pass merely because the listener had not looked yet.
    QCoreApplication::processEvents();
    QVERIFY(!listener.hasPendingConnections());
}

void ChatClientTest::failureKinds_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("answer read") << "" << FailureKind::None << 200;
    QTest::newRow("closed port") << "closed port" << FailureKind::Transport << 0;
    QTest::newRow("answer held past the time-out") << "hold" << FailureKind::TimeOut << 0;
    QTest::newRow("status 500") << "500" << FailureKind::HttpStatus << 500;
    QTest::newRow("session unknown to the server") << "no session" << FailureKind::HttpStatus << 403;
    QTest::newRow("answer cut short") << "cut" << FailureKind::MalformedAnswer << 200;
}

// A slot post and a direct post end the same way, their answers read by the answer decoder.
void ChatClientTest::failureKinds() {
    QFETCH(QString, setup);
    QFETCH(FailureKind, kind);
    QFETCH(int, status);
    ServerConfig config = fx->config();
    // Short, because the "hold" row waits it out twice, once for each post: about 600 ms in all.
    // The sign-in runs under the same limit.
    config.transferTimeoutMs = 300;
    QTcpServer closed;
    if (setup == QLatin1String("closed port")) {
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        config.apiHost = QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
    }
    fx->rebuild(config);
    // With the port closed a sign-in cannot succeed; for "no session" it is left out so that the
    // server answers 403.
    if (setup != QLatin1String("closed port") && setup != QLatin1String("no session"))
        QVERIFY(fx->signIn());
    // Setups without an entry here, such as "" and "no session", fall back to Fault::None below.
    const QHash<QString, chatsim::Fault> faults{{QStringLiteral("hold"), chatsim::Fault::Hold},
                                                {QStringLiteral("500"), chatsim::Fault::Status500},
                                                {QStringLiteral("cut"), chatsim::Fault::MalformedJson}};
    for (const char *path : {"keep-online", "user/close"})
        fx->sim.setFault(QLatin1String(path), faults.value(setup, chatsim::Fault::None));

    for (const PostResult &posted :
         {QCoro::waitFor(fx->api->keepOnline()), QCoro::waitFor(fx->api->userClose(101))}) {
        // For "cut" the post itself is a success with status 200; parsing its body fails, and
        // read.failure() then carries MalformedAnswer with the same 200. For a post that failed
        // already, the decoder has to keep its kind and status.
        const Parsed<QJsonObject> read = decodeAnswer(posted, parseAnswerObject);
        const PostResult &result = read.ok() ? posted : read.failure();
        QCOMPARE(result.failure, kind);
        QCOMPARE(result.status, status);
        QCOMPARE(result.error.isEmpty(), kind == FailureKind::None);
        // The client judges no body: a 200 answer it got whole is a success until it is read.
        QCOMPARE(posted.ok(), kind == FailureKind::None || kind == FailureKind::MalformedAnswer);
    }
    fx->sim.releaseHeld();
}

using ApiCall = std::function<QCoro::Task<PostResult>(ChatApi &)>;
// Test columns store their values by meta type. The call takes the ChatApi as a parameter because
// fx does not exist yet when the rows are built.
Q_DECLARE_METATYPE(ApiCall)

void ChatClientTest::aDroppedPostIsSentOnce_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<ApiCall>("call");
    // The path names the row, selects the fault and is counted afterwards, so it must be the very
    // path that the call posts to.
    const auto row = [](const char *path, ApiCall call) {
        QTest::newRow(path) << QString::fromLatin1(path) << call;
    };
    row("operator/update", [](ChatApi &api) { return api.update(QStringLiteral("0")); });
    row("keep-online", [](ChatApi &api) { return api.keepOnline(); });
    row("keep-away", [](ChatApi &api) { return api.keepAway(); });
    row("operator-typing", [](ChatApi &api) { return api.operatorTyping(101, QStringLiteral("1")); });
    row("user/status", [](ChatApi &api) { return api.userStatus(101); });
    row("user/open", [](ChatApi &api) { return api.userOpen(102); });
    row("operator/message",
        [](ChatApi &api) { return api.operatorMessage(101, QStringLiteral("Добрый день")); });
    row("user/close", [](ChatApi &api) { return api.userClose(101); });
    row("ban", [](ChatApi &api) { return api.ban(101, QStringLiteral("1"), QStringLiteral("спам")); });
    row("saveusercomment.php",
        [](ChatApi &api) { return api.saveUserComment(101, QStringLiteral("Ира"), {}, {}, {}); });
    row("deletesite.php", [](ChatApi &api) { return api.deleteSite(12); });
    row("user/redirect", [](ChatApi &api) { return api.redirect(101, 5); });
    row("logout", [](ChatApi &api) { return api.logout(); });
    row("login", [](ChatApi &api) {
        return api.login(SimFixture::kLogin, SimFixture::kPassword, QStringLiteral("token"), false);
    });
}

// The network layer sends a post again by itself when the connection it reused closed before any
// answer. No post may be repeated (a close, a ban or a message acted on twice; an update asked for
// several times a tick): each reaches the server once and fails as a lost connection.
void ChatClientTest::aDroppedPostIsSentOnce() {
    QFETCH(QString, path);
    QFETCH(ApiCall, call);
    QVERIFY(fx->signIn());
    // Warm connections to both hosts: the case in which a client may silently send again.
    QVERIFY(QCoro::waitFor(fx->api->keepOnline()).ok());
    // Any answer will do, even a refusal: the post is there to open the connection.
    QVERIFY(QCoro::waitFor(fx->api->redirect(103, 3)).status != 0);
    // Without this the warm-up posts would count too, and the "keep-online" and "user/redirect"
    // rows would find 2 requests in place of 1.
    fx->sim.clearRequests();
    fx->sim.setFault(path, chatsim::Fault::Drop, 1);
    const PostResult result = QCoro::waitFor(call(*fx->api));
    QCOMPARE(result.failure, FailureKind::Transport);
    // The failure kind alone would not show a repeat that was dropped as well; the count would,
    // being 2.
    QCOMPARE(fx->sim.requestsTo(path).size(), 1);
}

QTEST_GUILESS_MAIN(ChatClientTest)
#include "chat_client_test.moc"
