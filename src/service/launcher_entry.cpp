/*
 * Broadcasts a number for the desktop's launcher as an Update signal on the session bus. The
 * constructor's URI both names the entry in the signal and yields the object path it is sent from.
 */
#include "service/launcher_entry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace velmora {

namespace {

const QString kInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");

} // namespace

LauncherEntry::LauncherEntry(const QString &desktopId, QObject *parent)
    : QObject(parent), appUri_(QStringLiteral("application://") + desktopId + QStringLiteral(".desktop")) {}

QString LauncherEntry::objectPath() const {
    // A path element takes letters, digits and "_" only.
    QString element = appUri_.mid(appUri_.indexOf(u'/') + 2);
    for (QChar &c : element)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
            c = u'_';
    return QStringLiteral("/com/canonical/unity/launcherentry/") + element;
}

void LauncherEntry::setCount(int count) {
    if (count == count_)
        return;
    // The count starts at 0, so a first call with 0 returns above and sends nothing.
    count_ = count;
    QDBusMessage update = QDBusMessage::createSignal(objectPath(), kInterface, QStringLiteral("Update"));
    const QVariantMap properties{{QStringLiteral("count"), QVariant::fromValue<qint64>(count)},
                                 {QStringLiteral("count-visible"), count > 0}};
    update << appUri_ << properties;
    QDBusConnection::sessionBus().send(update);
}

} // namespace velmora
