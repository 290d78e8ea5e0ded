#include "session/login_answer.h"

#include "kit/message_box.h"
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

QMessageBox *showPlainMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon) {
    QMessageBox *box = showMessage(parent, text, icon);
    box->setTextFormat(Qt::PlainText); // a server's text never turns into markup
    return box;
}

void reportFlowError(QWidget *parent, const std::exception &error) {
    showPlainMessage(parent, QString::fromUtf8(error.what()), QMessageBox::Critical);
}

} // namespace velmora
