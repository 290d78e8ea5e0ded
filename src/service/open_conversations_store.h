#pragma once

#include <QList>
#include <QString>

class QSettings;

namespace velmora {

// The ids of the conversations open for the operator `operatorKey` (server and operator), kept in
// `settings` (group "openConversations") so that they come back after a restart. An id that cannot
// be read is left out.
QList<qint32> readOpenConversations(QSettings &settings, const QString &operatorKey);
void writeOpenConversations(QSettings &settings, const QString &operatorKey, const QList<qint32> &ids);

} // namespace velmora
