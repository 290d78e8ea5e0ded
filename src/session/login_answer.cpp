#include "session/login_answer.h"

#include "service/json_access.h"
#include "session/parse_sites.h"

#include <QJsonDocument>

namespace velmora {

QJsonObject LoginAnswerKeys(const QByteArray &answer) {
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    return document.isObject() ? document.object() : QJsonObject();
}

QString OperatorKey(const QString &apiHost, const QString &id) {
    return apiHost + u'\n' + id;
}

void InsertAnswerSites(SitesModel &sites, const QByteArray &answer) {
    sites.clear();
    const TSitesArray parsed = ParseSites(answer);
    for (const TSite &site : parsed)
        sites.add(ToInt32(site.id), site);
    sites.finishListing();
}

} // namespace velmora
