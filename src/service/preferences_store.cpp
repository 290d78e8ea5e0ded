/*
 * Loads and saves the operator's preferences in one settings group. Each value is read on its own
 * against a default-constructed Preferences, so a missing or unusable entry falls back alone and
 * leaves the others as stored. Reading and writing spell the same keys separately, so a new
 * preference needs a line in both functions.
 */
#include "service/preferences_store.h"

#include <QSettings>

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

const QString kGroup = QStringLiteral("preferences");

bool readBool(const QSettings &settings, const QString &key, bool fallback) {
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    // Comparing as text accepts a stored bool as well as a string from a settings file: " TRUE "
    // and "1" both give true, while "yes" gives the fallback.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

int readInt(const QSettings &settings, const QString &key, int fallback) {
    bool ok = false;
    // A missing key gives an empty string, which fails to parse like "50%" does, so both end in
    // the fallback.
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

Preferences readPreferences(QSettings &settings) {
    const Preferences defaults;
    Preferences read;
    settings.beginGroup(kGroup);
    read.chime = readBool(settings, QStringLiteral("chime"), defaults.chime);
    read.chimeVolume = readInt(settings, QStringLiteral("chimeVolume"), defaults.chimeVolume);
    // A volume out of range is replaced, not clamped: 0 and 100 are kept, but 101 becomes the
    // default rather than 100.
    if (read.chimeVolume < 0 || read.chimeVolume > 100)
        read.chimeVolume = defaults.chimeVolume;
    read.desktopNotifications =
        readBool(settings, QStringLiteral("desktopNotifications"), defaults.desktopNotifications);
    read.reminderSeconds = readInt(settings, QStringLiteral("reminderSeconds"), defaults.reminderSeconds);
    // Only an exact member of kReminderChoices is accepted; a number between two choices becomes
    // the default.
    if (std::find(std::begin(kReminderChoices), std::end(kReminderChoices), read.reminderSeconds) ==
        std::end(kReminderChoices))
        read.reminderSeconds = defaults.reminderSeconds;
    read.enterSends = readBool(settings, QStringLiteral("enterSends"), defaults.enterSends);
    read.spellCheck = readBool(settings, QStringLiteral("spellCheck"), defaults.spellCheck);
    read.spellRussian = readBool(settings, QStringLiteral("spellRussian"), defaults.spellRussian);
    read.spellEnglish = readBool(settings, QStringLiteral("spellEnglish"), defaults.spellEnglish);
    read.autostart = readBool(settings, QStringLiteral("autostart"), defaults.autostart);
    // Closes the group opened above; left open, it would prefix every later key the caller uses on
    // the same settings object.
    settings.endGroup();
    return read;
}

// Values are stored as given, without a range check; readPreferences does the checking on the way
// back.
void writePreferences(QSettings &settings, const Preferences &preferences) {
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("chime"), preferences.chime);
    settings.setValue(QStringLiteral("chimeVolume"), preferences.chimeVolume);
    settings.setValue(QStringLiteral("desktopNotifications"), preferences.desktopNotifications);
    settings.setValue(QStringLiteral("reminderSeconds"), preferences.reminderSeconds);
    settings.setValue(QStringLiteral("enterSends"), preferences.enterSends);
    settings.setValue(QStringLiteral("spellCheck"), preferences.spellCheck);
    settings.setValue(QStringLiteral("spellRussian"), preferences.spellRussian);
    settings.setValue(QStringLiteral("spellEnglish"), preferences.spellEnglish);
    settings.setValue(QStringLiteral("autostart"), preferences.autostart);
    settings.endGroup();
    // Writes the changes out now instead of leaving them to a later automatic sync.
    settings.sync();
}

} // namespace velmora
