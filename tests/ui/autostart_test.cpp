// The autostart name rule and the XDG entry the console writes for itself.
#include "service/autostart.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace velmora;

namespace {

// The tests check the pure text rules first, the title made from a program's file name and the
// desktop entry made from a title and a path, and then the files those rules lead to in the
// autostart directory. Writing and following the preference both act on that one directory, which
// outlives a single test, so tests that list it or rely on a file being absent clear it
// beforehand. The preference test goes through the model: setting a new value is enough to add or
// remove the entry.
QString autostartDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

} // namespace

class AutostartTest : public QObject {
    Q_OBJECT
private slots:
    void title_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        // The title ends at the first dot, not the last: "Console.Main.exe" gives "Console".
        QTest::newRow("two dots") << "Console.Main.exe"
                                  << "Console";
        QTest::newRow("capitals") << "CONSOLE.exe"
                                  << "Console";
        // The first letter keeps its case and the rest become lower case, so "velmora" stays as it
        // is while "VELMORA" becomes "Velmora".
        QTest::newRow("no dot") << "velmora"
                                << "velmora";
        QTest::newRow("full path") << "/opt/Velmora/VELMORA.bin"
                                   << "Velmora";
        QTest::newRow("cyrillic") << "КОНСОЛЬ.exe"
                                  << "Консоль";
        // Nothing stands before the first dot, so the title is empty.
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
        // Two layers of escaping meet here. Quoting puts a backslash before $, ` and ", and the
        // entry's own string rules double that backslash, so the file holds two before each. A
        // percent sign is doubled instead, because a single one starts a field code in Exec.
        QTest::newRow("specials") << "/opt/a$b`c\"d%e/velmora"
                                  << "Exec=\"/opt/a\\\\$b\\\\`c\\\\\"d%%e/velmora\"";
        // A backslash in the path goes through both layers as well: one becomes two by quoting,
        // then four in the file.
        QTest::newRow("backslash") << "/opt/a\\b/velmora"
                                   << "Exec=\"/opt/a\\\\\\\\b/velmora\"";
    }
    void entry() {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        // Split into lines so that each check matches a whole line and not a part of a longer one.
        const QStringList lines = autostartDesktopEntry(QStringLiteral("Velmora"), path).split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        QVERIFY(lines.contains(QStringLiteral("Name=Velmora")));
        QVERIFY(lines.contains(QStringLiteral("Icon=io.github.velmora.velmora")));
        QVERIFY2(lines.contains(exec), qPrintable(lines.join(u'|')));
    }

    void aLineBreakCannotAddKeys() {
        // A raw line break in the path would end the Exec line and make "Hidden=true" a key of its
        // own, so the whole entry is refused: the text comes back empty and writing returns false.
        QVERIFY(autostartDesktopEntry(QStringLiteral("Velmora"), QStringLiteral("/tmp/x\nHidden=true"))
                    .isEmpty());
        QVERIFY(!writeAutostart(QStringLiteral("Velmora"), QStringLiteral("/tmp/x\nHidden=true")));
    }

    // The entry is named after the launcher entry, whatever the title.
    void writesTheEntryUnderTheUsersConfig() {
        QVERIFY(writeAutostart(QStringLiteral("Console"), QStringLiteral("/opt/velmora/Console.Main")));
        // The second write replaces the first, as every start of the console writes again; the
        // listing must still show one file.
        QVERIFY(writeAutostart(QStringLiteral("Console"), QStringLiteral("/opt/velmora/Console.Main")));
        QCOMPARE(QDir(autostartDir()).entryList(QDir::Files),
                 QStringList{QStringLiteral("io.github.velmora.velmora.desktop")});
        QFile file(autostartDir() + QStringLiteral("/io.github.velmora.velmora.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("\nName=Console\nExec=\"/opt/velmora/Console.Main\"\n")));
        // A title with a path in it is refused even though the file name does not come from the
        // title.
        QVERIFY(!writeAutostart(QStringLiteral("../evil"), QStringLiteral("/opt/velmora/Console.Main")));
    }

    // An entry an older install left under the title's name is replaced by the new one, so the console
    // starts once; an entry of that name that starts another program stays.
    void olderEntryIsReplaced_data() {
        QTest::addColumn<QString>("older");
        QTest::addColumn<bool>("replaced");
        const QString head = QStringLiteral("[Desktop Entry]\nType=Application\nName=velmora\n");
        const QString tail = QStringLiteral("Terminal=false\nX-GNOME-Autostart-enabled=true\n");
        QTest::newRow("older console's entry")
            << head + QStringLiteral("Exec=\"/usr/local/bin/velmora\"\n") + tail << true;
        // The file holds four backslashes here, which unescape to one, so the program is /opt/My
        // Apps\x/velmora and its file name still matches the title.
        QTest::newRow("quoted path with a space and a backslash")
            << head + QStringLiteral("Exec=\"/opt/My Apps\\\\\\\\x/velmora\"\n") + tail << true;
        QTest::newRow("copy of the older launcher entry")
            << QStringLiteral("[Desktop Entry]\nType=Application\nName=Velmora\nExec=velmora\nIcon=velmora\n")
            << true;
        // Here velmora is only an argument; the program started is notify, so the entry belongs to
        // someone else and stays.
        QTest::newRow("another program")
            << head + QStringLiteral("Exec=/usr/bin/notify velmora\n") + tail << false;
        QTest::newRow("no Exec line") << head + tail << false;
    }
    void olderEntryIsReplaced() {
        QFETCH(QString, older);
        QFETCH(bool, replaced);
        // The whole directory goes, so the listing below shows only what this row created.
        QDir(autostartDir()).removeRecursively();
        QVERIFY(QDir().mkpath(autostartDir()));
        QFile olderFile(autostartDir() + QStringLiteral("/velmora.desktop"));
        QVERIFY(olderFile.open(QIODevice::WriteOnly));
        olderFile.write(older.toUtf8());
        olderFile.close();

        QVERIFY(writeAutostart(QStringLiteral("velmora"), QStringLiteral("/usr/bin/velmora")));

        // In name order "io..." comes before "velmora.desktop", so a kept older entry is appended
        // last.
        QStringList expected{QStringLiteral("io.github.velmora.velmora.desktop")};
        if (!replaced)
            expected.append(QStringLiteral("velmora.desktop"));
        QCOMPARE(QDir(autostartDir()).entryList(QDir::Files, QDir::Name), expected);
        QFile entry(autostartDir() + QStringLiteral("/io.github.velmora.velmora.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(entry.readAll()).contains(QStringLiteral("\nExec=\"/usr/bin/velmora\"\n")));
    }

    // Every start writes the entry while the preference is on (a moved program is followed); turning
    // it off takes the entry away, an older console's one too, and turning it on brings it back.
    void followsThePreference() {
        QDir(autostartDir()).removeRecursively();
        const QString entry = autostartDir() + QStringLiteral("/io.github.velmora.velmora.desktop");
        PreferencesModel preferences;
        // A new model has autostart on, so following it writes the entry at once, before any
        // change is made.
        followAutostartPreference(preferences, QStringLiteral("/usr/bin/velmora"));
        QVERIFY(QFile::exists(entry));

        QFile older(autostartDir() + QStringLiteral("/velmora.desktop"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("[Desktop Entry]\nType=Application\nExec=/usr/local/bin/velmora\n");
        older.close();
        Preferences value = preferences.value();
        value.autostart = false;
        preferences.set(value);
        // Both files must go: an older entry left behind would still start the console after the
        // user turned it off.
        QCOMPARE(QDir(autostartDir()).entryList(QDir::Files), QStringList());

        // A start with the preference off writes nothing.
        PreferencesModel stored;
        // Set before following, so this checks the stored value read at start and not the reaction
        // to a change.
        stored.set(value);
        followAutostartPreference(stored, QStringLiteral("/usr/bin/velmora"));
        QVERIFY(!QFile::exists(entry));

        value.autostart = true;
        // This is the first model, still followed since the start of the test, so the change alone
        // brings the entry back.
        preferences.set(value);
        QVERIFY(QFile::exists(entry));
    }
};

QTEST_GUILESS_MAIN(AutostartTest)
#include "autostart_test.moc"
