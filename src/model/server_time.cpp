#include "model/server_time.h"

#include <QDate>
#include <QTime>

namespace velmora {

namespace {

// Reads one to `maxDigits` digits at `at`; -1 when there is none.
int readNumber(QStringView text, qsizetype &at, int maxDigits) {
    int value = 0;
    int digits = 0;
    while (at < text.size() && digits < maxDigits && text.at(at) >= u'0' && text.at(at) <= u'9') {
        value = value * 10 + (text.at(at).unicode() - u'0');
        ++at;
        ++digits;
    }
    return digits > 0 ? value : -1;
}

bool readSeparator(QStringView text, qsizetype &at, char16_t separator) {
    if (at >= text.size() || text.at(at) != separator)
        return false;
    ++at;
    return true;
}

} // namespace

QDateTime readServerTime(QStringView text) {
    qsizetype at = 0;
    const int year = text.size() >= 4 ? readNumber(text, at, 4) : -1;
    if (at != 4 || !readSeparator(text, at, u'-'))
        return {};
    const int month = readNumber(text, at, 2);
    if (month < 0 || !readSeparator(text, at, u'-'))
        return {};
    const int day = readNumber(text, at, 2);
    if (day < 0 || !readSeparator(text, at, u' '))
        return {};
    const int hour = readNumber(text, at, 2);
    if (hour < 0 || !readSeparator(text, at, u':'))
        return {};
    const int minute = readNumber(text, at, 2);
    int second = 0;
    if (minute >= 0 && at < text.size()) {
        if (!readSeparator(text, at, u':') || (second = readNumber(text, at, 2)) < 0)
            return {};
    }
    if (minute < 0 || at != text.size())
        return {};
    // Date and time are checked apart, so that a local-time gap (daylight saving) never makes a valid
    // server time invalid.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

} // namespace velmora
