/*
 * Decides which visitors a filter lets through, which name and icon they get, and where a
 * visitor's card opens. Category and icon both rest on the operator name, the dialog count and the
 * age of the visit, measured against the UTC time the caller passes in. The age is worked out
 * after the tests that do without it, so a malformed visit time throws AnswerError only when a
 * decision gets that far.
 */
#include "ui/visitor_rules.h"

#include "service/json_access.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace velmora {

namespace {

// The number written by the digits text[from, from + count), or -1 when one is not a digit.
int digitsAt(const QString &text, int from, int count) {
    // The range must lie inside the text, which readVisitTime ensures by checking the length
    // first. "12" builds 1, then 12; a sign or a space gives -1.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd HH:mm:ss", read by hand: the list reads one per visitor and tick.
QDateTime readVisitTime(const QString &text) {
    // The length is tested first because at() needs a valid index.
    if (text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u' ' ||
        text.at(13) != u':' || text.at(16) != u':')
        return {};
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Digits alone can still spell month 13 or hour 24; these are turned away here.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

qint64 visitAgeMinutes(const QString &visittime, const QDateTime &nowUtc) {
    const QDateTime visit = readVisitTime(visittime);
    if (!visit.isValid())
        throw AnswerError("not a visit time: " + visittime.left(40).toStdString());
    // The sign is dropped, so a visit slightly ahead of the clock has an age too. The division
    // rounds down: 119 seconds give 1, 120 give 2.
    return qAbs(visit.secsTo(nowUtc)) / 60;
}

QString visitorDisplayName(const TUserSB &visitor) {
    return visitor.name.isEmpty() ? visitor.ip : visitor.name;
}

bool visitorSiteShown(const TUserSB &visitor, const QString &site) {
    return site == visitor.urlto || site == kAllVisitorSites;
}

bool visitorCategoryShown(const TUserSB &visitor, const QString &category, const QDateTime &nowUtc) {
    if (category == kAllVisitors)
        return true;
    if (category == kInChat && !visitor.opname.isEmpty())
        return true;
    if (category == kNewVisitors && visitor.opname.isEmpty() && visitor.dialogscnt == QLatin1String("0"))
        return true;
    const qint64 age = visitAgeMinutes(visitor.visittime, nowUtc);
    if (category == kMissedRequests && age >= 2)
        return true;
    return visitor.opname.isEmpty() && category == kDialogRequests && age == 0;
}

bool visitorShown(const TUserSB &visitor, const QString &category, const QString &site,
                  const QDateTime &nowUtc) {
    return visitorSiteShown(visitor, site) && visitorCategoryShown(visitor, category, nowUtc);
}

VisitorIcon visitorIcon(const TUserSB &visitor, const QDateTime &nowUtc) {
    if (!visitor.opname.isEmpty())
        return VisitorIcon::InDialog;
    // Decided before the visit time is read, so no age is needed for a visitor without dialogs.
    if (visitor.dialogscnt == QLatin1String("0"))
        return VisitorIcon::Visitor;
    if (visitAgeMinutes(visitor.visittime, nowUtc) >= 2)
        return VisitorIcon::Missed;
    return VisitorIcon::DialogRequest;
}

QPoint visitorCardPlace(QPoint cursor, QSize card, const QRect &screen) {
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    const int left = std::min(cursor.x(), right - card.width());
    // With the screen bottom at 1080, a card 200 high and the cursor at 900, 900 + 200 + 60 passes
    // the bottom, so the top becomes 820.
    const int top = cursor.y() + card.height() + 60 < bottom ? cursor.y() : bottom - card.height() - 60;
    return QPoint(left, top);
}

} // namespace velmora
