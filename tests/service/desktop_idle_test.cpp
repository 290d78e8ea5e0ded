// The desktop's idle time read from the idle monitors a desktop offers on the session bus (fakes of
// them registered on the tests' private bus).
#include "service/desktop_idle.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

// GNOME's monitor answers in milliseconds.
class FakeMutter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public slots:
    quint64 GetIdletime() { return 42'500; }
};

// The screen saver service answers in seconds.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    uint GetSessionIdleTime() { return 200; }
};

const QString kMutter = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

class DesktopIdleTest : public QObject {
    Q_OBJECT
private slots:
    void readsWhicheverMonitorTheDesktopOffers_data() {
        QTest::addColumn<bool>("mutter");
        QTest::addColumn<bool>("screenSaver");
        QTest::addColumn<qint64>("idleMs");
        QTest::newRow("GNOME") << true << true << qint64(42'500);
        QTest::newRow("screen saver service") << false << true << qint64(200'000);
        QTest::newRow("none") << false << false << qint64(-1);
    }
    void readsWhicheverMonitorTheDesktopOffers() {
        QFETCH(bool, mutter);
        QFETCH(bool, screenSaver);
        QFETCH(qint64, idleMs);
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        FakeMutter fakeMutter;
        FakeScreenSaver fakeScreenSaver;
        if (mutter) {
            QVERIFY(bus.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &fakeMutter,
                                       QDBusConnection::ExportAllSlots));
            QVERIFY(bus.registerService(kMutter));
        }
        if (screenSaver) {
            QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &fakeScreenSaver,
                                       QDBusConnection::ExportAllSlots));
            QVERIFY(bus.registerService(kScreenSaver));
        }

        DesktopIdle idle;
        QVERIFY(!idle.idleMs());
        QSignalSpy read(&idle, &DesktopIdle::idleRead);
        idle.refresh();
        if (idleMs < 0) {
            // Nothing answers: the cursor rule stays.
            QTRY_VERIFY(!idle.offered());
            QVERIFY(read.isEmpty());
            QVERIFY(!idle.idleMs());
        } else {
            QTRY_COMPARE(read.size(), 1);
            QCOMPARE(read.first().first().toLongLong(), idleMs);
            // Read later, the idle time has grown by the time since the answer.
            QVERIFY(*idle.idleMs() >= idleMs);
            QVERIFY(*idle.idleMs() < idleMs + 60'000);
        }

        bus.unregisterObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        bus.unregisterService(kMutter);
        bus.unregisterService(kScreenSaver);
    }
};

QTEST_GUILESS_MAIN(DesktopIdleTest)
#include "desktop_idle_test.moc"
