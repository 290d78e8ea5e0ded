// The autostart name rule and the XDG entry the console writes for itself.
#include "windows/autostart.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace velmora;

class AutostartTest : public QObject {
    Q_OBJECT
private slots:
    void title_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("two dots") << "Console.Main.exe"
                                  << "Console";
        QTest::newRow("capitals") << "CONSOLE.exe"
                                  << "Console";
        QTest::newRow("no dot") << "velmora"
                                << "velmora";
        QTest::newRow("full path") << "/opt/Velmora/VELMORA.bin"
                                   << "Velmora";
        QTest::newRow("cyrillic") << "КОНСОЛЬ.exe"
                                  << "Консоль";
        QTest::newRow("leading dot") << ".hidden"
                                     << "";
    }
    void title() {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QCOMPARE(autostartTitle(fileName), title);
    }

    void entry_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/velmora"
                               << "Exec=\"/usr/bin/velmora\"";
        QTest::newRow("space") << "/opt/My Apps/velmora"
                               << "Exec=\"/opt/My Apps/velmora\"";
        QTest::newRow("specials") << "/opt/a$b`c\"d%e/velmora"
                                  << "Exec=\"/opt/a\\\\$b\\\\`c\\\\\"d%%e/velmora\"";
        QTest::newRow("backslash") << "/opt/a\\b/velmora"
                                   << "Exec=\"/opt/a\\\\\\\\b/velmora\"";
    }
    void entry() {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        const QStringList lines = autostartDesktopEntry(QStringLiteral("Velmora"), path).split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        QVERIFY(lines.contains(QStringLiteral("Name=Velmora")));
        QVERIFY2(lines.contains(exec), qPrintable(lines.join(u'|')));
    }

    void aLineBreakCannotAddKeys() {
        QVERIFY(autostartDesktopEntry(QStringLiteral("Velmora"), QStringLiteral("/tmp/x\nHidden=true"))
                    .isEmpty());
        QVERIFY(!writeAutostart(QStringLiteral("Velmora"), QStringLiteral("/tmp/x\nHidden=true")));
    }

    void writesTheEntryUnderTheUsersConfig() {
        QVERIFY(writeAutostart(QStringLiteral("Console"), QStringLiteral("/opt/velmora/Console.Main")));
        QVERIFY(writeAutostart(QStringLiteral("Console"), QStringLiteral("/opt/velmora/Console.Main")));
        QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/autostart/Console.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/velmora/Console.Main\"\n")));
        QVERIFY(!writeAutostart(QStringLiteral("../evil"), QStringLiteral("/opt/velmora/Console.Main")));
    }
};

QTEST_GUILESS_MAIN(AutostartTest)
#include "autostart_test.moc"
