#pragma once

#include "sim/world.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace chatsim {

// A busy operator's day for soak and load runs: many visitors on the sites and many conversations
// waiting for the one signed-in operator, who takes them all.
struct BusyWorld {
    static inline const QString kLogin = QStringLiteral("busy@velmora.test");
    static inline const QString kPassword = QStringLiteral("busy");
    static constexpr int kOperatorId = 3;
    static constexpr int kFirstVisitorId = 1000;
};

// Three sites, the operator and four colleagues, `visitors` visitors spread over the sites; the
// first `conversations` of them have asked for a conversation with one message each.
void fillBusyWorld(World &world, int visitors = 200, int conversations = 50);

// Visitor messages into the operator's open conversations: one message per interval, to each open
// conversation in turn. Stopped, nothing in the world changes.
class BusyTraffic : public QObject {
    Q_OBJECT
public:
    explicit BusyTraffic(World &world, QObject *parent = nullptr);

    void start(int intervalMs);
    void stop();
    bool isActive() const { return timer_.isActive(); }
    void step();                                                 // one message now, also called by the timer
    void exclude(int visitorId) { excluded_.insert(visitorId); } // this conversation gets none
    int sent() const { return sent_; }

private:
    World &world_;
    QTimer timer_;
    qsizetype next_ = 0;
    int sent_ = 0;
    QSet<int> excluded_;
};

// Every visitor's time on the site counts up each second, as a real server reports it, so that the
// "users" section of each update differs from the last one's; stopped, it stands still.
class TimeOnSite : public QObject {
    Q_OBJECT
public:
    explicit TimeOnSite(World &world, QObject *parent = nullptr);
    void start() { timer_.start(1000); }
    void stop() { timer_.stop(); }

private:
    void step();

    World &world_;
    QTimer timer_;
};

} // namespace chatsim
