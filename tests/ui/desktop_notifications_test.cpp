// What reaches the desktop while the operator is not looking at the console, against the simulator
// and a notifications service on the private session bus: the notifications of visitor messages and
// their "Ответить", the unread count on the launcher entry, and the tray icon's badge, tooltip and grey.
#include "document/transcript_markup.h"
#include "service/product.h"
#include "support/console_rig.h"
#include "support/fake_notifications.h"
#include "support/picture_checks.h"
#include "windows/chat_page.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

constexpr qint32 kA = 101;
constexpr qint32 kB = 102;
constexpr qint32 kC = 103;
constexpr int kWait = 20000;
const QString kSite = QStringLiteral("shop.example");
const QString kReply = QStringLiteral("Ответить");

// The launcher-entry signals on the session bus, heard on a connection of their own.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    struct Update {
        QString path;
        QString appUri;
        QVariantMap properties;
    };
    QList<Update> updates;

    LauncherListener() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kName)) {
        bus_.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                     QStringLiteral("Update"), this, SLOT(heard(QDBusMessage)));
    }
    ~LauncherListener() override { QDBusConnection::disconnectFromBus(kName); }
    qint64 lastCount() const {
        return updates.isEmpty() ? -1
                                 : updates.constLast().properties.value(QStringLiteral("count")).toLongLong();
    }

private slots:
    void heard(const QDBusMessage &message) {
        const QList<QVariant> args = message.arguments();
        if (args.size() == 2)
            updates.append({message.path(), args.at(0).toString(),
                            qdbus_cast<QVariantMap>(args.at(1).value<QDBusArgument>())});
    }

private:
    static inline const QString kName = QStringLiteral("launcher-listener");
    QDBusConnection bus_;
};

} // namespace

class DesktopNotificationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeNotifications> service;
    std::unique_ptr<ConsoleRig> rig;

    chatsim::World &world() { return rig->sim.world(); }
    AppState &state() { return rig->state(); }
    TForm4 &form4() { return rig->form4(); }
    const QList<FakeNotifications::Notification> &posted() { return service->notifications; }

    // The service (when `markup`, one that reads markup in the body), the simulator with three
    // visitors on the site and the console signed in, its window in front and active.
    void start(bool markup = true) {
        QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
        if (markup)
            capabilities << QStringLiteral("body-markup");
        service = std::make_unique<FakeNotifications>(capabilities);
        QVERIFY(service->registerOnBus());
        rig = std::make_unique<ConsoleRig>();
        const QStringList names{QStringLiteral("Ольга"), QStringLiteral("Иван"), QStringLiteral("Пётр")};
        for (const qint32 id : {kA, kB, kC}) {
            chatsim::Visitor visitor;
            visitor.id = id;
            visitor.name = names.at(id - kA);
            visitor.ip = QStringLiteral("10.0.0.%1").arg(id);
            visitor.urlsite = kSite;
            world().addVisitor(visitor);
        }
        rig->console->poll.setIntervalMs(200);
        QVERIFY(rig->signIn());
        QTRY_VERIFY_WITH_TIMEOUT(form4().isVisible(), kWait);
        form4().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form4()));
    }
    void writes(qint32 visitor, const QString &text) {
        world().advance(1);
        world().visitorWrites(visitor, text);
    }
    // The visitor's message `text` (as the transcript shows it) has reached the model.
    bool arrived(qint32 id, const QString &text) {
        return QTest::qWaitFor(
            [&] {
                const TUserDialog *entry = state().Conversations.find(id);
                return entry && innerHTML(entry->messages).contains(text);
            },
            kWait);
    }

