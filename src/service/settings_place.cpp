/*
 * Turns one process-wide profile name into the places where settings and the console's own files
 * live. settingsProfile, profileFilePath and openSettings look the name up at each call, so it has
 * to be set before they are used; a settings object opened earlier stays at its old place.
 * settingsPlace depends on its arguments alone, so either platform's answer can be had on any
 * system.
 */
#include "service/settings_place.h"

#include <QStandardPaths>

namespace velmora {

namespace {

QString &profileName() {
    static QString name = QStringLiteral("Velmora");
    return name;
}

} // namespace

SettingsPlace settingsPlace(const QString &profile, bool windows) {
    SettingsPlace place{
        .registryKey = QString(), .organization = QStringLiteral("Velmora"), .application = profile};
    // Qt would add the application under the organisation ("Software\Velmora\Velmora"); the key
    // the console has always used is the profile's own.
    if (windows)
        place.registryKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\") + profile;
    return place;
}

void setSettingsProfile(const QString &profile) {
    profileName() = profile;
}

QString settingsProfile() {
    return profileName();
}

QString profileFilePath(const QString &name) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Velmora/");
    const QString profile = settingsProfile();
    if (profile == QLatin1String("Velmora"))
        return folder + name;
    // Profile "Velmora Demo" and name "a.txt" give "velmora-demo-a.txt": lower case, each space a
    // hyphen. The folder is not created here.
    return folder + profile.toLower().replace(u' ', u'-') + u'-' + name;
}

std::unique_ptr<QSettings> openSettings() {
#ifdef Q_OS_WIN
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    const SettingsPlace place = settingsPlace(settingsProfile(), windows);
    if (!place.registryKey.isEmpty())
        return std::make_unique<QSettings>(place.registryKey, QSettings::NativeFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, place.organization,
                                       place.application);
}

} // namespace velmora
