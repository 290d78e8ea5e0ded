/*
 * Seeds the simulator with one visitor who asks for a chat and one who only browses, then steers
 * the console by counting the ends of its poll ticks. The constructor must fill the world before
 * start() signs in, opens the conversation and lets the page settle. A run then switches a trouble
 * on, acts, clears it, and calls settle() to bring in one more message before snapshot() is taken.
 * The waits keep the event loop running, so the console goes on polling meanwhile.
 */
#include "support/fault_rig.h"

#include "support/console_snapshot.h"
#include "windows/dialogs_column.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace velmora::test {

namespace {

const QDateTime kStart = QDateTime(QDate(2024, 5, 6), QTime(10, 0), Qt::UTC);
const QString kSecondQuestion = QStringLiteral("А доставка в субботу будет?");

// Untrusted is a setting of the server's certificate and not a fault of one path, so it maps to
// None here; setTrouble() deals with it before it gets this far.
chatsim::Fault simFault(Trouble trouble) {
    switch (trouble) {
    case Trouble::Status500:
        return chatsim::Fault::Status500;
    case Trouble::Delay:
        return chatsim::Fault::Delay;
    case Trouble::Drop:
        return chatsim::Fault::Drop;
    case Trouble::EmptyBody:
        return chatsim::Fault::EmptyBody;
    case Trouble::MalformedJson:
        return chatsim::Fault::MalformedJson;
    case Trouble::Untrusted:
        break;
    }
    return chatsim::Fault::None;
}

} // namespace

QString troubleName(Trouble trouble) {
    switch (trouble) {
    case Trouble::Status500:
        return QStringLiteral("status 500");
    case Trouble::Delay:
        return QStringLiteral("answer after the time-out");
    case Trouble::Drop:
        return QStringLiteral("dropped connection");
    case Trouble::EmptyBody:
        return QStringLiteral("empty body");
    case Trouble::MalformedJson:
        return QStringLiteral("malformed JSON");
    case Trouble::Untrusted:
        return QStringLiteral("untrusted certificate");
    }
    return {};
}

FaultRig::FaultRig() : ConsoleRig(kTimeoutMs) {
    sim.setDelayMs(kDelayMs);
    chatsim::World &world = sim.world();
    // A fixed clock gives the messages the same times in every run, which lets the snapshots of
    // two runs be compared.
    world.setNow(kStart);
    world.op(5)->jpgname = QStringLiteral("/files/avatar/5.jpg");

    chatsim::Visitor asking;
    asking.id = kConversation;
    asking.name = QStringLiteral("Ирина");
    asking.email = QStringLiteral("irina@mail.example");
    asking.ip = QStringLiteral("10.0.0.7");
    asking.urlsite = QStringLiteral("shop.example");
    asking.watch = QStringLiteral("https://shop.example/cart");
    asking.siteId = QStringLiteral("12");
    asking.dialogscnt = 1;
    world.addVisitor(asking);
    world.requestDialog(kConversation, QStringLiteral("Здравствуйте, <b>есть</b> ли размер M?"));

    chatsim::Visitor browsing;
    browsing.id = kVisitor;
    browsing.ip = QStringLiteral("10.0.0.9");
    browsing.urlsite = QStringLiteral("shop.example");
    browsing.watch = QStringLiteral("https://shop.example/");
    browsing.siteId = QStringLiteral("12");
    world.addVisitor(browsing);
    world.advance(1);

    // A short beat keeps the runs quick; the cycle's logic does not depend on its period.
    console->poll.setIntervalMs(150);
    QObject::connect(&console->poll, &PollCycle::tickFinished, [this] { ++ticks; });
}

bool FaultRig::start() {
    if (!signIn())
        return false;
    // The row appears only after a poll has brought the waiting conversation, and the click below
    // needs it.
    if (!QTest::qWaitFor([&] { return console->form4.dialogsColumn->row(kConversation) != nullptr; }, 10000))
        return false;
    console->form4.Panel14Click(kConversation);
    return waitTicks(2);
}

bool FaultRig::waitTicks(int count) {
    // The target is fixed before the wait: called at 5 ticks with a count of 2, it waits for 7. A
    // tick already under way at the call counts as the first, so only the second is sure to have
    // started afterwards.
    const int until = ticks + count;
    return QTest::qWaitFor([&] { return ticks >= until; }, 20000);
}

bool FaultRig::waitIdle() {
    return QTest::qWaitFor([&] { return !console->poll.isBusy(); }, 20000);
}

void FaultRig::setTrouble(const QString &path, Trouble trouble) {
    if (trouble == Trouble::Untrusted) {
        sim.setUntrustedCertificate(true);
        // Connections made before keep their handshake: let the next request make a new one. Done
        // between ticks, with nothing in flight.
        waitIdle();
        console->client.manager().clearConnectionCache();
        return;
    }
    sim.setFault(path, simFault(trouble), -1);
}

// Undoes both kinds of trouble whichever was set, and the faults of all paths at once.
void FaultRig::clearTrouble() {
    sim.clearFaults();
    sim.setUntrustedCertificate(false);
}

bool FaultRig::settle() {
    chatsim::World &world = sim.world();
    // The clock moves first, so the second question gets a later time than the first.
    world.advance(2);
    world.visitorWrites(kConversation, kSecondQuestion);
    // A tick that starts after the message was written brings it; the one after shows the status.
    return waitTicks(3);
}

QStringList FaultRig::shownBoxes() {
    QStringList texts;
    // Message boxes are windows of their own, so the top-level widgets are enough to search.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            texts << box->text();
    return texts;
}

void FaultRig::closeBoxes() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            box->close();
}

QStringList FaultRig::snapshot() {
    return consoleSnapshot(*console);
}

} // namespace velmora::test
