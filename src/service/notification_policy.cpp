/*
 * Decides whether a visitor's message reaches the operator outside the console, and composes the
 * texts. The result of operatorLooking is meant for the "looking" argument of the two checks after
 * it. The functions keep no state, so the caller supplies the window state and the conversation
 * shown.
 */
#include "service/notification_policy.h"

#include "model/ui_text.h"
#include "service/product.h"

namespace velmora {

namespace {

const UiText kNewMessages{"Notice", QT_TRANSLATE_NOOP("Notice", "Есть новые сообщения")};
const UiText kReply{"Notifier", QT_TRANSLATE_NOOP("Notifier", "Ответить")};
const UiText kWrote{"Notifier", QT_TRANSLATE_NOOP("Notifier", "Сообщение от %1: %2")};
constexpr qsizetype kAnnouncedLength = 100; // characters of the message a reader says

} // namespace

bool operatorLooking(bool mainShown, bool mainMinimised, bool consoleActive) {
    return mainShown && !mainMinimised && consoleActive;
}

bool notifiesDesktop(const Preferences &preferences, bool looking) {
    return preferences.desktopNotifications && !looking;
}

bool remindsOf(qint32 id, qint32 shownId, bool looking) {
    // While the operator looks at conversation 7, a reminder for 7 is held back and one for 8 is
    // raised; when not looking, both are raised.
    return !(looking && id == shownId);
}

DesktopNotifications::Content visitorNotification(const QString &name, const QString &site,
                                                  const QString &newestLine) {
    DesktopNotifications::Content content;
    content.summary = site.isEmpty() ? name : name + QStringLiteral(" — ") + site;
    content.body = newestLine.isEmpty() ? kNewMessages.text() : newestLine;
    // The list alternates key and label, so the order matters.
    content.actions = QStringList{kNotificationDefaultKey, kReply, kNotificationReplyKey, kReply};
    content.hints = QVariantMap{{QStringLiteral("desktop-entry"), kDesktopId},
                                {QStringLiteral("category"), QStringLiteral("im.received")}};
    return content;
}

QString visitorAnnouncement(const QString &name, const QString &newestLine) {
    QString start = newestLine.isEmpty() ? kNewMessages.text() : newestLine;
    if (start.size() > kAnnouncedLength)
        start = start.left(kAnnouncedLength).trimmed() + QStringLiteral("…");
    // Both values go in with one call, so a "%2" inside a visitor's name is not taken for a
    // placeholder.
    return kWrote.text().arg(name, start);
}

} // namespace velmora
