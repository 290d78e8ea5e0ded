#pragma once

#include "model/transcript.h"
#include "service/desktop_notifications.h"

#include <QHash>
#include <QObject>

namespace velmora {

struct AppState;
class TForm4;

// Desktop notifications of what visitors write while the operator is not looking at the console (the
// main window hidden or minimised, or another program active): one per conversation, replaced as more
// messages come, withdrawn when the conversation is shown or ends. "Ответить" brings the window in front on
// the conversation. Where no notifications service answers, the tray icon's message stands in.
class Notifier : public QObject {
    Q_OBJECT
public:
    Notifier(AppState &state, TForm4 &window, QObject *parent = nullptr);

    DesktopNotifications &service() { return service_; }
    // Takes back every notification (the session ended: none may bring its conversations back).
    void withdrawAll();

private:
    // What the operator sees of conversation `id`, or nothing while they look at the window.
    void visitorWrote(qint32 id, const TranscriptMessages &arrived);
    void post(qint32 id);
    void posted(qint32 id, std::optional<quint32> serverId);
    void withdraw(qint32 id);
    void answer(quint32 serverId);
    qint32 conversationOf(quint32 serverId) const;

    // One conversation's notification: the server's id once known, and what waits to replace it
    // while a post is on its way.
    struct Posting {
        quint32 serverId = 0;
        bool inFlight = false;
        std::optional<DesktopNotifications::Content> next;
    };

    AppState &state_;
    TForm4 &window_;
    DesktopNotifications service_;
    QHash<qint32, Posting> postings_;
    qint32 lastFallback_ = 0; // the conversation the tray's message speaks of
};

} // namespace velmora
