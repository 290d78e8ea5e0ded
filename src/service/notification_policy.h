#pragma once

#include "model/preferences.h"
#include "service/desktop_notifications.h"

#include <QString>

namespace velmora {

// When and how the console tells the operator of a visitor, beside the notice and the lists.

// Whether the operator is at the console: its main window is shown and not minimised, and one of its
// windows (the main window or one of its pop-ups) has the keyboard.
bool operatorLooking(bool mainShown, bool mainMinimised, bool consoleActive);

// Whether what a visitor wrote is also told on the desktop: the operator wants it and is not looking.
bool notifiesDesktop(const Preferences &preferences, bool looking);

// Whether a reminder that fell due for conversation `id` is raised: not for the conversation the
// operator is looking at (`shownId`).
bool remindsOf(qint32 id, qint32 shownId, bool looking);

// The desktop notification of what the visitor `name` wrote on `site`: the first line of the newest
// message (`newestLine`), or "Есть новые сообщения" when none came with it. "Ответить" (and the
// notification itself) open the conversation.
DesktopNotifications::Content visitorNotification(const QString &name, const QString &site,
                                                  const QString &newestLine);

// What a screen reader says of a new message of the visitor `name`: who wrote and how the message
// (`newestLine`, its first line) begins, or "Есть новые сообщения" when none came with it.
QString visitorAnnouncement(const QString &name, const QString &newestLine);

// The keys of the actions of visitorNotification: the notification clicked, and "Ответить".
inline const QString kNotificationDefaultKey = QStringLiteral("default");
inline const QString kNotificationReplyKey = QStringLiteral("reply");

} // namespace velmora
