// The real console binary under a private X server against the simulator: real input through
// xdotool, what the screen shows through screenshots, what the server received through its log.
// Each function sets up the console and the world it starts from (a console left in a known state
// is taken as it is, any other is started afresh), so a failure leaves the others to run.
#include "x_display.h"

#include "sim/chat_sim.h"
#include "support/fake_notifications.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <qt6keychain/keychain.h>

#include <functional>

using namespace velmora::e2e;
using chatsim::RecordedRequest;

// Runs a set-up step that checks what it waits for; a failed step ends the test function.
#define STEP(statement)                                                                                      \
    do {                                                                                                     \
        statement;                                                                                           \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

namespace {

const QString kTitle = QStringLiteral("Velmora 1.43");
const QSize kScreen(1280, 1024);
const QSize kMainSize(1133, 631);
const QSize kSignInSize(1144, 641);
const QSize kNoticeSize(390, 160);
const QSize kCardSize(180, 458);
const QSize kPickerSize(160, 300);
constexpr int kStartTimeout = 90000; // WebEngine's first start on a loaded machine
constexpr int kTimeout = 30000;

const QString kLogin = QStringLiteral("olga@velmora.test");
const QString kPassword = QStringLiteral("s3cret pass!");
// Where the console remembers a sign-in: its settings (organisation and application) and the
// keychain entry (service and key).
const QString kVelmora = QStringLiteral("Velmora");
const QString kKeychainKey = QStringLiteral("password");

// Places inside the main window, from its layout: the left column is 200 wide under a 41 high
// header; its conversation rows (41 high, newest first) start at 322, with the "x" at their right
// edge. The visitors list's rows (34 high) start at 108. The chat page has its transcript left of
// a 174 wide details pane, the typing strip and the message box under it.
const QPoint kSignOut(70, 230);
QPoint dialogRow(int index) {
    return {100, 330 + 41 * index};
}
const QPoint kDialogClose(190, 342); // "x" of the top row
const QPoint kBelowDialogs(100, 600);
const QPoint kVisitorRow(300, 125);
const QPoint kFirstVisitorRight = kVisitorRow + QPoint(490, 0);
const QPoint kMemo(560, 530);
const QRect kMessageText(310, 492, 400, 20); // the message box's first line, right of an empty box's caret
const QPoint kTransfer(1030, 533);           // "Передать диалог"
const QPoint kLabel18TopLeft(994, 528);
const QPoint kBan(1012, 551); // "Блок"
const QRect kTranscript(280, 50, 580, 390);
const QRect kTypingStrip(280, 464, 580, 22);
const QPoint kDetailsPane(1100, 600);
// Places inside the pop-ups.
const QPoint kSignInEmail(560, 289);
const QPoint kSignInPassword(560, 317);
const QRect kSignInEmailBox(481, 278, 169, 22);
const QRect kSignInPasswordBox(481, 306, 169, 22);
const QPoint kSignInButton(573, 369);
const QPoint kNoticeIgnore(318, 131);
const QPoint kCardStart(83, 431);
QPoint pickerTile(int index) {
    return {78, 26 + 50 * index};
}

const QRgb kHeaderBlue = qRgb(0x4D, 0x64, 0x74);
const QRgb kNoticeGreen = qRgb(0x21, 0x8F, 0x61);
const QRgb kNoticeBar = qRgb(0x16, 0x6B, 0x48);
const QRgb kShownRow = qRgb(0xFF, 0xFF, 0xFF);
const QRgb kOtherRow = qRgb(0xEE, 0xEE, 0xEE);
const QRgb kPane = qRgb(0xE8, 0xE8, 0xE8);
const QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);

chatsim::Visitor visitor(int id, const QString &name) {
    chatsim::Visitor v;
    v.id = id;
    v.name = name;
    v.email = name.toLower() + QStringLiteral("@mail.test");
    v.urlsite = QStringLiteral("shop.test");
    v.watch = QStringLiteral("https://shop.test/sofas");
    v.siteId = QStringLiteral("21");
    return v;
}

} // namespace

class VelmoraEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void firstStartShowsSignInAndSignsIn();
    void arrivingVisitorRaisesNotice();
    void visitorCardStartsConversation();
    void messagesTravelBothWays();
    void switchingKeepsEachDraft();
    void notificationAnswerShowsConversation();
    void quickSendsArriveInPressOrder_data();
    void quickSendsArriveInPressOrder();
    void banTransferAndCloseNameTheirVisitor();
    void closeBoxEndsAfterLogout();
    void restartSignsInByItself();
    void signOutReturnsToSignIn();

