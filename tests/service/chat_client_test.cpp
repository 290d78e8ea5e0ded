#include "service/sim_fixture.h"

#include <QTcpServer>

using namespace velmora;
using velmora::test::SimFixture;

class ChatClientTest : public QObject {
    Q_OBJECT
private slots:
    void init() { fx = std::make_unique<SimFixture>(); }
    void cleanup() { fx.reset(); }

    void connectionFailure_data();
    void connectionFailure();
    void errorStatusGivesNoBody();
    void answerHeadersInOrder();
    void plainHttpIsNeverSent();

private:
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
        config.apiHost = QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort());
    }
    fx->rebuild(config);

    const HttpResult token = QCoro::waitFor(fx->api->getCsrfToken());
    QVERIFY(!token.ok);
    QCOMPARE(token.status, 0);
    QVERIFY(token.body.isEmpty());
    QVERIFY(!token.error.isEmpty());

    QCOMPARE(QCoro::waitFor(fx->api->keepOnline()), QString());
    QVERIFY(fx->mainSlot->RequestDone);
    // Nothing got through to the server's handlers.
    QCOMPARE(fx->sim.requests().size(), 0);
}

void ChatClientTest::errorStatusGivesNoBody() {
    QVERIFY(fx->signIn());
    fx->sim.setFault(QStringLiteral("user/close"), chatsim::Fault::Status500);
    const HttpResult result = QCoro::waitFor(fx->api->userClose(101));
    QVERIFY(!result.ok);
    QCOMPARE(result.status, 500);
    QVERIFY(result.body.isEmpty());
    QVERIFY(!result.error.isEmpty());
}

void ChatClientTest::answerHeadersInOrder() {
    const HttpResult token = QCoro::waitFor(fx->api->getCsrfToken());
    QVERIFY(token.ok);
    QCOMPARE(token.status, 200);
    const QStringList lines = token.rawHeaders.split(u'\n');
    QVERIFY(lines.size() > 1);
    for (const QString &line : lines)
        QVERIFY2(line.contains(QStringLiteral(": ")), qPrintable(line));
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

    const HttpResult token = QCoro::waitFor(fx->api->getCsrfToken());
    QVERIFY(!token.ok);
    QVERIFY2(token.error.startsWith(QStringLiteral("not an https address")), qPrintable(token.error));
    QVERIFY(!QCoro::waitFor(fx->api->userClose(101)).ok);
    QCOMPARE(QCoro::waitFor(fx->api->keepOnline()), QString());
    QVERIFY(!QCoro::waitFor(fx->client->postOnce(QUrl(http + "/api-chat/operator/message"), {}, {})).ok);
    QVERIFY(!QCoro::waitFor(fx->api->download(QUrl(http + "/files/avatar/3.jpg"), 1 << 20)).ok);
    QCoreApplication::processEvents();
    QVERIFY(!listener.hasPendingConnections());
}

QTEST_GUILESS_MAIN(ChatClientTest)
#include "chat_client_test.moc"
