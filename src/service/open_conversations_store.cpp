/*
 * Keeps each operator's open conversation ids in the settings as one comma-separated string under
 * a percent-encoded key. Reading and writing build the key the same way, and the order of the ids
 * survives.
 */
#include "service/open_conversations_store.h"

#include <QSettings>
#include <QStringList>
#include <QUrl>

namespace velmora {

namespace {

const QString kGroup = QStringLiteral("openConversations");

// The key holds the server's address and a line break: neither may split it into groups.
QString keyOf(const QString &operatorKey) {
    return kGroup + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(operatorKey));
}

} // namespace

QList<qint32> readOpenConversations(QSettings &settings, const QString &operatorKey) {
    QList<qint32> ids;
    const QStringList items = settings.value(keyOf(operatorKey)).toString().split(u',', Qt::SkipEmptyParts);
    for (const QString &item : items) {
        bool ok = false;
        const qint32 id = item.trimmed().toInt(&ok);
        // Duplicates are dropped too: "5,x,5,,7" reads as 5 and 7.
        if (ok && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void writeOpenConversations(QSettings &settings, const QString &operatorKey, const QList<qint32> &ids) {
    // An empty list removes the key, which reads back as an empty list.
    if (ids.isEmpty()) {
        settings.remove(keyOf(operatorKey));
        return;
    }
    QStringList items;
    for (const qint32 id : ids)
        items.append(QString::number(id));
    settings.setValue(keyOf(operatorKey), items.join(u','));
}

} // namespace velmora
