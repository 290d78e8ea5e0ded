#include "sync/local_time.h"

#include <QDate>
#include <QTime>

namespace velmora {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

QString localTimeText(const QString &dtime) {
    const QDateTime utc = readServerTime(dtime);
    if (!utc.isValid())
        return dtime; // shown as it came: one odd time must not keep its whole answer from being read
    const QDateTime local = utc.toLocalTime();
    if (local.time() == QTime(0, 0))
        return local.date().toString(QStringLiteral("yyyy-MM-dd"));
    return local.toString(kDateTimeFormat);
}

QString formatLocalNow(const QDateTime &moment) {
    return moment.toLocalTime().toString(kDateTimeFormat);
}

} // namespace velmora