private:
    // Set-up steps. Each checks what it waits for: call them through STEP.
    void startConsole();
    void stopConsole();
    void forgetSignIn(); // the settings and the keychain entry of the last sign-in
    void resetWorld();   // no visitors, no live conversations, no faults
    void waitForSignedIn();
    void signInThroughWindow();
    // Signed in, the main window shown, no conversations, no pop-ups, the visitors list known (and
    // empty), the request log empty.
    void readyMain();
    void waitForUpdates(int count); // the console asks for this many more updates
    int addVisitor(const QString &name);
    // A new visitor asks for a conversation; the console takes it and lists it on top. Its id.
    int conversationWith(const QString &name, const QString &firstMessage = {});

    std::optional<XWindowInfo> mainWindow() const { return x_.window(kMainSize, kTitle); }
    std::optional<XWindowInfo> signInWindow() const { return x_.window(kSignInSize, kTitle); }
    bool consoleRunning() const { return console_.state() != QProcess::NotRunning; }
    QPoint inMain(QPoint at) const { return mainOrigin_ + at; }
    QRgb mainPixel(QPoint at) const { return x_.pixel(inMain(at)); }
    QRect inMain(QRect area) const { return area.translated(mainOrigin_); }
    QImage mainGrab(QRect area) const { return x_.grab(inMain(area)); }
    int dialogRows() const;   // conversation rows in the left column
    int otherWindows() const; // mapped windows besides the main window and the notice
    int messageBoxInk() const { return pixelsOtherThan(mainGrab(kMessageText), kWhite); }
    // Clears the message box and types `text` into it.
    void typeDraft(const QString &text);
    QList<RecordedRequest> fieldsOf(const QString &path) const { return sim_.requestsTo(path); }

    XDisplay x_;
    chatsim::ChatSim sim_;
    velmora::test::FakeNotifications notifications_; // the desktop's notifications service
    QProcess console_;
    QPoint mainOrigin_;
    QString artifacts_;
    int nextVisitorId_ = 501;
    bool restart_ = false; // the last function failed: its console may be in any state
};

void VelmoraEndToEnd::initTestCase() {
    const QString error = x_.start(kScreen);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(sim_.start());
    QVERIFY(notifications_.registerOnBus());
    artifacts_ = QDir::currentPath();

    chatsim::World &world = sim_.world();
    world.addSite(QStringLiteral("21"), QStringLiteral("shop.test"), {QStringLiteral("Sales")});
    world.addOperator(1, QStringLiteral("Olga Operator"), QStringLiteral("В сети"), {},
                      {QStringLiteral("shop.test")});
    world.addOperator(2, QStringLiteral("Pavel Colleague"), QStringLiteral("В сети"), {},
                      {QStringLiteral("shop.test")});
    world.addOperator(3, QStringLiteral("Roman Away"), QStringLiteral("Отошёл"), {},
                      {QStringLiteral("shop.test")});
    world.addAccount(kLogin, kPassword, 1);
}

void VelmoraEndToEnd::cleanup() {
    if (QTest::currentTestFailed()) {
        restart_ = true;
        const QString file =
            QDir(artifacts_)
                .filePath(
                    QStringLiteral("e2e-%1.png").arg(QString::fromLatin1(QTest::currentTestFunction())));
        x_.screenshot().save(file);
        qWarning("screenshot saved to %s; the console's output is in %s", qPrintable(file),
                 qPrintable(QDir(artifacts_).filePath(QStringLiteral("e2e-console.log"))));
    }
}

void VelmoraEndToEnd::cleanupTestCase() {
    if (consoleRunning()) {
        console_.kill();
        console_.waitForFinished(10000);
    }
}

void VelmoraEndToEnd::startConsole() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x_.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--disable-gpu --no-sandbox"));
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    console_.setProcessEnvironment(environment);
    console_.setProcessChannelMode(QProcess::MergedChannels);
    console_.setStandardOutputFile(QDir(artifacts_).filePath(QStringLiteral("e2e-console.log")),
                                   QIODevice::Append);
    const QString binary = qEnvironmentVariable("VELMORA_BINARY", QStringLiteral(VELMORA_BINARY));
    console_.start(binary, {QStringLiteral("--api-host"), sim_.apiHost(), QStringLiteral("--console-host"),
                            sim_.consoleHost(), QStringLiteral("--web-host"), sim_.apiHost(),
                            QStringLiteral("--ca-file"), sim_.caFile()});
    QVERIFY2(console_.waitForStarted(10000), qPrintable(binary));
}

