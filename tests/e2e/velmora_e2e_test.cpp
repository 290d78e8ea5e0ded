// The real console binary under a private X server against the simulator: real input through
// xdotool, what the screen shows through screenshots, what the server received through its log.
// The functions run in order as one operator's working session; the console is started twice.
#include "x_display.h"

#include "sim/chat_sim.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace velmora::e2e;
using chatsim::RecordedRequest;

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

// Places inside the main window, from its layout: the left column is 200 wide under a 41 high
// header; its conversation rows (41 high, newest first) start at 322, with the "x" at their right
// edge. The visitors list's rows (34 high) start at 108. The chat page has its transcript left of
// a 174 wide details pane, the typing strip and the message box under it.
const QPoint kSignOut(70, 230);
QPoint dialogRow(int index) {
    return {100, 330 + 41 * index};
}
const QPoint kDialogClose(190, 342); // "x" of the top row
const QPoint kVisitorRow(300, 125);
const QPoint kMemo(560, 530);
const QPoint kTransfer(1030, 533); // "Передать диалог"
const QPoint kLabel18TopLeft(994, 528);
const QPoint kBan(1012, 551); // "Блок"
const QRect kTranscript(280, 50, 580, 390);
const QRect kTypingStrip(280, 464, 580, 22);
const QPoint kDetailsPane(1100, 600);
// Places inside the pop-ups.
const QPoint kSignInEmail(560, 289);
const QPoint kSignInPassword(560, 317);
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
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstStartShowsSignInAndSignsIn();
    void arrivingVisitorRaisesNotice();
    void visitorCardStartsConversation();
    void messagesTravelBothWays();
    void switchingKeepsEachDraft();
    void banTransferAndCloseNameTheirVisitor();
    void closeBoxEndsAfterLogout();
    void restartSignsInByItself();
    void signOutReturnsToSignIn();

private:
    void startConsole();
    std::optional<XWindowInfo> mainWindow() const { return x_.window(kMainSize, kTitle); }
    std::optional<XWindowInfo> signInWindow() const { return x_.window(kSignInSize, kTitle); }
    QPoint inMain(QPoint at) const { return mainOrigin_ + at; }
    QRgb mainPixel(QPoint at) const { return x_.screenshot().pixel(inMain(at)) & 0xFFFFFF; }
    QRect inMain(QRect area) const { return area.translated(mainOrigin_); }
    // Clears the message box and types `text` into it.
    void typeDraft(const QString &text);
    QList<RecordedRequest> fieldsOf(const QString &path) const { return sim_.requestsTo(path); }

    XDisplay x_;
    chatsim::ChatSim sim_;
    QProcess console_;
    QPoint mainOrigin_;
    QString artifacts_;
    bool failed_ = false; // each step builds on the ones before it
};

