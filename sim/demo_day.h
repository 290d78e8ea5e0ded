#pragma once

#include "sim/world.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

namespace chatsim {

// A scripted working day for the demo: on every tick of a timer (one nominal second) visitors arrive
// on the sites, browse, ask for a conversation, type and answer the operator, and leave; the
// colleague operators step away and come back. A seeded generator makes every run the same.
class DemoDay : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kDefaultSeed = 20261212;
    static constexpr int kMaxVisitors = 12;

    explicit DemoDay(World &world, quint32 seed = kDefaultSeed, QObject *parent = nullptr);

    void setInterval(int ms); // length of one tick; 1000 by default
    void start();
    void stop();
    void step(); // one tick, also called by the timer
    int steps() const { return tick_; }

signals:
    void visitorArrived(int visitorId);
    void visitorLeft(int visitorId);
    void dialogRequested(int visitorId);
    void stepped();

private:
    // What the script keeps about a visitor beyond the world's record.
    struct Guest {
        int arrivedTick = 0;
        int stayTicks = 0;
        int baseSeconds = 0; // time on site when the script first saw the visitor
        int nextBrowseTick = 0;
        bool asked = false;
    };
    // A message the visitor is about to write: typing from typingTick, the text at writeTick.
    struct Line {
        int visitorId = 0;
        int typingTick = 0;
        int writeTick = 0;
        QString text;
        bool request = false; // the first message of a new conversation
    };

    bool chance(int percent);
    QString pick(const QStringList &list);
    bool hasLine(int visitorId) const;
    void adoptNewcomers();
    void writeDueLines();
    void answerOperators();
    void browse();
    void maybeRequest();
    void leave();
    void maybeArrive();
    void maybeSwitchColleague();

    World &world_;
    QRandomGenerator rng_;
    QTimer timer_;
    int tick_ = 0;
    int nextId_ = 200;
    int nextArrivalTick_ = 3;
    int nextSwitchTick_ = 20;
    QHash<int, Guest> guests_;
    QHash<int, qsizetype> answered_; // messages of the live conversation already answered
    QList<Line> lines_;
};

} // namespace chatsim
