#pragma once

#include <QPixmap>
#include <QString>

namespace velmora {

// The badge's text for `unread` conversations: none at zero, the number up to nine, "9+" past it.
QString badgeText(int unread);

// The tray icon drawn from `base`: the unread badge in its lower right corner when there is one, and
// the whole picture grey while the connection is `offline`.
QPixmap trayPicture(const QPixmap &base, int unread, bool offline);

} // namespace velmora
