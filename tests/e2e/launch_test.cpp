// The real binary's start when something is wrong before any window: it says why in a box on the
// display (and on stderr) and ends with its code once the box is closed; the demo never registers
// itself to start at login.
#include "x_display.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace velmora::e2e;

namespace {

constexpr int kTimeout = 60000;
const QString kVelmora = QStringLiteral("Velmora");

QString binary() {
    return qEnvironmentVariable("VELMORA_BINARY", QStringLiteral(VELMORA_BINARY));
}

QString autostartEntry() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/io.github.velmora.velmora.desktop");
}

} // namespace

class LaunchTest : public QObject {
    Q_OBJECT

    XDisplay x_;

    QProcessEnvironment environment(bool sandboxOff) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), x_.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        if (sandboxOff)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        return environment;
    }

    static void clearSettings() {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kVelmora, kVelmora);
        settings.clear();
        settings.sync();
    }

private slots:
    void initTestCase() {
        const QString error = x_.start(QSize(1280, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanup() { clearSettings(); }

    void faultsSayWhyInABox_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("sandboxOff");
        QTest::addColumn<bool>("alone"); // the binary copied where the demo server is not
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("plain http host in the settings")
            << "server/apiHost"
            << "http://chat.example" << true << false << QStringList() << 2 << "server/apiHost";
        QTest::newRow("missing CA file in the settings")
            << "tls/caFile"
            << "/nonexistent/ca.pem" << true << false << QStringList() << 2 << "tls/caFile";
        QTest::newRow("unknown language in the settings")
            << "ui/language"
            << "de" << true << false << QStringList() << 2 << "ui/language";
        QTest::newRow("demo without its server")
            << QString() << QString() << true << true << QStringList{"--demo"} << 1 << "velmora-demo";
        if (::geteuid() == 0)
            QTest::newRow("root with the sandbox on")
                << QString() << QString() << false << false << QStringList() << 1
                << "QTWEBENGINE_DISABLE_SANDBOX=1";
    }
    void faultsSayWhyInABox() {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(bool, sandboxOff);
        QFETCH(bool, alone);
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, said);
        if (!setting.isEmpty()) {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kVelmora, kVelmora);
            settings.setValue(setting, value);
            settings.sync();
        }
        QTemporaryDir place;
        QString program = binary();
        if (alone) {
            program = place.filePath(QStringLiteral("velmora"));
            QVERIFY(QFile::copy(binary(), program));
        }
        QProcess console;
        QProcessEnvironment env = environment(sandboxOff);
        if (alone)
            env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        console.setProcessEnvironment(env);
        console.setProcessChannelMode(QProcess::MergedChannels);
        console.start(program, arguments);
        QVERIFY(console.waitForStarted(kTimeout));

        // The box is the one window it shows; closed, the program ends with its code.
        QTRY_VERIFY_WITH_TIMEOUT(!x_.windows().isEmpty() || console.state() == QProcess::NotRunning,
                                 kTimeout);
        QCOMPARE(console.state(), QProcess::Running);
        QCOMPARE(x_.windows().size(), 1);
        x_.requestClose(x_.windows().first().id);
        QVERIFY(console.waitForFinished(kTimeout));
        const QString output = QString::fromLocal8Bit(console.readAll());
        QCOMPARE(console.exitStatus(), QProcess::NormalExit);
        QVERIFY2(output.contains(said), qPrintable(output));
        QCOMPARE(console.exitCode(), code);
    }

    // The demo is not the operator's console: it writes no login entry, which would start a console
    // against a server that is gone by then.
    void theDemoWritesNoAutostartEntry() {
        QFile::remove(autostartEntry());
        QProcess console;
        console.setProcessEnvironment(environment(true));
        console.setProcessChannelMode(QProcess::MergedChannels);
        console.start(binary(), {QStringLiteral("--demo")});
        QVERIFY(console.waitForStarted(kTimeout));
        // Up and signed in to its server: the main window is shown.
        QTRY_VERIFY_WITH_TIMEOUT(x_.window(QSize(1133, 631)).has_value(), kTimeout);
        console.terminate();
        QVERIFY(console.waitForFinished(kTimeout));
        QVERIFY(!QFile::exists(autostartEntry()));
    }
};

QTEST_GUILESS_MAIN(LaunchTest)
#include "launch_test.moc"
