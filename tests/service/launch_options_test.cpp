#include "service/launch_options.h"

#include <QTemporaryFile>
#include <QTest>

using namespace velmora;

class LaunchOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void parses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("apiHost");
        QTest::addColumn<bool>("demo");
        QTest::newRow("none keeps the defaults")
            << QStringList{} << true << QStringLiteral("https://api.default") << false;
        QTest::newRow("demo") << QStringList{"--demo"} << true << QStringLiteral("https://api.default")
                              << true;
        QTest::newRow("host with port and slash")
            << QStringList{"--api-host", "https://chat.example.com:8443/"} << true
            << QStringLiteral("https://chat.example.com:8443") << false;
        QTest::newRow("plain http refused")
            << QStringList{"--api-host", "http://chat.example.com"} << false << QString() << false;
        QTest::newRow("a path refused")
            << QStringList{"--console-host", "https://x.example/path"} << false << QString() << false;
        QTest::newRow("user info refused")
            << QStringList{"--web-host", "https://a@x.example"} << false << QString() << false;
        QTest::newRow("no host refused")
            << QStringList{"--api-host", "https://"} << false << QString() << false;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << false << QString() << false;
        QTest::newRow("stray argument") << QStringList{"extra"} << false << QString() << false;
        QTest::newRow("unreadable CA file")
            << QStringList{"--ca-file", "/nonexistent/ca.pem"} << false << QString() << false;
    }
    void parses() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, good);
        QFETCH(QString, apiHost);
        QFETCH(bool, demo);
        ServerConfig base;
        base.apiHost = QStringLiteral("https://api.default");
        const LaunchOptions options = ParseLaunchOptions(QStringList{"velmora"} + arguments, base);
        QCOMPARE(options.error.isEmpty(), good);
        if (!good)
            return;
        QCOMPARE(options.config.apiHost, apiHost);
        QCOMPARE(options.demo, demo);
        QVERIFY(options.usage.contains(QStringLiteral("--ca-file")));
    }

    void settingsUnderOptions() {
        QTemporaryFile file;
        QVERIFY(file.open());
        QSettings settings(file.fileName(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("server/apiHost"), QStringLiteral("https://from.settings"));
        settings.setValue(QStringLiteral("tls/caFile"), file.fileName());
        const ServerConfig fromSettings = ConfigFromSettings(settings);
        QCOMPARE(fromSettings.apiHost, QStringLiteral("https://from.settings"));
        QCOMPARE(fromSettings.caFile, file.fileName());
        const LaunchOptions options =
            ParseLaunchOptions({"velmora", "--api-host", "https://from.option"}, fromSettings);
        QCOMPARE(options.config.apiHost, QStringLiteral("https://from.option"));
        QCOMPARE(options.config.caFile, file.fileName());
    }
};

QTEST_GUILESS_MAIN(LaunchOptionsTest)
#include "launch_options_test.moc"
