#include "session/login_answer.h"

#include "service/json_access.h"
#include "session/parse_sites.h"
#include "session/session_events.h"

#include <QJsonDocument>

namespace velmora {

QJsonObject LoginAnswerKeys(const QByteArray &answer) {
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    return document.isObject() ? document.object() : QJsonObject();
}

QString OperatorKey(const QString &apiHost, const QString &id) {
    return apiHost + u'\n' + id;
}

void InsertAnswerSites(AppState &state, SessionEvents &events, const QByteArray &answer) {
    state.Sites = ParseSites(answer);
    const TSitesArray sites = state.Sites; // the boxes are made from this answer's copy
    for (const TSite &site : sites)
        emit events.siteAdded(ToInt32(site.id), site.site);
}

} // namespace velmora