void VelmoraEndToEnd::stopConsole() {
    if (!consoleRunning())
        return;
    console_.terminate();
    if (!QTest::qWaitFor([this] { return !consoleRunning(); }, kTimeout))
        console_.kill();
    QTRY_VERIFY_WITH_TIMEOUT(!consoleRunning(), kTimeout);
}

void VelmoraEndToEnd::forgetSignIn() {
    QVERIFY(!consoleRunning());
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kVelmora, kVelmora);
    settings.clear();
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);

    QKeychain::DeletePasswordJob job(kVelmora);
    job.setAutoDelete(false);
    job.setKey(kKeychainKey);
    QSignalSpy finished(&job, &QKeychain::Job::finished);
    job.start();
    QVERIFY(finished.wait(kTimeout));
    QVERIFY2(job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound,
             qPrintable(job.errorString()));
}

void VelmoraEndToEnd::resetWorld() {
    sim_.clearFaults();
    sim_.clearOverrides();
    sim_.releaseHeld();
    chatsim::World &world = sim_.world();
    for (chatsim::Conversation &conversation : world.conversations)
        conversation.state = chatsim::DialogState::Closed;
    world.visitors.clear();
    world.setOperatorStatus(2, QStringLiteral("В сети"));
    world.setOperatorStatus(3, QStringLiteral("Отошёл"));
}

void VelmoraEndToEnd::waitForSignedIn() {
    // The main window shows first; the automatic sign-in then keeps it or shows the sign-in window.
    const auto decided = [this] {
        return !consoleRunning() || signInWindow() ||
               (mainWindow() && !fieldsOf(QStringLiteral("operator/update")).isEmpty());
    };
    QTRY_VERIFY_WITH_TIMEOUT(decided(), kStartTimeout);
    QVERIFY2(consoleRunning(), "the console ended while starting");
    if (signInWindow())
        STEP(signInThroughWindow());
    QTRY_VERIFY_WITH_TIMEOUT(mainWindow().has_value() && !signInWindow(), kTimeout);
    mainOrigin_ = mainWindow()->geometry.topLeft();
}

void VelmoraEndToEnd::signInThroughWindow() {
    const std::optional<XWindowInfo> window = signInWindow();
    QVERIFY(window);
    const QPoint at = window->geometry.topLeft();
    QTRY_COMPARE_WITH_TIMEOUT(x_.pixel(at + QPoint(20, 20)), kHeaderBlue & 0xFFFFFF, kTimeout);
    // Once active, the window puts the focus on its check box: typing goes in only after that.
    QTRY_VERIFY_WITH_TIMEOUT(x_.hasFocus(window->id), kTimeout);
    const QImage emptyEmail = x_.grab(kSignInEmailBox.translated(at));
    const QImage emptyPassword = x_.grab(kSignInPasswordBox.translated(at));

    QVERIFY(x_.click(at + kSignInEmail));
    QVERIFY(x_.type(kLogin));
    QVERIFY(x_.click(at + kSignInPassword));
    QVERIFY(x_.type(kPassword));
    // Both boxes show what was typed before the button is pressed (a blinking caret is fewer pixels).
    QTRY_VERIFY_WITH_TIMEOUT(changedPixels(emptyEmail, x_.grab(kSignInEmailBox.translated(at))) > 40,
                             kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(changedPixels(emptyPassword, x_.grab(kSignInPasswordBox.translated(at))) > 40,
                             kTimeout);
    QVERIFY(x_.click(at + kSignInButton));
    QTRY_VERIFY_WITH_TIMEOUT(mainWindow().has_value() && !signInWindow(), kTimeout);
}

void VelmoraEndToEnd::readyMain() {
    resetWorld();
    // A console that a failed function left, or one that shows anything but its main window and the
    // notice (a pop-up, a message, the sign-in window), starts afresh.
    if (restart_ || (consoleRunning() && (!mainWindow() || otherWindows() > 0)))
        STEP(stopConsole());
    restart_ = false;
    if (!consoleRunning()) {
        sim_.clearRequests();
        STEP(startConsole());
        STEP(waitForSignedIn());
    }
    mainOrigin_ = mainWindow()->geometry.topLeft();

    // An update asked for after the reset has been applied once the next one is asked for.
    STEP(waitForUpdates(2));
    for (int rows = dialogRows(); rows > 0; --rows) {
        QVERIFY(x_.click(inMain(kDialogClose)));
        QTRY_COMPARE_WITH_TIMEOUT(dialogRows(), rows - 1, kTimeout);
    }
    if (const std::optional<XWindowInfo> notice = x_.window(kNoticeSize)) {
        QVERIFY(x_.click(notice->geometry.topLeft() + kNoticeIgnore));
        QTRY_VERIFY_WITH_TIMEOUT(!x_.window(kNoticeSize), kTimeout);
    }
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kFirstVisitorRight), kWhite & 0xFFFFFF, kTimeout);
    QCOMPARE(otherWindows(), 0);
    sim_.clearRequests();
}

