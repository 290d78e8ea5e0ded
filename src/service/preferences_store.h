#pragma once

#include "model/preferences.h"

class QSettings;

namespace velmora {

// The preferences kept in `settings` (group "preferences"). A value that is missing or not one the
// preferences offer reads as its default.
Preferences readPreferences(QSettings &settings);
void writePreferences(QSettings &settings, const Preferences &preferences);

} // namespace velmora
