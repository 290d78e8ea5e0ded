#pragma once

#include "model/app_state.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace velmora {

class SessionEvents;

// A login answer read as JSON; a text that is not a JSON object counts as having no keys.
QJsonObject LoginAnswerKeys(const QByteArray &answer);

// Who signed in: the operator `id` of the login answer on the API host `apiHost`.
QString OperatorKey(const QString &apiHost, const QString &id);

// `Sites` := the answer's sites; then siteAdded for each site, in order, with its id as a 32-bit
// integer. A site id that is not an integer throws after the earlier sites were reported.
void InsertAnswerSites(AppState &state, SessionEvents &events, const QByteArray &answer);

} // namespace velmora
