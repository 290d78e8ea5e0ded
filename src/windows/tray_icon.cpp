#include "windows/tray_icon.h"

#include "kit/pictures.h"
#include "kit/tray_picture.h"
#include "model/connection_state.h"
#include "model/conversations_model.h"
#include "model/ui_text.h"
#include "service/product.h"

namespace velmora {

namespace {

const UiText kOnline{"Presence", QT_TRANSLATE_NOOP("Presence", "В сети")};
const UiText kAway{"Presence", QT_TRANSLATE_NOOP("Presence", "Отошёл")};
const UiText kUnreadCount{"Tray", QT_TRANSLATE_NOOP("Tray", "Непрочитанных диалогов: %1")};
constexpr int kTraySide = 64; // the tray scales it down; the badge stays readable

} // namespace

TrayIcon::TrayIcon(const ConversationsModel &conversations, const ConnectionState &connection,
                   QObject *parent)
    : QSystemTrayIcon(applicationIcon(), parent), conversations_(conversations), connection_(connection) {
    setObjectName(QStringLiteral("TrayIcon"));
    connect(&conversations, &ConversationsModel::unreadCountChanged, this, &TrayIcon::refresh);
    connect(&connection, &ConnectionState::lostChanged, this, &TrayIcon::refresh);
    refresh();
}

void TrayIcon::setPresence(bool online) {
    online_ = online;
    refresh();
}

void TrayIcon::setCounting(bool counting) {
    counting_ = counting;
    refresh();
}

void TrayIcon::refresh() {
    const int unread = counting_ ? conversations_.unreadCount() : 0;
    // The picture is drawn again only when what it shows changed.
    const Shown shown{unread, connection_.lost()};
    if (shown != shown_) {
        shown_ = shown;
        // Drawn once: a pixmap taken from a new icon stays in Qt's pixmap cache (up to its 10 MB).
        if (base_.isNull())
            base_ = applicationIcon().pixmap(kTraySide);
        setIcon(QIcon(trayPicture(base_, unread, shown.offline)));
    }
    QStringList lines{productTitle()};
    if (unread > 0)
        lines << QString(kUnreadCount).arg(unread);
    lines << (online_ ? kOnline.text() : kAway.text());
    setToolTip(lines.join(u'\n'));
}

} // namespace velmora
