#pragma once

#include "service/server_config.h"

#include <QSettings>
#include <QString>
#include <QStringList>

namespace velmora {

// What the command line asks for.
struct LaunchOptions {
    ServerConfig config;
    bool demo = false;    // start the bundled chat server simulator and sign in to it
    bool help = false;    // print the usage and end
    bool version = false; // print the product's name and version and end
    QString language;     // the interface's language: "ru" (the default) or "en"
    QString error;        // a bad option or host: print it and end with code 2
    QString usage;        // the text --help prints
};

// The server settings from the settings file ("server/apiHost", "server/consoleHost",
// "server/webHost", "tls/caFile") over the built-in defaults; a final "/" of a host is dropped.
ServerConfig configFromSettings(QSettings &settings, ServerConfig base = {});

// The languages the interface speaks: "ru", the language of every source text, and "en".
QStringList interfaceLanguages();
// The interface's language from the settings file ("ui/language"), empty when it is not set.
QString languageFromSettings(QSettings &settings);

// Parses the command line (arguments[0] is the program) over `base` and the stored language. Every
// host, given on the command line or taken from `base`, must pass checkHostUrl; a bad one is the error,
// named after its option or its setting. The language is --language's value, else the stored one, else
// "ru"; one that is not in interfaceLanguages is the error, named the same way. With --version nothing
// is checked beyond the command line's form.
LaunchOptions parseLaunchOptions(const QStringList &arguments, const ServerConfig &base,
                                 const QString &storedLanguage = QString());

// The arguments without the toolkit's own options (-platform offscreen, -style=fusion, --display :1,
// ...) and their values: what is left is ours alone, parsed before the toolkit (and a display) starts.
QStringList withoutToolkitOptions(const QStringList &arguments);

// An https URL with a host and nothing after it but an optional port and "/"; empty when good.
QString checkHostUrl(const QString &option, const QString &value);

} // namespace velmora
