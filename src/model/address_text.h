#pragma once

#include <QString>

namespace velmora {

// A web address as people read it: percent-encoded letters and spaces decoded (Cyrillic readable),
// a password left out. Characters that would change how the line reads but do not show (controls,
// direction marks, zero-width characters) stay percent-encoded. A text that is no address is
// returned as it is.
QString addressForPeople(const QString &address);

} // namespace velmora
