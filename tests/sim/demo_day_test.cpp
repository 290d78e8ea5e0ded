// The scripted working day played on a world with a fixed seed, the test acting as the operator.
#include "sim/demo_day.h"

#include <QtTest>

using namespace chatsim;

class DemoDayTest : public QObject {
    Q_OBJECT
private slots:
    void playsABoundedDay();
};

void DemoDayTest::playsABoundedDay() {
    World world;
    fillDefaultWorld(world);
    // The handlers below read and change this same world, so the day and the operator act on one
    // shared state.
    DemoDay day(world, 7);
    day.setInterval(1);

    int arrived = 0, requested = 0, maxVisitors = 0, answers = 0;
    QList<int> left, leftInOpen;
    connect(&day, &DemoDay::visitorArrived, this, [&] { ++arrived; });
    connect(&day, &DemoDay::dialogRequested, this, [&] { ++requested; });
    // The conversation is looked up while the signal is being handled. A visitor without one is
    // accepted; an id goes into leftInOpen only when its dialog is still Open.
    connect(&day, &DemoDay::visitorLeft, this, [&](int id) {
        left.append(id);
        const Conversation *c = world.conversation(id);
        if (c && c->state == DialogState::Open)
            leftInOpen.append(id);
    });
    // The operator takes every request and greets; once the visitor has answered, closes the conversation.
    connect(&day, &DemoDay::stepped, this, [&] {
        // The peak is sampled once a step, before the operator acts on it.
        maxVisitors = std::max(maxVisitors, int(world.visitors.size()));
        for (const Visitor &v : world.visitors) {
            const Conversation *c = world.conversation(v.id);
            if (!c)
                continue;
            // Opening and greeting happen in one step. The closing branch needs a later step, when
            // the last message carries toop "1".
            if (c->state == DialogState::Requested) {
                world.openDialog(v.id, 3);
                world.operatorWrites(v.id, QStringLiteral("Здравствуйте! Чем могу помочь?"));
            } else if (c->messages.last().toop == QLatin1String("1")) {
                ++answers;
                world.closeDialog(v.id);
            }
        }
        // Stopping inside the handler holds the count at exactly 600. The wait below polls for
        // equality, so a day that ran on could pass 600 between two polls and time out.
        if (day.steps() == 600)
            day.stop();
    });
    day.start();
    QTRY_COMPARE_WITH_TIMEOUT(day.steps(), 600, 60000);

    QVERIFY(arrived > 5);
    QVERIFY(left.size() > 5);
    QVERIFY(requested > 2);
    QVERIFY(answers > 2);
    QVERIFY(maxVisitors <= DemoDay::kMaxVisitors);
    QVERIFY2(leftInOpen.isEmpty(), "a visitor left an open conversation");
}

QTEST_GUILESS_MAIN(DemoDayTest)
#include "demo_day_test.moc"