int VelmoraEndToEnd::otherWindows() const {
    int others = 0;
    for (const XWindowInfo &window : x_.windows()) {
        const bool main = window.geometry.size() == kMainSize && window.name == kTitle;
        others += !main && window.geometry.size() != kNoticeSize;
    }
    return others;
}

void VelmoraEndToEnd::waitForUpdates(int count) {
    const qsizetype start = fieldsOf(QStringLiteral("operator/update")).size();
    QTRY_VERIFY_WITH_TIMEOUT(fieldsOf(QStringLiteral("operator/update")).size() >= start + count, kTimeout);
}

int VelmoraEndToEnd::addVisitor(const QString &name) {
    const int id = nextVisitorId_++;
    sim_.world().addVisitor(visitor(id, name));
    return id;
}

int VelmoraEndToEnd::conversationWith(const QString &name, const QString &firstMessage) {
    const int rows = dialogRows();
    const int id = addVisitor(name);
    sim_.world().requestDialog(id, firstMessage);
    const auto opened = [&] {
        const QList<RecordedRequest> opens = fieldsOf(QStringLiteral("user/open"));
        return !opens.isEmpty() && opens.last().field(QStringLiteral("userid")) == QString::number(id);
    };
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(opened(), kTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(dialogRows(), rows + 1, kTimeout);
    }();
    return id;
}

int VelmoraEndToEnd::dialogRows() const {
    const QImage column = mainGrab(QRect(dialogRow(0).x(), 0, 1, kMainSize.height()));
    int rows = 0;
    for (; dialogRow(rows).y() < column.height(); ++rows) {
        const QRgb row = column.pixel(0, dialogRow(rows).y()) & 0xFFFFFF;
        if (row != (kShownRow & 0xFFFFFF) && row != (kOtherRow & 0xFFFFFF))
            break;
    }
    return rows;
}

void VelmoraEndToEnd::typeDraft(const QString &text) {
    QVERIFY(x_.click(inMain(kMemo)));
    QVERIFY(x_.key(QStringLiteral("ctrl+a")));
    QVERIFY(x_.key(QStringLiteral("BackSpace")));
    QVERIFY(x_.type(text));
}

void VelmoraEndToEnd::firstStartShowsSignInAndSignsIn() {
    // A machine the console has never run on: nothing remembered.
    STEP(stopConsole());
    STEP(forgetSignIn());
    resetWorld();
    sim_.clearRequests();
    restart_ = false;

    STEP(startConsole());
    QTRY_VERIFY_WITH_TIMEOUT(signInWindow().has_value(), kStartTimeout);
    QVERIFY(!mainWindow());
    QVERIFY(sim_.requests().isEmpty());
    STEP(signInThroughWindow());

    mainOrigin_ = mainWindow()->geometry.topLeft();
    QCOMPARE(mainWindow()->geometry.center(), QRect(QPoint(0, 0), kScreen).center());
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel({20, 20}), kHeaderBlue & 0xFFFFFF, kTimeout);

    QTRY_VERIFY_WITH_TIMEOUT(!fieldsOf(QStringLiteral("operator/update")).isEmpty(), kTimeout);
    QStringList order;
    for (const RecordedRequest &request : sim_.requests()) {
        if (order.isEmpty() || order.last() != request.path)
            order.append(request.path);
    }
    QCOMPARE(order.mid(0, 2),
             QStringList({QStringLiteral("/api-chat/get-csrf-token"), QStringLiteral("/api-chat/login")}));
    QVERIFY(order.contains(QStringLiteral("/api-chat/operator/update")));
    QCOMPARE(fieldsOf(QStringLiteral("login")).size(), 1);
    const RecordedRequest login = fieldsOf(QStringLiteral("login")).first();
    QCOMPARE(login.field(QStringLiteral("login")), kLogin);
    QCOMPARE(login.field(QStringLiteral("password")), kPassword);
    QTRY_VERIFY_WITH_TIMEOUT(fieldsOf(QStringLiteral("operator/update")).size() >= 2, kTimeout);
}

