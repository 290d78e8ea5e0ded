/*
 * Decides whether a visitor's row passes the filters and which name and icon it shows, from the
 * record and the time passed in. Tests on `opname` and `dialogscnt` come before the visit age,
 * because reading the age throws on an unreadable time.
 */
#include "windows/visitor_rules.h"

#include "service/json_access.h"
#include "sync/local_time.h"

#include <algorithm>

namespace velmora {

qint64 visitAgeMinutes(const QString &visittime, const QDateTime &nowUtc) {
    const QDateTime visit = ReadServerTime(visittime);
    if (!visit.isValid())
        throw AnswerError("not a visit time: " + visittime.left(40).toStdString());
    // A visit time ahead of `nowUtc` counts like one behind it: 150 s either way gives 2.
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
    // From here on the age decides: 30 s gives 0 and can match a dialog request, 120 s gives 2 and
    // can match a missed one, 90 s gives 1 and matches neither.
    const qint64 age = visitAgeMinutes(visitor.visittime, nowUtc);
    if (category == kMissedRequests && age >= 2)
        return true;
    return visitor.opname.isEmpty() && category == kDialogRequests && age == 0;
}

bool visitorShown(const TUserSB &visitor, const QString &category, const QString &site,
                  const QDateTime &nowUtc) {
    // A visitor refused by the site filter never has its visit time read.
    return visitorSiteShown(visitor, site) && visitorCategoryShown(visitor, category, nowUtc);
}

VisitorIcon visitorIcon(const TUserSB &visitor, const QDateTime &nowUtc) {
    if (!visitor.opname.isEmpty())
        return VisitorIcon::InDialog;
    if (visitor.dialogscnt == QLatin1String("0"))
        return VisitorIcon::Visitor;
    // 119 s still counts as 1 and falls through to a request.
    if (visitAgeMinutes(visitor.visittime, nowUtc) >= 2)
        return VisitorIcon::Missed;
    return VisitorIcon::DialogRequest;
}

QPoint visitorCardPlace(QPoint cursor, QSize card, const QRect &screen) {
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    const int left = std::min(cursor.x(), right - card.width());
    const int top = cursor.y() + card.height() + 60 < bottom ? cursor.y() : bottom - card.height() - 60;
    return QPoint(left, top);
}

} // namespace velmora
