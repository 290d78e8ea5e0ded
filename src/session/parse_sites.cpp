/*
 * Reads the sites and their departments out of a login answer; an exception drops the partly built
 * list, so a caller gets the complete list or none.
 */
#include "session/parse_sites.h"

#include "service/json_access.h"

namespace velmora {

TSitesArray ParseSites(const QByteArray &answer) {
    TSitesArray sites;
    const QJsonArray items = GetJsonArray(parseAnswerObject(answer), QStringLiteral("sites"));
    for (const QJsonValue &item : items) {
        const QJsonObject object = elementObject(item);
        TSite site;
        site.id = GetJsonString(object, QStringLiteral("id"));
        site.site = GetJsonString(object, QStringLiteral("site"));
        // An empty array is accepted and leaves the site without departments; a missing one
        // throws.
        const QJsonArray departments = GetJsonArray(object, QStringLiteral("departments"));
        for (const QJsonValue &department : departments)
            site.department.append(
                TDepartment{GetJsonString(elementObject(department), QStringLiteral("department"))});
        sites.append(site);
    }
    return sites;
}

} // namespace velmora
