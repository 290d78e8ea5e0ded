/*
 * Works out the start-up settings from the settings file and the command line, where the command
 * line wins. configFromSettings() lays stored values over a base without checking them;
 * parseLaunchOptions() takes such a config, puts the given options on top and checks the outcome,
 * so a bad stored value is reported like a bad argument. The first problem found goes into the
 * result's error and ends the parsing. The parser refuses options it does not know, which is why
 * withoutToolkitOptions() can strip Qt's own from the list.
 */
#include "service/launch_options.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

namespace velmora {

namespace {

// A host as given: a final "/" is not part of it.
QString withoutFinalSlash(QString host) {
    if (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

} // namespace

// An absent key keeps the value in `base`, but a key stored with an empty value replaces it: an
// empty host then fails checkHostUrl(), while an empty caFile means no extra certificates.
ServerConfig configFromSettings(QSettings &settings, ServerConfig base) {
    base.apiHost =
        withoutFinalSlash(settings.value(QStringLiteral("server/apiHost"), base.apiHost).toString());
    base.consoleHost =
        withoutFinalSlash(settings.value(QStringLiteral("server/consoleHost"), base.consoleHost).toString());
    base.webHost =
        withoutFinalSlash(settings.value(QStringLiteral("server/webHost"), base.webHost).toString());
    base.caFile = settings.value(QStringLiteral("tls/caFile"), base.caFile).toString();
    return base;
}

// The order matters: the first entry is the default language. The help text of the language option
// spells that default out and has to change with it.
QStringList interfaceLanguages() {
    return {QStringLiteral("ru"), QStringLiteral("en")};
}

// Empty when nothing is stored, which parseLaunchOptions() takes as a wish for the default.
QString languageFromSettings(QSettings &settings) {
    return settings.value(QStringLiteral("ui/language")).toString();
}

// Returns an empty text when `value` is fine, otherwise a message that starts with `option`. Only
// scheme, host and port may be present: a path such as "/chat", a query, a fragment or user info
// is refused.
QString checkHostUrl(const QString &option, const QString &value) {
    // Strict mode reports a malformed address as invalid; the default mode would try to repair it.
    const QUrl url(value, QUrl::StrictMode);
    const bool pathOk = url.path().isEmpty() || url.path() == QStringLiteral("/");
    // QUrl gives the scheme in lower case, so "HTTPS" passes too.
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty() || !pathOk ||
        url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return QStringLiteral("%1: expected an https address such as https://chat.example.com, got \"%2\"")
            .arg(option, value);
    return {};
}

LaunchOptions parseLaunchOptions(const QStringList &arguments, const ServerConfig &base,
                                 const QString &storedLanguage) {
    LaunchOptions result;
    result.config = base;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velmora: the operator console of a website live chat."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the name and version and exit."));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"), QStringLiteral("Start the bundled demo chat server and sign in to it."));
    const QCommandLineOption apiOption(
        QStringLiteral("api-host"), QStringLiteral("API host, https://HOST[:PORT]."), QStringLiteral("url"));
    const QCommandLineOption consoleOption(
        QStringLiteral("console-host"),
        QStringLiteral("Console host (transfers, avatars), https://HOST[:PORT]."), QStringLiteral("url"));
    const QCommandLineOption webOption(
        QStringLiteral("web-host"),
        QStringLiteral("Product web host (transcript images), https://HOST[:PORT]."), QStringLiteral("url"));
    const QCommandLineOption caOption(QStringLiteral("ca-file"),
                                      QStringLiteral("PEM file of extra CA certificates to trust."),
                                      QStringLiteral("file"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("Interface language: %1 (default ru).")
                                                .arg(interfaceLanguages().join(QStringLiteral(", "))),
                                            QStringLiteral("code"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(demoOption);
    parser.addOption(apiOption);
    parser.addOption(consoleOption);
    parser.addOption(webOption);
    parser.addOption(caOption);
    parser.addOption(languageOption);
    // Taken after the options are added, so that it lists them, and before parsing, so that a
    // result with an error carries it as well.
    result.usage = parser.helpText();

    // parse() only reports a failure; process() would print the message and end the program
    // itself.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    // The parser takes the first argument as the program name, so it does not count as positional.
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return result;
    }
    // Set before the checks below and without returning, so a result can have both help and an
    // error.
    result.help = parser.isSet(helpOption);
    result.demo = parser.isSet(demoOption);
    // The version depends on nothing configured: a bad host does not hide it.
    result.version = parser.isSet(versionOption);
    if (result.version)
        return result;

    // A host from the command line or, when none is given there, from the settings file gets the same
    // checks: no request ever goes to a host that is not https.
    const struct {
        const QCommandLineOption &option;
        // The member pointer tells which config field a row reads and writes, so one loop serves
        // the three hosts.
        QString ServerConfig::*field;
        const char *name;
        const char *setting;
    } hosts[] = {{apiOption, &ServerConfig::apiHost, "--api-host", "server/apiHost"},
                 {consoleOption, &ServerConfig::consoleHost, "--console-host", "server/consoleHost"},
                 {webOption, &ServerConfig::webHost, "--web-host", "server/webHost"}};
    for (const auto &host : hosts) {
        const bool given = parser.isSet(host.option);
        const QString value =
            given ? withoutFinalSlash(parser.value(host.option)) : result.config.*host.field;
        // The message names the place to correct: the option if it was given, otherwise the
        // settings key, even when the value came from the base config.
        const QLatin1String name(given ? host.name : host.setting);
        // Hosts from earlier rows are already written when a later one fails, so the config of a
        // result with an error may be half updated.
        if (const QString error = checkHostUrl(name, value); !error.isEmpty()) {
            result.error = error;
            return result;
        }
        result.config.*host.field = value;
    }
    // A CA file named on the command line or in the settings must be readable: without it every
    // request would fail as untrusted, far from the cause.
    const bool caGiven = parser.isSet(caOption);
    // An empty value on the command line still counts as given: it overrides a stored file and
    // leaves no extra certificates.
    const QString caFile = caGiven ? parser.value(caOption) : result.config.caFile;
    if (!caFile.isEmpty() && !QFileInfo(caFile).isReadable()) {
        result.error = QStringLiteral("%1: cannot read \"%2\"")
                           .arg(caGiven ? QStringLiteral("--ca-file") : QStringLiteral("tls/caFile"), caFile);
        return result;
    }
    result.config.caFile = caFile;

    const bool languageGiven = parser.isSet(languageOption);
    result.language = languageGiven ? parser.value(languageOption) : storedLanguage;
    // Only a missing choice gets the default: with nothing stored and no option the language is
    // "ru", but an empty value given on the command line stays empty and fails the check below.
    if (result.language.isEmpty() && !languageGiven)
        result.language = interfaceLanguages().first();
    if (!interfaceLanguages().contains(result.language)) {
        result.error = QStringLiteral("%1: expected one of %2, got \"%3\"")
                           .arg(languageGiven ? QStringLiteral("--language") : QStringLiteral("ui/language"),
                                interfaceLanguages().join(QStringLiteral(", ")), result.language);
        return result;
    }
    return result;
}

// Returns the arguments in their order without those meant for Qt: "app -style fusion --demo"
// becomes "app --demo", because "style" is in the first list and takes "fusion" with it. With
// "-style=fusion" just that one argument goes.
QStringList withoutToolkitOptions(const QStringList &arguments) {
    // The options QGuiApplication and QApplication take, with one dash or two; those of the first
    // list take the next argument as their value unless it is given with "=".
    static const QStringList withValue = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("session"),
                                          QStringLiteral("display"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("name"),
                                          QStringLiteral("title"),
                                          QStringLiteral("qmljsdebugger")};
    static const QStringList withoutValue = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                             QStringLiteral("nograb"), QStringLiteral("dograb"),
                                             QStringLiteral("sync")};
    QStringList ours;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // The program name stays whatever it looks like, and so does an argument without a dash,
        // unless it was skipped as the value of a Qt option.
        if (i == 0 || !argument.startsWith(u'-')) {
            ours.append(argument);
            continue;
        }
        // One dash or two are cut, then anything from "=" on, so "--style=fusion" is looked up as
        // "style".
        QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        if (equals >= 0)
            name.truncate(equals);
        if (withValue.contains(name)) {
            // If the option comes last and has no value, this moves past the end and the loop
            // stops.
            if (equals < 0)
                ++i; // its value
        } else if (!withoutValue.contains(name) || equals >= 0) {
            // A flag written with a value, such as "-sync=1", is kept, so the parser gets to
            // report it.
            ours.append(argument);
        }
    }
    return ours;
}

} // namespace velmora
