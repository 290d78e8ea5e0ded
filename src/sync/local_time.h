#pragma once

#include <QDateTime>
#include <QString>

namespace velmora {

// A server time "yyyy-MM-dd hh:mm:ss" (UTC) as local time in the same form; a local time of exactly
// midnight is written as the date alone. Text of any other form is an AnswerError.
QString LocalTimeText(const QString &dtime);

// The local time of `moment`, "yyyy-MM-dd hh:mm:ss", for the operator's own message blocks.
QString FormatLocalNow(const QDateTime &moment);

} // namespace velmora
