/*
 * Checks that the preferences survive a trip through an INI file and that one bad value does not
 * spoil the rest. Each test writes a whole Preferences with writePreferences() and compares what
 * readPreferences() returns as a whole, so every member that its comparison covers counts. Files
 * live in a temporary folder made anew for each run.
 */
#include "service/preferences_store.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class PreferencesStoreTest : public QObject {
    Q_OBJECT
private slots:
    // What is written reads back the same, beside the console's other values, which stay.
    void roundTrip() {
        QTemporaryDir dir;
        QSettings settings(dir.filePath("velmora.conf"), QSettings::IniFormat);
        settings.setValue("cookie/MibewSessionID", "kept");
        // With no preferences stored yet, reading gives a default-constructed Preferences.
        QCOMPARE(readPreferences(settings), Preferences());

        const Preferences chosen{false, 35, false, 300, true, false, false, false};
        writePreferences(settings, chosen);
        QSettings reread(dir.filePath("velmora.conf"), QSettings::IniFormat);
        QCOMPARE(readPreferences(reread), chosen);
        QCOMPARE(reread.value("cookie/MibewSessionID").toString(), QStringLiteral("kept"));
    }

    // A value edited by hand into something the preferences do not offer reads as its default; the
    // others still count.
    void unreadableValues_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("chime") << "chime"
                               << "maybe";
        // Both 140 and -1 must give the default, so a volume out of range is not clamped to the
        // nearest end.
        QTest::newRow("volume above") << "chimeVolume"
                                      << "140";
        QTest::newRow("volume below") << "chimeVolume"
                                      << "-1";
        QTest::newRow("volume text") << "chimeVolume"
                                     << "loud";
        QTest::newRow("reminder not offered") << "reminderSeconds"
                                              << "45";
        QTest::newRow("notifications") << "desktopNotifications"
                                       << "";
    }
    void unreadableValues() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        QSettings settings(dir.filePath("velmora.conf"), QSettings::IniFormat);
        writePreferences(settings, Preferences{true, 50, true, 30, true});
        // This has to follow writePreferences(), which would otherwise put the good value back
        // over the bad one.
        settings.setValue("preferences/" + key, value);
        Preferences expected{true, 50, true, 30, true};
        const Preferences defaults;
        // Only the damaged member is expected at its default. Keys not named here fall to the last
        // branch, so a row for another preference needs a branch of its own.
        if (key == "chime")
            expected.chime = defaults.chime;
        else if (key == "chimeVolume")
            expected.chimeVolume = defaults.chimeVolume;
        else if (key == "reminderSeconds")
            expected.reminderSeconds = defaults.reminderSeconds;
        else
            expected.desktopNotifications = defaults.desktopNotifications;
        QCOMPARE(readPreferences(settings), expected);
    }
};

QTEST_GUILESS_MAIN(PreferencesStoreTest)
#include "preferences_store_test.moc"
