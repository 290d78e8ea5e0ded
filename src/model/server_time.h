#pragma once

#include <QDateTime>
#include <QStringView>

namespace velmora {

// A server time (UTC) read as a locale-driven reader takes "yyyy-mm-dd hh:nn:ss": a four-digit year,
// one- or two-digit month, day, hour and minute, optional seconds. Invalid for any other text, and
// for a date or time that does not exist.
QDateTime readServerTime(QStringView text);

} // namespace velmora
