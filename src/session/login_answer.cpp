#include "session/login_answer.h"

#include "service/json_access.h"
#include "session/parse_sites.h"
#include "session/sign_in_target.h"

#include <QJsonDocument>

namespace velmora {

QJsonObject LoginAnswerKeys(const QByteArray &answer) {
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    return document.isObject() ? document.object() : QJsonObject();
}

QString OperatorKey(const QString &apiHost, const QString &id) {
    return apiHost + u'\n' + id;
}

void InsertAnswerSites(AppState &state, SignInTarget &target, const QByteArray &answer) {
    state.Sites = ParseSites(answer);
    const TSitesArray sites = state.Sites; // the boxes are made from this answer's copy
    for (const TSite &site : sites)
        target.InsertSiteToScrollBox(ToInt32(site.id), site.site);
}

} // namespace velmora
