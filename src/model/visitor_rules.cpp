/*
 * Decides which visitors are shown and with which icon, from the record's texts and a time the
 * caller passes in. The category filter and the icon both get the age from visitAgeMinutes, which
 * throws on a visit time it cannot read. Both try opname and dialogscnt first, so such a time
 * matters only for visitors those fields do not settle.
 */
#include "model/visitor_rules.h"

#include "model/answer_error.h"
#include "model/server_time.h"

namespace velmora {

QString visitorCategoryCaption(VisitorCategory category) {
    switch (category) {
    case VisitorCategory::All:
        // All leaves the switch for the shared return below, which also gives the function a
        // result for a value outside the enum.
        break;
    case VisitorCategory::New:
        return kNewVisitors;
    case VisitorCategory::DialogRequests:
        return kDialogRequests;
    case VisitorCategory::InChat:
        return kInChat;
    case VisitorCategory::Missed:
        return kMissedRequests;
    }
    return kAllVisitors;
}

QString visitorSiteCaption(const std::optional<QString> &site) {
    return site ? *site : kAllVisitorSites.text();
}

qint64 visitAgeMinutes(const QString &visittime, const QDateTime &nowUtc) {
    const QDateTime visit = readServerTime(visittime);
    if (!visit.isValid())
        throw AnswerError("not a visit time: " + visittime.left(40).toStdString());
    // The absolute value lets a visit time ahead of nowUtc count like a past one: 130 s either way
    // gives 2.
    return qAbs(visit.secsTo(nowUtc)) / 60;
}

QString visitorDisplayName(const TUserSB &visitor) {
    return visitor.name.isEmpty() ? visitor.ip : visitor.name;
}

bool visitorSiteShown(const TUserSB &visitor, const std::optional<QString> &site) {
    return !site || *site == visitor.urlto;
}

bool visitorCategoryShown(const TUserSB &visitor, VisitorCategory category, const QDateTime &nowUtc) {
    if (category == VisitorCategory::All)
        return true;
    if (category == VisitorCategory::InChat && !visitor.opname.isEmpty())
        return true;
    if (category == VisitorCategory::New && visitor.opname.isEmpty() &&
        visitor.dialogscnt == QLatin1String("0"))
        return true;
    const qint64 age = visitAgeMinutes(visitor.visittime, nowUtc);
    // Missed does not look at opname, while a request needs it empty and an age under one minute;
    // a visit 90 s old has age 1 and fits neither.
    if (category == VisitorCategory::Missed && age >= 2)
        return true;
    return visitor.opname.isEmpty() && category == VisitorCategory::DialogRequests && age == 0;
}

bool visitorShown(const TUserSB &visitor, const VisitorFilter &filter, const QDateTime &nowUtc) {
    // A visitor refused by the site filter never has its visit time read.
    return visitorSiteShown(visitor, filter.site) && visitorCategoryShown(visitor, filter.category, nowUtc);
}

VisitorIcon visitorIcon(const TUserSB &visitor, const QDateTime &nowUtc) {
    if (!visitor.opname.isEmpty())
        return VisitorIcon::InDialog;
    if (visitor.dialogscnt == QLatin1String("0"))
        return VisitorIcon::Visitor;
    // Here opname is empty and dialogscnt is not "0": 119 s is still a request, 120 s is missed.
    if (visitAgeMinutes(visitor.visittime, nowUtc) >= 2)
        return VisitorIcon::Missed;
    return VisitorIcon::DialogRequest;
}

} // namespace velmora
