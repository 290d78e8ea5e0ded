#pragma once

#include <QDateTime>
#include <QString>

namespace velmora {

// A server time (UTC) read as a locale-driven reader takes "yyyy-mm-dd hh:nn:ss": a four-digit year,
// one- or two-digit month, day, hour and minute, optional seconds. Invalid for any other text, and
// for a date or time that does not exist.
QDateTime ReadServerTime(QStringView text);

// A server time as local time, "yyyy-MM-dd hh:mm:ss"; a local time of exactly midnight is written as
// the date alone. Text that is no server time is given back as it is.
QString LocalTimeText(const QString &dtime);

// The local time of `moment`, "yyyy-MM-dd hh:mm:ss", for the operator's own message blocks.
QString FormatLocalNow(const QDateTime &moment);

} // namespace velmora
