#pragma once

#include "model/server_time.h"

#include <QDateTime>
#include <QString>

namespace velmora {

// A server time as local time, "yyyy-MM-dd hh:mm:ss"; a local time of exactly midnight is written as
// the date alone. Text that is no server time is given back as it is.
QString localTimeText(const QString &dtime);

// The local time of `moment`, "yyyy-MM-dd hh:mm:ss", for the operator's own message blocks.
QString formatLocalNow(const QDateTime &moment);

} // namespace velmora