private slots:
    void cleanup() {
        rig.reset();
        service.reset();
    }

    // Hidden: a new waiting conversation notifies with the visitor's name and site and the message's
    // first line as text; the next message of it replaces that notification, another conversation
    // has its own. kA server that reads markup gets the visitor's "<" and "&" escaped.
    void hiddenWindowNotifies_data() {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("body");
        QTest::newRow("markup server") << true << "a &lt; b &amp; c";
        QTest::newRow("plain server") << false << "a < b & c";
    }
    void hiddenWindowNotifies() {
        QFETCH(bool, markup);
        QFETCH(QString, body);
        start(markup);
        if (QTest::currentTestFailed())
            return;
        form4().HideForm4Click();
        world().requestDialog(kA, QStringLiteral("Где мой <b>заказ</b>?\nНомер 42"));
        QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 1, kWait);
        const FakeNotifications::Notification first = posted().at(0);
        QCOMPARE(first.summary, QStringLiteral("Ольга — shop.example"));
        QCOMPARE(first.body, QStringLiteral("Где мой заказ?"));
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.appName, QStringLiteral("Velmora"));
        QCOMPARE(first.appIcon, kDesktopId);
        QCOMPARE(first.actions, (QStringList{"default", kReply, "reply", kReply}));
        QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")).toString(), kDesktopId);

        writes(kA, QStringLiteral("a < b & c"));
        QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 2, kWait);
        QCOMPARE(posted().at(1).replacesId, first.id);
        QCOMPARE(posted().at(1).id, first.id);
        QCOMPARE(posted().at(1).body, body);

        world().requestDialog(kB, QStringLiteral("Есть доставка?"));
        QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 3, kWait);
        QCOMPARE(posted().at(2).replacesId, 0u);
        QVERIFY(posted().at(2).id != first.id);
        QCOMPARE(posted().at(2).summary, QStringLiteral("Иван — shop.example"));
        QVERIFY(service->closeRequests.isEmpty());
    }

    // The notification's action brings the window in front from wherever it was, showing that
    // conversation, and the notification, answered, is withdrawn.
    void actionShowsTheConversation_data() {
        QTest::addColumn<QString>("away"); // where the window was
        QTest::addColumn<QString>("key");
        QTest::newRow("hidden, reply") << "hidden"
                                       << "reply";
        QTest::newRow("minimised, reply") << "minimised"
                                          << "reply";
        QTest::newRow("hidden, default") << "hidden"
                                         << "default";
    }
    void actionShowsTheConversation() {
        QFETCH(QString, away);
        QFETCH(QString, key);
        start();
        if (QTest::currentTestFailed())
            return;
        if (away == u"hidden") {
            form4().HideForm4Click();
        } else {
            form4().showMinimized();
            QTRY_VERIFY(form4().isMinimized());
        }
        world().requestDialog(kB, QStringLiteral("Есть доставка?"));
        world().requestDialog(kA, QStringLiteral("Где мой заказ?"));
        QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 2, kWait);
        const auto ofA = std::find_if(posted().begin(), posted().end(),
                                      [](const auto &n) { return n.summary.startsWith(u"Ольга"); });
        QVERIFY(ofA != posted().end());
        const uint id = ofA->id;

        service->invokeAction(id, key);
        QTRY_VERIFY_WITH_TIMEOUT(form4().isVisible() && !form4().isMinimized(), kWait);
        QTRY_COMPARE(state().Conversations.shownId(), kA);
        QCOMPARE(form4().PageControl1->currentWidget(), form4().TabSheet4);
        QCOMPARE(form4().chatPage->Edit1->text(), QStringLiteral("Ольга"));
        QTRY_COMPARE(service->closeRequests, QList<uint>{id});
    }

    // The window shown but another program active: a notification, and its action brings the window
    // in front. (No sign-in: the conversations come straight into the model, so that no notice of the
    // lists takes the activation meanwhile, as the offscreen platform lets every window do.)
    void otherProgramActiveNotifies() {
        service = std::make_unique<FakeNotifications>();
        QVERIFY(service->registerOnBus());
        rig = std::make_unique<ConsoleRig>();
        form4().show();
        form4().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form4()));
        TUserDialog waiting;
        waiting.id = kA;
        waiting.name = QStringLiteral("Ольга");
        waiting.urlto = kSite;
        waiting.newmsgcnt = QStringLiteral("1");
        waiting.msgs = {
            receivedMessage(MessageKind::Visitor, QStringLiteral("10:00"), QStringLiteral("Алло"))};
        state().Conversations.InsertUserToDialogs(waiting);

        // The keyboard goes to a window that is not the console's.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.hide();
        QTRY_VERIFY(!QApplication::activeWindow());
        waiting.id = kB;
        waiting.name = QStringLiteral("Иван");
        waiting.msgs = {
            receivedMessage(MessageKind::Visitor, QStringLiteral("10:01"), QStringLiteral("Есть кто?"))};
        state().Conversations.InsertUserToDialogs(waiting);
        QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 1, kWait);
        QCOMPARE(posted().at(0).summary, QStringLiteral("Иван — shop.example"));
        QCOMPARE(posted().at(0).body, QStringLiteral("Есть кто?"));

        service->invokeAction(posted().at(0).id, QStringLiteral("reply"));
        QTRY_VERIFY(form4().isActiveWindow());
        QCOMPARE(state().Conversations.shownId(), kB);
        QCOMPARE(posted().size(), 1); // the first came while the window was in front
    }

    // While the window is active none comes, the shown conversation's messages included; once it is
    // hidden they do again.
    void noneWhileLooking() {
        start();
        if (QTest::currentTestFailed())
            return;
        world().requestDialog(kA, QStringLiteral("Здравствуйте"));
        QVERIFY(arrived(kA, QStringLiteral("Здравствуйте")));
        form4().Panel14Click(kA);
        form4().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form4()));
        QCOMPARE(state().Conversations.shownId(), kA);
        writes(kA, QStringLiteral("Вы здесь?"));
        QVERIFY(arrived(kA, QStringLiteral("Вы здесь?")));
        QVERIFY(QApplication::activeWindow());

        form4().HideForm4Click();
        writes(kA, QStringLiteral("Алло"));
        QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 1, kWait);
        QCOMPARE(posted().at(0).body, QStringLiteral("Алло"));
    }

    // Switched off in the preferences, none comes; switched on again, they do.
    void noneWhenSwitchedOff() {
        start();
        if (QTest::currentTestFailed())
            return;
        Preferences off;
        off.desktopNotifications = false;
        state().Preferences.set(off);
        form4().HideForm4Click();
        world().requestDialog(kA, QStringLiteral("Здравствуйте"));
        QVERIFY(arrived(kA, QStringLiteral("Здравствуйте")));

        state().Preferences.set(Preferences());
        world().requestDialog(kB, QStringLiteral("Добрый вечер"));
        QTRY_COMPARE_WITH_TIMEOUT(posted().size(), 1, kWait);
        QCOMPARE(posted().at(0).body, QStringLiteral("Добрый вечер"));
    }

    // The launcher entry's count and the tray's badge and tooltip follow the unread conversations,
    // dropping as one is shown.
    void unreadCountFollowsTheModel() {
        LauncherListener launcher;
        start();
        if (QTest::currentTestFailed())
            return;
        QSystemTrayIcon *tray = form4().trayIcon();
        QCOMPARE(tray->toolTip(), QStringLiteral("Velmora 1.43\nВ сети"));
        const QImage plain = tray->icon().pixmap(64).toImage();

        for (const qint32 id : {kA, kB, kC})
            world().requestDialog(id, QStringLiteral("Вопрос от %1").arg(id));
        QTRY_COMPARE_WITH_TIMEOUT(launcher.lastCount(), 3, kWait);
        const LauncherListener::Update three = launcher.updates.constLast();
        QCOMPARE(three.appUri, QStringLiteral("application://io.github.velmora.velmora.desktop"));
        QCOMPARE(three.path,
                 QStringLiteral("/com/canonical/unity/launcherentry/io_github_velmora_velmora_desktop"));
        QCOMPARE(three.properties.value(QStringLiteral("count-visible")), QVariant(true));
        QCOMPARE(tray->toolTip(), QStringLiteral("Velmora 1.43\nНепрочитанных диалогов: 3\nВ сети"));
        const QImage badged = tray->icon().pixmap(64).toImage();
        QVERIFY(badged != plain);

        form4().Panel14Click(kB);
        QTRY_COMPARE(launcher.lastCount(), 2);
        QCOMPARE(tray->toolTip(), QStringLiteral("Velmora 1.43\nНепрочитанных диалогов: 2\nВ сети"));
        QVERIFY(tray->icon().pixmap(64).toImage() != badged);

        // The presence shows as the poll cycle reports it.
        form4().setPresence(false);
        QCOMPARE(tray->toolTip(), QStringLiteral("Velmora 1.43\nНепрочитанных диалогов: 2\nОтошёл"));

        form4().Panel14Click(kA);
        form4().Panel14Click(kC);
        QTRY_COMPARE(launcher.lastCount(), 0);
        QCOMPARE(launcher.updates.constLast().properties.value(QStringLiteral("count-visible")),
                 QVariant(false));
        QCOMPARE(tray->icon().pixmap(64).toImage(), plain);
    }

    // Three failed ticks in a row lose the connection and the tray icon greys, its badge too; the
    // first good tick brings the colour back. (No sign-in: only the test reports ticks.)
    void trayGreysWhileTheConnectionIsLost() {
        rig = std::make_unique<ConsoleRig>();
        QSystemTrayIcon *tray = form4().trayIcon();
        TUserDialog waiting;
        waiting.id = kA;
        waiting.newmsgcnt = QStringLiteral("1");
        state().Conversations.InsertUserToDialogs(waiting);
        const QImage badged = tray->icon().pixmap(64).toImage();
        QVERIFY(!allGrey(badged));
        ConnectionState &connection = state().Connection;
        connection.tickFailed();
        connection.tickFailed();
        QCOMPARE(tray->icon().pixmap(64).toImage(), badged);
        connection.tickFailed();
        const QImage grey = tray->icon().pixmap(64).toImage();
        QVERIFY(allGrey(grey));
        state().Conversations.show(kA);
        QVERIFY(allGrey(tray->icon().pixmap(64).toImage()));
        QVERIFY(tray->icon().pixmap(64).toImage() != grey); // the badge went, still grey
        connection.tickSucceeded(QDateTime::currentDateTimeUtc());
        QVERIFY(!allGrey(tray->icon().pixmap(64).toImage()));
    }
};

QTEST_MAIN(DesktopNotificationsTest)
#include "desktop_notifications_test.moc"