void VelmoraEndToEnd::initTestCase() {
    const QString error = x_.start(kScreen);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(sim_.start());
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

void VelmoraEndToEnd::init() {
    if (failed_)
        QSKIP("an earlier step failed");
}

void VelmoraEndToEnd::cleanup() {
    if (QTest::currentTestFailed()) {
        failed_ = true;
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
    if (console_.state() != QProcess::NotRunning) {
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

void VelmoraEndToEnd::typeDraft(const QString &text) {
    QVERIFY(x_.click(inMain(kMemo)));
    QVERIFY(x_.key(QStringLiteral("ctrl+a")));
    QVERIFY(x_.key(QStringLiteral("BackSpace")));
    QVERIFY(x_.type(text));
}

void VelmoraEndToEnd::firstStartShowsSignInAndSignsIn() {
    startConsole();
    QTRY_VERIFY_WITH_TIMEOUT(signInWindow().has_value(), kStartTimeout);
    QVERIFY(!mainWindow());
    QVERIFY(sim_.requests().isEmpty());
    const QPoint signIn = signInWindow()->geometry.topLeft();
    QTRY_COMPARE_WITH_TIMEOUT(x_.screenshot().pixel(signIn + QPoint(20, 20)) & 0xFFFFFF,
                              kHeaderBlue & 0xFFFFFF, kTimeout);

    QVERIFY(x_.click(signIn + kSignInEmail));
    QVERIFY(x_.type(kLogin));
    QVERIFY(x_.click(signIn + kSignInPassword));
    QVERIFY(x_.type(kPassword));
    QVERIFY(x_.click(signIn + kSignInButton));

    QTRY_VERIFY_WITH_TIMEOUT(mainWindow().has_value() && !signInWindow(), kTimeout);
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
    const RecordedRequest login = fieldsOf(QStringLiteral("login")).first();
    QCOMPARE(login.field(QStringLiteral("login")), kLogin);
    QCOMPARE(login.field(QStringLiteral("password")), kPassword);
    QTRY_VERIFY_WITH_TIMEOUT(fieldsOf(QStringLiteral("operator/update")).size() >= 2, kTimeout);
}

void VelmoraEndToEnd::arrivingVisitorRaisesNotice() {
    QVERIFY(!x_.window(kNoticeSize));
    QCOMPARE(mainPixel(kVisitorRow + QPoint(490, 0)), kShownRow & 0xFFFFFF); // the empty list is white
    sim_.world().addVisitor(visitor(501, QStringLiteral("Mila")));

    QTRY_VERIFY_WITH_TIMEOUT(x_.window(kNoticeSize).has_value(), kTimeout);
    const QRect notice = x_.window(kNoticeSize)->geometry;
    QCOMPARE(notice.topLeft(), QPoint(kScreen.width() - 405, kScreen.height() - 205));
    QTRY_COMPARE_WITH_TIMEOUT(x_.screenshot().pixel(notice.topLeft() + QPoint(15, 60)) & 0xFFFFFF,
                              kNoticeGreen & 0xFFFFFF, kTimeout);
    const QImage shot = x_.screenshot();
    QCOMPARE(shot.pixel(notice.topLeft() + QPoint(190, 140)) & 0xFFFFFF, kNoticeBar & 0xFFFFFF);
    QVERIFY((shot.pixel(notice.topLeft()) & 0xFFFFFF) != (kNoticeGreen & 0xFFFFFF)); // a rounded corner
    QCOMPARE(shot.pixel(inMain(kVisitorRow + QPoint(490, 0))) & 0xFFFFFF, kOtherRow & 0xFFFFFF);

    QVERIFY(x_.click(notice.topLeft() + kNoticeIgnore));
    QTRY_VERIFY_WITH_TIMEOUT(!x_.window(kNoticeSize), kTimeout);
}

void VelmoraEndToEnd::visitorCardStartsConversation() {
    QVERIFY(x_.click(inMain(kVisitorRow)));
    QTRY_VERIFY_WITH_TIMEOUT(x_.window(kCardSize).has_value(), kTimeout);
    const QRect card = x_.window(kCardSize)->geometry;
    QCOMPARE(card.topLeft(), inMain(kVisitorRow)); // shown at the cursor

    QVERIFY(x_.click(card.topLeft() + kCardStart));
    QTRY_VERIFY_WITH_TIMEOUT(!fieldsOf(QStringLiteral("user/open")).isEmpty(), kTimeout);
    QCOMPARE(fieldsOf(QStringLiteral("user/open")).first().field(QStringLiteral("userid")),
             QStringLiteral("501"));
    QTRY_VERIFY_WITH_TIMEOUT(!x_.window(kCardSize), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kShownRow & 0xFFFFFF, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kDetailsPane), kPane & 0xFFFFFF, kTimeout);
}

void VelmoraEndToEnd::messagesTravelBothWays() {
    const QString text = QStringLiteral("Hello <b>Mila</b> & 42 = \\ ok");
    const QImage before = x_.screenshot();
    typeDraft(text);
    QVERIFY(x_.key(QStringLiteral("ctrl+Return")));
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("operator/message")).size(), 1, kTimeout);
    const RecordedRequest sent = fieldsOf(QStringLiteral("operator/message")).first();
    QCOMPARE(sent.field(QStringLiteral("userid")), QStringLiteral("501"));
    QCOMPARE(sent.field(QStringLiteral("msg")), text + QStringLiteral("\n\r"));
    QTRY_VERIFY_WITH_TIMEOUT(changedPixels(before, x_.screenshot(), inMain(kTranscript)) > 200, kTimeout);

    QCOMPARE(pixelsOtherThan(x_.screenshot(), inMain(kTypingStrip), qRgb(255, 255, 255)), 0);
    sim_.world().setVisitorTyping(501, true);
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOtherThan(x_.screenshot(), inMain(kTypingStrip), qRgb(255, 255, 255)) > 50,
                             kTimeout);

    const QImage withOwnMessage = x_.screenshot();
    sim_.world().visitorWrites(501, QStringLiteral("Is it available in grey?"));
    sim_.world().setVisitorTyping(501, false);
    QTRY_VERIFY_WITH_TIMEOUT(changedPixels(withOwnMessage, x_.screenshot(), inMain(kTranscript)) > 200,
                             kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(pixelsOtherThan(x_.screenshot(), inMain(kTypingStrip), qRgb(255, 255, 255)), 0,
                              kTimeout);
}

void VelmoraEndToEnd::switchingKeepsEachDraft() {
    // A second visitor asks for a conversation; the console takes it and lists it on top.
    sim_.world().addVisitor(visitor(502, QStringLiteral("Nika")));
    sim_.world().requestDialog(502, QStringLiteral("Hi there"));
    QTRY_VERIFY_WITH_TIMEOUT(fieldsOf(QStringLiteral("user/open")).size() >= 2, kTimeout);
    QCOMPARE(fieldsOf(QStringLiteral("user/open")).last().field(QStringLiteral("userid")),
             QStringLiteral("502"));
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
        QString userid;
        QString msg;
    } sends[] = {{1, QStringLiteral("501"), QStringLiteral("draft for Mila\n\r")},
                 {0, QStringLiteral("502"), QStringLiteral("draft for Nika\n\r")}};
    int count = fieldsOf(QStringLiteral("operator/message")).size();
    for (const auto &send : sends) {
        QVERIFY(x_.click(inMain(dialogRow(send.row))));
        QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(send.row)), kShownRow & 0xFFFFFF, kTimeout);
        QVERIFY(x_.click(inMain(kMemo)));
        QVERIFY(x_.key(QStringLiteral("ctrl+Return")));
        QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("operator/message")).size(), count + 1, kTimeout);
        ++count;
        const RecordedRequest sent = fieldsOf(QStringLiteral("operator/message")).last();
        QCOMPARE(sent.field(QStringLiteral("userid")), send.userid);
        QCOMPARE(sent.field(QStringLiteral("msg")), send.msg);
    }
}

