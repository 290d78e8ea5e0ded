/*
 * Checks how the command line and the stored settings combine into one LaunchOptions.
 * configFromSettings() and languageFromSettings() read the stored values, parseLaunchOptions()
 * lays the arguments over them and checks the outcome, and withoutToolkitOptions() takes the
 * toolkit's own options out of an argument list. A given option wins over its setting, and a
 * problem comes back as text in options.error, which is empty when all is well. Tests that need
 * stored settings write them to a temporary INI file, apart from the user's own.
 */
#include "service/launch_options.h"

#include <QTemporaryFile>
#include <QTest>

using namespace velmora;

class LaunchOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Rows with good set to false leave apiHost empty, because parses() returns before it compares
    // that column. The refused addresses are spread over the three host options, which shows that
    // each of them is checked.
    void parses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("apiHost");
        QTest::addColumn<bool>("demo");
        QTest::newRow("none keeps the defaults")
            << QStringList{} << true << QStringLiteral("https://api.default") << false;
        QTest::newRow("demo") << QStringList{"--demo"} << true << QStringLiteral("https://api.default")
                              << true;
        // The port stays and only the final slash goes, so the stored form has no slash at its
        // end.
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
        // The file is tried while the options are parsed, so a wrong path shows up at launch and
        // not at the first connection.
        QTest::newRow("unreadable CA file")
            << QStringList{"--ca-file", "/nonexistent/ca.pem"} << false << QString() << false;
    }
    void parses() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, good);
        QFETCH(QString, apiHost);
        QFETCH(bool, demo);
        // Stands for what was configured before the command line is read; a host that no option
        // names must come through unchanged.
        ServerConfig base;
        base.apiHost = QStringLiteral("https://api.default");
        // The list begins with the program's name, as in argv. Without it the first real argument
        // would be taken for the name and skipped.
        const LaunchOptions options = parseLaunchOptions(QStringList{"velmora"} + arguments, base);
        QCOMPARE(options.error.isEmpty(), good);
        if (!good)
            return;
        QCOMPARE(options.config.apiHost, apiHost);
        QCOMPARE(options.demo, demo);
        QVERIFY(options.usage.contains(QStringLiteral("--ca-file")));
    }

    // --version answers whatever is configured; only the command line's form is checked.
    void version_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("version");
        // The message names the setting and not --api-host, because the refused value came from
        // the stored configuration.
        const QString badStored = QStringLiteral("server/apiHost: expected an https address such as "
                                                 "https://chat.example.com, got \"http://stored\"");
        QTest::newRow("long") << QStringList{"--version"} << QString() << true;
        QTest::newRow("short") << QStringList{"-v"} << QString() << true;
        // Two bad hosts at once, the stored one and the option's, and still no error: with
        // --version the values are not judged.
        QTest::newRow("with a bad host option")
            << QStringList{"--version", "--api-host", "http://x"} << QString() << true;
        // A stray argument is an error of form, so it is reported, and version stays false even
        // though --version was given.
        QTest::newRow("stray argument")
            << QStringList{"--version", "extra"} << QStringLiteral("Unexpected argument: extra") << false;
        // The counterpart to the rows above: it proves that the stored host is refused when
        // --version is absent, so those rows pass because of the option.
        QTest::newRow("no --version: the stored host is checked") << QStringList{} << badStored << false;
    }
    void version() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(bool, version);
        ServerConfig stored;
        stored.apiHost = QStringLiteral("http://stored");
        const LaunchOptions options = parseLaunchOptions(QStringList{"velmora"} + arguments, stored);
        QCOMPARE(options.error, error);
        QCOMPARE(options.version, version);
        QVERIFY(options.usage.contains(QStringLiteral("--version")));
    }

    // A host from the settings file gets exactly the checks of the command line: a final "/" goes, and
    // anything but an https host is the error, named after its setting (main ends with code 2).
    void storedHostsAreChecked_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::addColumn<QString>("apiHost");
        QTest::newRow("https with a final slash")
            << "https://chat.example.com/" << QStringList{} << QString() << "https://chat.example.com";
        QTest::newRow("plain http")
            << "http://chat.example.com" << QStringList{}
            << "server/apiHost: expected an https address such as https://chat.example.com, got "
               "\"http://chat.example.com\""
            << QString();
        QTest::newRow("a path") << "https://chat.example.com/api" << QStringList{}
                                << "server/apiHost: expected an https address such as "
                                   "https://chat.example.com, got \"https://chat.example.com/api\""
                                << QString();
        // Only the value that ends up in use is checked; the bad stored host is replaced before it
        // can cause an error.
        QTest::newRow("overridden on the command line")
            << "http://chat.example.com" << QStringList{"--api-host", "https://good.example"} << QString()
            << "https://good.example";
    }
    void storedHostsAreChecked() {
        QFETCH(QString, stored);
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(QString, apiHost);
        QTemporaryFile file;
        // fileName() is empty until open() has created the file. QSettings is declared after the
        // file and so destroyed before it: its last write happens while the file still exists, and
        // the file's destructor then removes it.
        QVERIFY(file.open());
        QSettings settings(file.fileName(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("server/apiHost"), stored);
        // Read through the same QSettings object that was written to, so no sync() is needed for
        // the value to be seen.
        const LaunchOptions options =
            parseLaunchOptions(QStringList{"velmora"} + arguments, configFromSettings(settings));
        QCOMPARE(options.error, error);
        if (error.isEmpty())
            QCOMPARE(options.config.apiHost, apiHost);
    }

    // The interface's language: the command line over the setting, Russian when neither says; a value
    // it does not speak is an error named after where it came from.
    void language_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("stored"); // null: no "ui/language" in the settings
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("language");
        QTest::newRow("neither: Russian") << QStringList{} << QString() << QString() << "ru";
        // The "" makes an empty but not null string, so the key is written with an empty value.
        // That counts the same as having no key.
        QTest::newRow("empty setting: Russian") << QStringList{} << "" << QString() << "ru";
        QTest::newRow("option") << QStringList{"--language", "en"} << QString() << QString() << "en";
        QTest::newRow("setting") << QStringList{} << "en" << QString() << "en";
        QTest::newRow("option over setting") << QStringList{"--language", "ru"} << "en" << QString() << "ru";
        // The option settles the language, so the unknown "fr" in the settings is not reported.
        QTest::newRow("option over a bad setting")
            << QStringList{"--language=en"} << "fr" << QString() << "en";
        // The codes are matched by case, and a good setting does not stand in for a bad option:
        // "EN" is an error although "en" is stored.
        QTest::newRow("bad option") << QStringList{"--language", "EN"} << "en"
                                    << "--language: expected one of ru, en, got \"EN\"" << QString();
        // An empty option is an error, unlike an empty setting, which falls back to Russian.
        QTest::newRow("empty option") << QStringList{"--language", ""} << QString()
                                      << "--language: expected one of ru, en, got \"\"" << QString();
        QTest::newRow("bad setting") << QStringList{} << "de"
                                     << "ui/language: expected one of ru, en, got \"de\"" << QString();
        // This text is worded by Qt's command line parser, so an installed translation or a change
        // in Qt would alter it.
        QTest::newRow("option without its value")
            << QStringList{"--language"} << QString() << "Missing value after '--language'." << QString();
    }
    void language() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, stored);
        QFETCH(QString, error);
        QFETCH(QString, language);
        QTemporaryFile file;
        QVERIFY(file.open());
        QSettings settings(file.fileName(), QSettings::IniFormat);
        // A null leaves the key out altogether; writing it would turn the "neither" row into a
        // second "empty setting" row.
        if (!stored.isNull())
            settings.setValue(QStringLiteral("ui/language"), stored);
        const LaunchOptions options = parseLaunchOptions(
            QStringList{"velmora"} + arguments, configFromSettings(settings), languageFromSettings(settings));
        QCOMPARE(options.error, error);
        if (error.isEmpty())
            QCOMPARE(options.language, language);
        // The usage text has to be filled in after an error as well, hence no early return above.
        QVERIFY(options.usage.contains(QStringLiteral("--language <code>")));
    }

    void settingsUnderOptions() {
        QTemporaryFile file;
        QVERIFY(file.open());
        QSettings settings(file.fileName(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("server/apiHost"), QStringLiteral("https://from.settings"));
        // The INI file serves as its own CA file: the check asks only whether the file can be
        // read, not whether it holds certificates.
        settings.setValue(QStringLiteral("tls/caFile"), file.fileName());
        const ServerConfig fromSettings = configFromSettings(settings);
        QCOMPARE(fromSettings.apiHost, QStringLiteral("https://from.settings"));
        QCOMPARE(fromSettings.caFile, file.fileName());
        const LaunchOptions options =
            parseLaunchOptions({"velmora", "--api-host", "https://from.option"}, fromSettings);
        QCOMPARE(options.config.apiHost, QStringLiteral("https://from.option"));
        // Options replace settings one by one: giving --api-host leaves the CA file from the
        // settings in place.
        QCOMPARE(options.config.caFile, file.fileName());

        // A CA file in the settings that cannot be read is named as the setting.
        ServerConfig missing = fromSettings;
        missing.caFile = QStringLiteral("/nonexistent/ca.pem");
        QCOMPARE(parseLaunchOptions({"velmora"}, missing).error,
                 QStringLiteral("tls/caFile: cannot read \"/nonexistent/ca.pem\""));
        // The command line's own file stands in for it.
        QVERIFY(parseLaunchOptions({"velmora", "--ca-file", file.fileName()}, missing).error.isEmpty());
    }

    // The toolkit's options are left to it; ours stay, whatever their place.
    void toolkitOptionsSetAside_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("ours");
        QTest::newRow("none") << QStringList{"--help"} << QStringList{"--help"};
        // The value has to go along with its option; left behind, "offscreen" would be a stray
        // argument and refused.
        QTest::newRow("platform with its value")
            << QStringList{"-platform", "offscreen", "--demo"} << QStringList{"--demo"};
        // With "=" the value is part of the same argument, so nothing after it is taken.
        // "-reverse" has no value, and "en" stays because it belongs to --language.
        QTest::newRow("two dashes and =") << QStringList{"--style=fusion", "--language", "en", "-reverse"}
                                          << QStringList{"--language", "en"};
        QTest::newRow("display before ours")
            << QStringList{"-display", ":3", "--api-host", "https://a.example"}
            << QStringList{"--api-host", "https://a.example"};
        // Names are compared whole: "--platformx" begins like a toolkit option but is not one, so
        // parseLaunchOptions() still gets to see it.
        QTest::newRow("an unknown option stays, to be refused")
            << QStringList{"-bogus", "--platformx"} << QStringList{"-bogus", "--platformx"};
    }
    void toolkitOptionsSetAside() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, ours);
        // The program's name at the front is kept, so the result can go straight to
        // parseLaunchOptions().
        QCOMPARE(withoutToolkitOptions(QStringList{"velmora"} + arguments), QStringList{"velmora"} + ours);
    }
};

QTEST_GUILESS_MAIN(LaunchOptionsTest)
#include "launch_options_test.moc"