void VelmoraEndToEnd::arrivingVisitorRaisesNotice() {
    STEP(readyMain());
    QVERIFY(!x_.window(kNoticeSize));
    QCOMPARE(mainPixel(kFirstVisitorRight), kWhite & 0xFFFFFF); // the empty list is white
    addVisitor(QStringLiteral("Mila"));

    QTRY_VERIFY_WITH_TIMEOUT(x_.window(kNoticeSize).has_value(), kTimeout);
    const QRect notice = x_.window(kNoticeSize)->geometry;
    QCOMPARE(notice.topLeft(), QPoint(kScreen.width() - 405, kScreen.height() - 205));
    QTRY_COMPARE_WITH_TIMEOUT(x_.pixel(notice.topLeft() + QPoint(15, 60)), kNoticeGreen & 0xFFFFFF, kTimeout);
    const QImage shot = x_.screenshot();
    QCOMPARE(shot.pixel(notice.topLeft() + QPoint(190, 140)) & 0xFFFFFF, kNoticeBar & 0xFFFFFF);
    QVERIFY((shot.pixel(notice.topLeft()) & 0xFFFFFF) != (kNoticeGreen & 0xFFFFFF)); // a rounded corner
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kFirstVisitorRight), kOtherRow & 0xFFFFFF, kTimeout);

    QVERIFY(x_.click(notice.topLeft() + kNoticeIgnore));
    QTRY_VERIFY_WITH_TIMEOUT(!x_.window(kNoticeSize), kTimeout);
}

void VelmoraEndToEnd::visitorCardStartsConversation() {
    STEP(readyMain());
    const int mila = addVisitor(QStringLiteral("Mila"));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kFirstVisitorRight), kOtherRow & 0xFFFFFF, kTimeout);

    QVERIFY(x_.click(inMain(kVisitorRow)));
    QTRY_VERIFY_WITH_TIMEOUT(x_.window(kCardSize).has_value(), kTimeout);
    // Shown at the cursor (it is placed once shown: wait for the place before clicking into it).
    QTRY_COMPARE_WITH_TIMEOUT(x_.window(kCardSize)->geometry.topLeft(), inMain(kVisitorRow), kTimeout);
    const QRect card = x_.window(kCardSize)->geometry;

    QVERIFY(x_.click(card.topLeft() + kCardStart));
    QTRY_VERIFY_WITH_TIMEOUT(!fieldsOf(QStringLiteral("user/open")).isEmpty(), kTimeout);
    QCOMPARE(fieldsOf(QStringLiteral("user/open")).first().field(QStringLiteral("userid")),
             QString::number(mila));
    QTRY_VERIFY_WITH_TIMEOUT(!x_.window(kCardSize), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kShownRow & 0xFFFFFF, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kDetailsPane), kPane & 0xFFFFFF, kTimeout);
    QCOMPARE(dialogRows(), 1);
    QCOMPARE(fieldsOf(QStringLiteral("user/open")).size(), 1);
}

void VelmoraEndToEnd::messagesTravelBothWays() {
    STEP(readyMain());
    int mila = 0;
    STEP(mila = conversationWith(QStringLiteral("Mila"), QStringLiteral("Hi")));
    QVERIFY(x_.click(inMain(dialogRow(0))));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kShownRow & 0xFFFFFF, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kDetailsPane), kPane & 0xFFFFFF, kTimeout);
    // The visitor's greeting is in the transcript before it is compared.
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOtherThan(mainGrab(kTranscript), kWhite) > 50, kTimeout);

    const QString text = QStringLiteral("Hello <b>Mila</b> & 42 = \\ ok");
    const QImage before = mainGrab(kTranscript);
    typeDraft(text);
    QVERIFY(x_.key(QStringLiteral("ctrl+Return")));
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("operator/message")).size(), 1, kTimeout);
    const RecordedRequest sent = fieldsOf(QStringLiteral("operator/message")).first();
    QCOMPARE(sent.field(QStringLiteral("userid")), QString::number(mila));
    QCOMPARE(sent.field(QStringLiteral("msg")), text + QStringLiteral("\n\r"));
    QTRY_VERIFY_WITH_TIMEOUT(changedPixels(before, mainGrab(kTranscript)) > 200, kTimeout);

    QCOMPARE(pixelsOtherThan(mainGrab(kTypingStrip), kWhite), 0);
    sim_.world().setVisitorTyping(mila, true);
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOtherThan(mainGrab(kTypingStrip), kWhite) > 50, kTimeout);

    const QImage withOwnMessage = mainGrab(kTranscript);
    sim_.world().visitorWrites(mila, QStringLiteral("Is it available in grey?"));
    sim_.world().setVisitorTyping(mila, false);
    QTRY_VERIFY_WITH_TIMEOUT(changedPixels(withOwnMessage, mainGrab(kTranscript)) > 200, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(pixelsOtherThan(mainGrab(kTypingStrip), kWhite), 0, kTimeout);
}