void VelmoraEndToEnd::banTransferAndCloseNameTheirVisitor() {
    // Nika (top row) is shown: ban her. The visitors page replaces the chat page; Mila moves up.
    QVERIFY(x_.click(inMain(kBan)));
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("ban")).size(), 1, kTimeout);
    const RecordedRequest ban = fieldsOf(QStringLiteral("ban")).first();
    QCOMPARE(ban.fieldNames(), QStringList({QStringLiteral("csrf_token"), QStringLiteral("address"),
                                            QStringLiteral("days"), QStringLiteral("comment")}));
    QCOMPARE(ban.field(QStringLiteral("address")), QStringLiteral("502"));
    QCOMPARE(ban.field(QStringLiteral("days")), QStringLiteral("3"));
    QCOMPARE(ban.field(QStringLiteral("comment")), QStringLiteral("Не желательный пользователь"));
    QTRY_VERIFY_WITH_TIMEOUT(mainPixel(kDetailsPane) != (kPane & 0xFFFFFF), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(1)), mainPixel({100, 600}), kTimeout); // one row left

    // Hand Mila to the colleague: the picker opens above "Передать диалог" and lists who is online.
    QVERIFY(x_.click(inMain(dialogRow(0))));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(kDetailsPane), kPane & 0xFFFFFF, kTimeout);
    QVERIFY(x_.click(inMain(kTransfer)));
    QTRY_VERIFY_WITH_TIMEOUT(x_.window(kPickerSize).has_value(), kTimeout);
    const QRect picker = x_.window(kPickerSize)->geometry;
    QCOMPARE(picker.left(), inMain(kLabel18TopLeft).x() - 22);
    QCOMPARE(picker.bottom() + 1, inMain(kLabel18TopLeft).y());
    QVERIFY(x_.click(picker.topLeft() + pickerTile(1)));
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("user/redirect")).size(), 1, kTimeout);
    const RecordedRequest redirect = fieldsOf(QStringLiteral("user/redirect")).first();
    QCOMPARE(redirect.host, QUrl(sim_.consoleHost()).host());
    QCOMPARE(redirect.field(QStringLiteral("userid")), QStringLiteral("501"));
    QCOMPARE(redirect.field(QStringLiteral("opid")), QStringLiteral("2"));
    QTRY_VERIFY_WITH_TIMEOUT(!x_.window(kPickerSize), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), mainPixel({100, 600}), kTimeout); // no row left

    // A third visitor's conversation arrives and is closed with its "x".
    sim_.world().addVisitor(visitor(503, QStringLiteral("Oleg")));
    sim_.world().requestDialog(503, QStringLiteral("Need help"));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), kOtherRow & 0xFFFFFF, kTimeout);
    QVERIFY(x_.click(inMain(kDialogClose)));
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("user/close")).size(), 1, kTimeout);
    QCOMPARE(fieldsOf(QStringLiteral("user/close")).first().field(QStringLiteral("userid")),
             QStringLiteral("503"));
    QTRY_COMPARE_WITH_TIMEOUT(mainPixel(dialogRow(0)), mainPixel({100, 600}), kTimeout);
}

