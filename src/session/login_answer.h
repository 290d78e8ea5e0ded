#pragma once

#include "model/app_state.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace velmora {

// A login answer read as JSON; a text that is not a JSON object counts as having no keys.
QJsonObject loginAnswerKeys(const QByteArray &answer);

// Who signed in: the operator `id` of the login answer on the API host `apiHost`.
QString operatorKey(const QString &apiHost, const QString &id);

// The operator's sites are listed anew from the answer: every site goes, then each of the answer's in
// order, its id read as a 32-bit integer, then the listing ends. An answer without its sites, or a
// site id that is not an integer, throws after what came before was done.
void insertAnswerSites(SitesModel &sites, const QByteArray &answer);

} // namespace velmora