void VelmoraEndToEnd::switchingKeepsEachDraft() {
    STEP(readyMain());
    int mila = 0;
    STEP(mila = conversationWith(QStringLiteral("Mila")));
    QVERIFY(x_.click(inMain(dialogRow(0))));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kShownRow & 0xFFFFFF, kTimeout);

    // A second visitor asks for a conversation; the console takes it and lists it on top.
    int nika = 0;
    STEP(nika = conversationWith(QStringLiteral("Nika"), QStringLiteral("Hi there")));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(1)), kShownRow & 0xFFFFFF, kTimeout);
    QCOMPARE(mainPixel(dialogRow(0)), kOtherRow & 0xFFFFFF);

    typeDraft(QStringLiteral("draft for Mila"));
    QVERIFY(x_.click(inMain(dialogRow(0))));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kShownRow & 0xFFFFFF, kTimeout);
    typeDraft(QStringLiteral("draft for Nika"));
    QVERIFY(x_.click(inMain(dialogRow(1))));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(1)), kShownRow & 0xFFFFFF, kTimeout);

    // Each conversation sends the draft it kept.
    const struct {
        int row;
        int userid;
        QString msg;
    } sends[] = {{1, mila, QStringLiteral("draft for Mila\n\r")},
                 {0, nika, QStringLiteral("draft for Nika\n\r")}};
    int count = 0;
    for (const auto &send : sends) {
        QVERIFY(x_.click(inMain(dialogRow(send.row))));
        QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(send.row)), kShownRow & 0xFFFFFF, kTimeout);
        QVERIFY(x_.click(inMain(kMemo)));
        QVERIFY(x_.key(QStringLiteral("ctrl+Return")));
        QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("operator/message")).size(), count + 1, kTimeout);
        ++count;
        const RecordedRequest sent = fieldsOf(QStringLiteral("operator/message")).last();
        QCOMPARE(sent.field(QStringLiteral("userid")), QString::number(send.userid));
        QCOMPARE(sent.field(QStringLiteral("msg")), send.msg);
    }
}

