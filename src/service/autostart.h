#pragma once

#include "model/preferences.h"

#include <QString>

namespace velmora {

// The name under which the console registers itself to start with the user's session: the
// executable's file name up to its first dot, every letter after the first in lower case
// ("Console.Main.exe" and "CONSOLE.exe" both give "Console").
QString autostartTitle(const QString &fileName);

// The text of the XDG autostart entry that starts `executablePath`, or an empty text when the path
// cannot be written into an entry safely (a control character).
QString autostartDesktopEntry(const QString &title, const QString &executablePath);

// The file name (within ~/.config/autostart) of the console's XDG autostart entry: the launcher
// entry's, so the desktop knows the two as one application.
QString autostartFileName();

// Registers `executablePath` to start with the session under `title`: on Windows the Run value of
// the current user, elsewhere ~/.config/autostart/<autostartFileName()>. An entry that an older
// console wrote there as <title>.desktop for a program of the same name is removed, so the console
// never starts twice. Every start writes it again. Returns whether it was written.
bool writeAutostart(const QString &title, const QString &executablePath);

// Takes away what writeAutostart wrote for `title` (and an older console's entry for it); true when
// nothing of it is left.
bool removeAutostart(const QString &title);

// Writes or removes the entry for `executablePath` now, as the operator's autostart preference says,
// and again whenever it changes. Every start writes the entry again, so a moved program is followed.
void followAutostartPreference(PreferencesModel &preferences, const QString &executablePath);

} // namespace velmora
