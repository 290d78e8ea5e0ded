/*
 * Turns a login answer into what the sign-in flows need: its top-level keys, a key naming the
 * operator, and the refilled site list.
 */
#include "session/login_answer.h"

#include "service/json_access.h"
#include "session/parse_sites.h"

#include <QJsonDocument>

namespace velmora {

QJsonObject loginAnswerKeys(const QByteArray &answer) {
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    return document.isObject() ? document.object() : QJsonObject();
}

QString operatorKey(const QString &apiHost, const QString &id) {
    // The line break separates the parts: "a" with "bc" and "ab" with "c" give different keys.
    return apiHost + u'\n' + id;
}

void insertAnswerSites(SitesModel &sites, const QByteArray &answer) {
    sites.clear();
    const TSitesArray parsed = ParseSites(answer);
    for (const TSite &site : parsed)
        sites.InsertSiteToScrollBox(toInt32(site.id), site);
    sites.finishListing();
}

} // namespace velmora