void VelmoraEndToEnd::notificationAnswerShowsConversation() {
    STEP(readyMain());
    // Minimised: nobody looks at the window, and no window manager will bring it back.
    const std::optional<XWindowInfo> main = mainWindow();
    QVERIFY(main);
    x_.iconify(main->id);
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindow(), kTimeout);

    const qsizetype before = notifications_.notifications.size();
    const int mila = addVisitor(QStringLiteral("Mila"));
    sim_.world().requestDialog(mila, QStringLiteral("Do you deliver <b>today</b>?\nTo Tver"));
    QTRY_VERIFY_WITH_TIMEOUT(notifications_.notifications.size() > before, kTimeout);
    const velmora::test::FakeNotifications::Notification posted = notifications_.notifications.constLast();
    QCOMPARE(posted.summary, QStringLiteral("Mila — shop.test"));
    QCOMPARE(posted.body, QStringLiteral("Do you deliver today?"));
    QVERIFY(posted.actions.contains(QStringLiteral("reply")));

    notifications_.invokeAction(posted.id, QStringLiteral("reply"));
    QTRY_VERIFY_WITH_TIMEOUT(mainWindow().has_value(), kTimeout);
    mainOrigin_ = mainWindow()->geometry.topLeft();
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel({20, 20}), kHeaderBlue & 0xFFFFFF, kTimeout);
    // The conversation is the shown one: its row white on top, its details pane beside the transcript.
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kShownRow & 0xFFFFFF, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kDetailsPane), kPane & 0xFFFFFF, kTimeout);
    QCOMPARE(dialogRows(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(notifications_.closeRequests.contains(posted.id), kTimeout);
}

void VelmoraEndToEnd::quickSendsArriveInPressOrder_data() {
    QTest::addColumn<bool>("switching");
    QTest::newRow("in one conversation") << false;
    QTest::newRow("switching between the presses") << true;
}

void VelmoraEndToEnd::quickSendsArriveInPressOrder() {
    QFETCH(bool, switching);
    STEP(readyMain());
    int anna = 0, boris = 0;
    STEP(anna = conversationWith(QStringLiteral("Anna")));
    STEP(boris = conversationWith(QStringLiteral("Boris"))); // on top of Anna
    const QString first = QStringLiteral("first, to Anna");
    const QString second = switching ? QStringLiteral("second, to Boris") : QStringLiteral("second");
    if (switching) { // Boris's draft waits in his conversation
        QVERIFY(x_.click(inMain(dialogRow(0))));
        QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kShownRow & 0xFFFFFF, kTimeout);
        typeDraft(second);
    }
    QVERIFY(x_.click(inMain(dialogRow(1))));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(1)), kShownRow & 0xFFFFFF, kTimeout);
    typeDraft(first);
    QTRY_VERIFY_WITH_TIMEOUT(messageBoxInk() > 0, kTimeout);

    // The first post gets no answer until released: the second press comes while it is posting.
    sim_.setFault(QStringLiteral("operator/message"), chatsim::Fault::Hold);
    QVERIFY(x_.key(QStringLiteral("ctrl+Return")));
    QTRY_COMPARE_WITH_TIMEOUT(sim_.heldCount(), 1, kTimeout);
    if (switching) {
        QVERIFY(x_.click(inMain(dialogRow(0))));
        QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kShownRow & 0xFFFFFF, kTimeout);
        QVERIFY(x_.click(inMain(kMemo)));
    } else {
        typeDraft(second);
    }
    QTRY_VERIFY_WITH_TIMEOUT(messageBoxInk() > 0, kTimeout);
    QVERIFY(x_.key(QStringLiteral("ctrl+Return")));
    QTRY_COMPARE_WITH_TIMEOUT(messageBoxInk(), 0, kTimeout); // the press was taken
    sim_.clearFaults();
    sim_.releaseHeld();

    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("operator/message")).size(), 2, kTimeout);
    const QList<RecordedRequest> sent = fieldsOf(QStringLiteral("operator/message"));
    QCOMPARE(sent.at(0).field(QStringLiteral("userid")), QString::number(anna));
    QCOMPARE(sent.at(0).field(QStringLiteral("msg")), first + QStringLiteral("\n\r"));
    QCOMPARE(sent.at(1).field(QStringLiteral("userid")), QString::number(switching ? boris : anna));
    QCOMPARE(sent.at(1).field(QStringLiteral("msg")), second + QStringLiteral("\n\r"));
    // Each once: the console polls on and posts no message again.
    STEP(waitForUpdates(2));
    QCOMPARE(fieldsOf(QStringLiteral("operator/message")).size(), 2);
}

