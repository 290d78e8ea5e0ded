/*
 * Drives the request slots against the simulator to pin down what a slot holds after an answer,
 * after a failure and while it is busy. A post marks its slot as not done until the answer or the
 * failure arrives, and further posts on that slot wait their turn. The answer is decoded to text
 * once, and both the returned body and ResponseText() reflect that decoding.
 */
#include "service/sim_fixture.h"

using namespace velmora;
using velmora::test::SimFixture;

Q_DECLARE_METATYPE(chatsim::Fault)

class RequestSlotTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row too, so faults and overrides set on one simulator never reach the
    // next row.
    void init() { fx = std::make_unique<SimFixture>(); }
    void cleanup() { fx.reset(); }

    void failureLeavesAnEmptyAnswer_data();
    void failureLeavesAnEmptyAnswer();
    void busySlotQueuesPostsInCallOrder();
    void answerIsText_data();
    void answerIsText();

private:
    std::unique_ptr<SimFixture> fx;
};

void RequestSlotTest::failureLeavesAnEmptyAnswer_data() {
    QTest::addColumn<chatsim::Fault>("fault");
    QTest::newRow("status 500") << chatsim::Fault::Status500;
    QTest::newRow("dropped connection") << chatsim::Fault::Drop;
    QTest::newRow("answer later than the time-out") << chatsim::Fault::Delay;
}

void RequestSlotTest::failureLeavesAnEmptyAnswer() {
    QFETCH(chatsim::Fault, fault);
    ServerConfig config = fx->config();
    config.transferTimeoutMs = 500;
    fx->rebuild(config);
    // This sets only the length of a delay fault. The sign-in below is not slowed by it, or it
    // would run into the 500 ms time-out.
    fx->sim.setDelayMs(5000);
    QVERIFY(fx->signIn());
    // Taken after rebuild(), which destroys the earlier slots and would leave this reference
    // dangling.
    RequestSlot &slot = *fx->mainSlot;

    // An earlier success must not survive the failure.
    QVERIFY(!QCoro::waitFor(fx->api->keepOnline()).body.isEmpty());
    QVERIFY(!slot.ResponseText().isEmpty());

    fx->sim.setFault(QStringLiteral("keep-online"), fault);
    auto post = fx->api->keepOnline();
    // The post has begun before anything waits for it, so the slot is already busy here.
    QVERIFY(!slot.RequestDone);
    QCOMPARE(QCoro::waitFor(post).body, QByteArray());
    QVERIFY(slot.RequestDone);
    QCOMPARE(slot.ResponseText(), QString());
    QCOMPARE(slot.RequestUrl, fx->sim.apiHost() + QStringLiteral("/api-chat/keep-online"));
}

void RequestSlotTest::busySlotQueuesPostsInCallOrder() {
    QVERIFY(fx->signIn());
    fx->sim.clearRequests();
    // The first opening is held by the server so the others find the slot busy.
    fx->sim.setDelayMs(300);
    fx->sim.setFault(QStringLiteral("user/open"), chatsim::Fault::Delay, 1);

    QList<qint32> finished;
    QList<int> finishedBeforeArrival; // for each request the server saw: openings finished by then
    connect(&fx->sim, &chatsim::ChatSim::requestReceived, this,
            [&](const chatsim::RecordedRequest &) { finishedBeforeArrival.append(finished.size()); });
    // The captures live in the lambda object and not in the coroutine, so `open` must outlive the
    // three tasks; the id is a parameter and is copied into each.
    auto open = [&](qint32 id) -> QCoro::Task<PostResult> {
        PostResult answer = co_await fx->api->userOpen(id);
        finished.append(id);
        co_return answer;
    };
    auto first = open(101);
    auto second = open(102);
    auto third = open(103);
    QVERIFY(!fx->secondSlot->RequestDone);

    for (auto *task : {&first, &second, &third})
        QVERIFY(!parseAnswerObject(QCoro::waitFor(*task).body).isEmpty());
    QCOMPARE(finished, (QList<qint32>{101, 102, 103}));
    // Two posts overlapping would show as a repeated count, such as 0, 0, 1.
    QCOMPARE(finishedBeforeArrival, (QList<int>{0, 1, 2})); // never two posts at once on the slot
    QStringList ids;
    for (const chatsim::RecordedRequest &request : fx->sim.requestsTo(QStringLiteral("user/open")))
        ids.append(request.field(QStringLiteral("userid")));
    QCOMPARE(ids, (QStringList{"101", "102", "103"}));
    QVERIFY(fx->secondSlot->RequestDone);
    QVERIFY(fx->mainSlot->RequestDone); // the other slot was never involved
}

void RequestSlotTest::answerIsText_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("read");
    QTest::newRow("UTF-8, kept as it came")
        << QByteArray("{\"a\":\"Привет \xEF\xBF\xBE\"}") << QByteArray("{\"a\":\"Привет \xEF\xBF\xBE\"}");
    // The length is given because a plain C string would end at the NUL.
    QTest::newRow("a NUL inside") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
    // FF, C0 and AF are each invalid here, so three bytes become three replacement characters.
    QTest::newRow("not UTF-8") << QByteArray("a\xFF\xC0\xAF b")
                               << QByteArray("a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD b");
    QTest::newRow("an encoded surrogate")
        << QByteArray("\xED\xA0\x80") << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{}") << QByteArray("{}");
}

void RequestSlotTest::answerIsText() {
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, read);
    QVERIFY(fx->signIn());
    fx->sim.setAnswerOverride(QStringLiteral("keep-online"), sent);
    QCOMPARE(QCoro::waitFor(fx->api->keepOnline()).body, read);
    QCOMPARE(fx->mainSlot->ResponseText(), QString::fromUtf8(read));
}

QTEST_GUILESS_MAIN(RequestSlotTest)
#include "request_slot_test.moc"
