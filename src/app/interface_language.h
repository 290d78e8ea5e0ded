#pragma once

#include <QString>

namespace velmora {

// Makes `language` the interface's language for every text looked up from now on: "ru" shows the
// source texts as they are written, "en" installs the English catalogue built into the program. The
// windows must be built after it. Returns false, and leaves the interface in Russian, for a language
// it does not know or whose catalogue does not load.
bool setInterfaceLanguage(const QString &language);

} // namespace velmora