void VelmoraEndToEnd::banTransferAndCloseNameTheirVisitor() {
    STEP(readyMain());
    int mila = 0, nika = 0;
    STEP(mila = conversationWith(QStringLiteral("Mila")));
    STEP(nika = conversationWith(QStringLiteral("Nika")));

    // Nika (top row) is shown: ban her. The visitors page replaces the chat page; Mila moves up.
    QVERIFY(x_.click(inMain(dialogRow(0))));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kShownRow & 0xFFFFFF, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kDetailsPane), kPane & 0xFFFFFF, kTimeout);
    QVERIFY(x_.click(inMain(kBan)));
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("ban")).size(), 1, kTimeout);
    const RecordedRequest ban = fieldsOf(QStringLiteral("ban")).first();
    QCOMPARE(ban.fieldNames(), QStringList({QStringLiteral("csrf_token"), QStringLiteral("address"),
                                            QStringLiteral("days"), QStringLiteral("comment")}));
    QCOMPARE(ban.field(QStringLiteral("address")), QString::number(nika));
    QCOMPARE(ban.field(QStringLiteral("days")), QStringLiteral("3"));
    QCOMPARE(ban.field(QStringLiteral("comment")), QStringLiteral("Не желательный пользователь"));
    QTRY_VERIFY_WITH_TIMEOUT(mainPixel(kDetailsPane) != (kPane & 0xFFFFFF), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(1)), mainPixel(kBelowDialogs), kTimeout); // one row left

    // Hand Mila to the colleague: the picker opens above "Передать диалог" and lists who is online.
    QVERIFY(x_.click(inMain(dialogRow(0))));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kDetailsPane), kPane & 0xFFFFFF, kTimeout);
    QVERIFY(x_.click(inMain(kTransfer)));
    QTRY_VERIFY_WITH_TIMEOUT(x_.window(kPickerSize).has_value(), kTimeout);
    // It is placed once shown: wait for the place before clicking into it.
    const QPoint pickerPlace(inMain(kLabel18TopLeft).x() - 22,
                             inMain(kLabel18TopLeft).y() - kPickerSize.height());
    QTRY_COMPARE_WITH_TIMEOUT(x_.window(kPickerSize)->geometry.topLeft(), pickerPlace, kTimeout);
    const QRect picker = x_.window(kPickerSize)->geometry;
    QCOMPARE(picker.left(), inMain(kLabel18TopLeft).x() - 22);
    QCOMPARE(picker.bottom() + 1, inMain(kLabel18TopLeft).y());
    QVERIFY(x_.click(picker.topLeft() + pickerTile(1)));
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("user/redirect")).size(), 1, kTimeout);
    const RecordedRequest redirect = fieldsOf(QStringLiteral("user/redirect")).first();
    QCOMPARE(redirect.host, QUrl(sim_.consoleHost()).host());
    QCOMPARE(redirect.field(QStringLiteral("userid")), QString::number(mila));
    QCOMPARE(redirect.field(QStringLiteral("opid")), QStringLiteral("2"));
    QTRY_VERIFY_WITH_TIMEOUT(!x_.window(kPickerSize), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), mainPixel(kBelowDialogs), kTimeout); // no row left

    // A third visitor's conversation arrives and is closed with its "x".
    int oleg = 0;
    STEP(oleg = conversationWith(QStringLiteral("Oleg"), QStringLiteral("Need help")));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kOtherRow & 0xFFFFFF, kTimeout);
    QVERIFY(x_.click(inMain(kDialogClose)));
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("user/close")).size(), 1, kTimeout);
    QCOMPARE(fieldsOf(QStringLiteral("user/close")).first().field(QStringLiteral("userid")),
             QString::number(oleg));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), mainPixel(kBelowDialogs), kTimeout);
}

void VelmoraEndToEnd::closeBoxEndsAfterLogout() {
    STEP(readyMain());
    int logoutsAtExit = -1;
    const auto connection = connect(&console_, &QProcess::finished, this,
                                    [&] { logoutsAtExit = int(fieldsOf(QStringLiteral("logout")).size()); });
    QVERIFY(mainWindow());
    x_.requestClose(mainWindow()->id);
    QTRY_VERIFY_WITH_TIMEOUT(!consoleRunning(), kTimeout);
    disconnect(connection);
    QCOMPARE(console_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console_.exitCode(), 0);
    QCOMPARE(logoutsAtExit, 1);
}

void VelmoraEndToEnd::restartSignsInByItself() {
    // A console signed in with its sign-in remembered, then closed.
    STEP(readyMain());
    x_.requestClose(mainWindow()->id);
    QTRY_VERIFY_WITH_TIMEOUT(!consoleRunning(), kTimeout);
    QCOMPARE(console_.exitCode(), 0);

    sim_.clearRequests();
    STEP(startConsole());
    bool signInSeen = false;
    const std::function<bool()> signedIn = [&] {
        signInSeen = signInSeen || signInWindow().has_value();
        return mainWindow().has_value() && !fieldsOf(QStringLiteral("operator/update")).isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(signedIn(), kStartTimeout);
    QVERIFY(!signInSeen);
    mainOrigin_ = mainWindow()->geometry.topLeft();
    QCOMPARE(fieldsOf(QStringLiteral("login")).size(), 1);
    const RecordedRequest login = fieldsOf(QStringLiteral("login")).first();
    QCOMPARE(login.field(QStringLiteral("login")), kLogin);
    QCOMPARE(login.field(QStringLiteral("password")), kPassword);
}

void VelmoraEndToEnd::signOutReturnsToSignIn() {
    STEP(readyMain());
    QVERIFY(x_.click(inMain(kSignOut)));
    QTRY_VERIFY_WITH_TIMEOUT(signInWindow().has_value() && !mainWindow(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("logout")).size(), 1, kTimeout);

    // The sign-in window's close box ends the program.
    QVERIFY(signInWindow());
    x_.requestClose(signInWindow()->id);
    QTRY_VERIFY_WITH_TIMEOUT(!consoleRunning(), kTimeout);
    QCOMPARE(console_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console_.exitCode(), 0);
}

QTEST_MAIN(VelmoraEndToEnd)
#include "velmora_e2e_test.moc"
