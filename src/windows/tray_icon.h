#pragma once

#include <QPixmap>
#include <QSystemTrayIcon>

#include <optional>

namespace velmora {

class ConnectionState;
class ConversationsModel;

// The main window's notification-area icon: the application's picture with the badge of unread
// conversations, grey while the connection is lost; its tooltip names the product, the unread count
// and the operator's presence. It follows the conversations and the connection.
class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    TrayIcon(const ConversationsModel &conversations, const ConnectionState &connection, QObject *parent);

    // The operator's presence the tooltip names.
    void setPresence(bool online);
    // Signed out, no count is shown: the conversations left in the lists belong to no session.
    void setCounting(bool counting);

private:
    void refresh();

    const ConversationsModel &conversations_;
    const ConnectionState &connection_;
    bool online_ = true;
    bool counting_ = true; // a session is open: its unread conversations are counted
    // What the picture shows; unset until it is first drawn.
    struct Shown {
        int unread = 0;
        bool offline = false;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> shown_;
    QPixmap base_; // the application's picture at the tray's size, drawn once
};

} // namespace velmora
