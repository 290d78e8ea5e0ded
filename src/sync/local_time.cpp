#include "sync/local_time.h"

#include "service/json_access.h"

#include <QDate>
#include <QTime>

namespace velmora {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

bool AllDigits(QStringView text) {
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Strict "yyyy-MM-dd hh:mm:ss" read as UTC; date and time are read apart so that a local-time gap
// (daylight saving) can never make a valid server time invalid.
QDateTime ParseServerTime(const QString &dtime) {
    if (dtime.size() != 19 || dtime.at(4) != u'-' || dtime.at(7) != u'-' || dtime.at(10) != u' ' ||
        dtime.at(13) != u':' || dtime.at(16) != u':')
        return {};
    const QStringView v(dtime);
    if (!AllDigits(v.mid(0, 4)) || !AllDigits(v.mid(5, 2)) || !AllDigits(v.mid(8, 2)) ||
        !AllDigits(v.mid(11, 2)) || !AllDigits(v.mid(14, 2)) || !AllDigits(v.mid(17, 2)))
        return {};
    const QDate date(v.mid(0, 4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt());
    const QTime time(v.mid(11, 2).toInt(), v.mid(14, 2).toInt(), v.mid(17, 2).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QString LocalTimeText(const QString &dtime) {
    const QDateTime utc = ParseServerTime(dtime);
    if (!utc.isValid())
        throw AnswerError("not a server time: " + dtime.left(40).toStdString());
    const QDateTime local = utc.toLocalTime();
    if (local.time() == QTime(0, 0))
        return local.date().toString(QStringLiteral("yyyy-MM-dd"));
    return local.toString(kDateTimeFormat);
}

QString FormatLocalNow(const QDateTime &moment) {
    return moment.toLocalTime().toString(kDateTimeFormat);
}

} // namespace velmora
