/*
 * Checks where the settings are kept for a profile name. settingsPlace() takes the platform as an
 * argument, so the Windows and the other layout are both tested on any system. Outside Windows,
 * openSettings() is also asked for its real file name, before and after the profile is changed.
 */
#include "service/settings_place.h"

#include <QDir>
#include <QTest>

using namespace velmora;

class SettingsPlaceTest : public QObject {
    Q_OBJECT
private slots:
    // On Windows the settings are the key "Software\Velmora" itself (its group "cookie" holds the
    // session), not Qt's "Software\Velmora\Velmora"; elsewhere the native file of "Velmora".
    void places_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("registryKey");
        QTest::addColumn<QString>("application");
        QTest::newRow("windows") << "Velmora" << true << "HKEY_CURRENT_USER\\Software\\Velmora"
                                 << "Velmora";
        QTest::newRow("windows, demo")
            << "Velmora Demo" << true << "HKEY_CURRENT_USER\\Software\\Velmora Demo"
            << "Velmora Demo";
        QTest::newRow("linux") << "Velmora" << false << QString() << "Velmora";
        QTest::newRow("linux, demo") << "Velmora Demo" << false << QString() << "Velmora Demo";
    }
    void places() {
        QFETCH(QString, profile);
        QFETCH(bool, windows);
        QFETCH(QString, registryKey);
        QFETCH(QString, application);
        const SettingsPlace place = settingsPlace(profile, windows);
        QCOMPARE(place.registryKey, registryKey);
        // The organization is the same in every row; a profile changes only the application and,
        // on Windows, the registry key.
        QCOMPARE(place.organization, QStringLiteral("Velmora"));
        QCOMPARE(place.application, application);
    }

#ifndef Q_OS_WIN
    // Where the settings really are on this system.
    void linuxFile() {
        // Qt's own rule for native settings: XDG_CONFIG_HOME if set, otherwise .config in the home
        // folder.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
        QCOMPARE(openSettings()->fileName(), config + "/Velmora/Velmora.conf");
        setSettingsProfile(QStringLiteral("Velmora Demo"));
        QCOMPARE(openSettings()->fileName(), config + "/Velmora/Velmora Demo.conf");
        // The profile outlasts the settings objects, so it is put back for whatever runs later in
        // this process.
        setSettingsProfile(QStringLiteral("Velmora"));
    }
#endif
};

QTEST_GUILESS_MAIN(SettingsPlaceTest)
#include "settings_place_test.moc"
