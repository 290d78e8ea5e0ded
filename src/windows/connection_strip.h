#pragma once

#include <QLabel>

namespace velmora {

class ConnectionState;

// The strip above the main window's header while the updates do not come: it says since when the
// server has not answered, and the window grows by it, so that nothing below it moves out of sight.
// The lists stay as they were meanwhile.
class ConnectionStrip : public QLabel {
    Q_OBJECT
public:
    ConnectionStrip(const ConnectionState &connection, QWidget *parent);

private:
    void follow(bool lost);

    const ConnectionState &connection_;
    bool grew_ = false; // the window grew by the strip
};

} // namespace velmora
