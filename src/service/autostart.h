#pragma once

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

} // namespace velmora
