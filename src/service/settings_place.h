#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace velmora {

// Where the console keeps its settings for `profile` ("Velmora", or the demo's own profile): on
// Windows the registry key "HKEY_CURRENT_USER\Software\<profile>", whose group "cookie" holds the
// session; elsewhere the native file of organisation "Velmora" and application <profile>
// (~/.config/Velmora/<profile>.conf on Linux).
struct SettingsPlace {
    QString registryKey; // Windows: the whole key; empty elsewhere
    QString organization;
    QString application;

    bool operator==(const SettingsPlace &) const = default;
};
SettingsPlace settingsPlace(const QString &profile, bool windows);

// The profile whose settings and keychain entry are used: "Velmora" unless the demo chose its own.
void setSettingsProfile(const QString &profile);
QString settingsProfile();

// The path of the console's own file `name` for the settings profile, in the configuration folder
// beside the settings (~/.config/Velmora/<name>; a profile other than "Velmora" puts its own name in
// front: "velmora-demo-<name>").
QString profileFilePath(const QString &name);

// The settings of the profile, at their place on this system.
std::unique_ptr<QSettings> openSettings();

} // namespace velmora