void VelmoraEndToEnd::closeBoxEndsAfterLogout() {
    int logoutsAtExit = -1;
    const auto connection = connect(&console_, &QProcess::finished, this,
                                    [&] { logoutsAtExit = int(fieldsOf(QStringLiteral("logout")).size()); });
    QVERIFY(mainWindow());
    x_.requestClose(mainWindow()->id);
    QTRY_VERIFY_WITH_TIMEOUT(console_.state() == QProcess::NotRunning, kTimeout);
    disconnect(connection);
    QCOMPARE(console_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console_.exitCode(), 0);
    QCOMPARE(logoutsAtExit, 1);
}

void VelmoraEndToEnd::restartSignsInByItself() {
    sim_.clearRequests();
    startConsole();
    bool signInSeen = false;
    const std::function<bool()> signedIn = [&] {
        signInSeen = signInSeen || signInWindow().has_value();
        return mainWindow().has_value() && !fieldsOf(QStringLiteral("operator/update")).isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(signedIn(), kStartTimeout);
    QVERIFY(!signInSeen);
    mainOrigin_ = mainWindow()->geometry.topLeft();
    const RecordedRequest login = fieldsOf(QStringLiteral("login")).first();
    QCOMPARE(login.field(QStringLiteral("login")), kLogin);
    QCOMPARE(login.field(QStringLiteral("password")), kPassword);
}

void VelmoraEndToEnd::signOutReturnsToSignIn() {
    QVERIFY(x_.click(inMain(kSignOut)));
    QTRY_VERIFY_WITH_TIMEOUT(signInWindow().has_value() && !mainWindow(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(QStringLiteral("logout")).size(), 1, kTimeout);

    // The sign-in window's close box ends the program.
    QVERIFY(signInWindow());
    x_.requestClose(signInWindow()->id);
    QTRY_VERIFY_WITH_TIMEOUT(console_.state() == QProcess::NotRunning, kTimeout);
    QCOMPARE(console_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console_.exitCode(), 0);
}

QTEST_MAIN(VelmoraEndToEnd)
#include "velmora_e2e_test.moc"
