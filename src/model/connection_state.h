#pragma once

#include <QDateTime>
#include <QObject>

namespace velmora {

// Whether the console still hears from the server: lost after three failed ticks in a row, found
// again at the first good one. The connection strip and the tray icon follow it.
class ConnectionState : public QObject {
    Q_OBJECT
public:
    static constexpr int kFailuresUntilLost = 3;

    explicit ConnectionState(QObject *parent = nullptr) : QObject(parent) {}

    bool lost() const { return lost_; }
    // When the last good update came (invalid before the first).
    QDateTime lastGood() const { return lastGood_; }

    // A tick brought its update at `at`.
    void tickSucceeded(const QDateTime &at) {
        lastGood_ = at;
        failures_ = 0;
        setLost(false);
    }
    // A tick failed to bring its update.
    void tickFailed() {
        if (++failures_ >= kFailuresUntilLost)
            setLost(true);
    }
    // A new session (or none): nothing is known to be lost.
    void reset() {
        failures_ = 0;
        lastGood_ = QDateTime();
        setLost(false);
    }

signals:
    void lostChanged(bool lost);

private:
    void setLost(bool lost) {
        if (lost == lost_)
            return;
        lost_ = lost;
        emit lostChanged(lost);
    }

    bool lost_ = false;
    int failures_ = 0;
    QDateTime lastGood_;
};

} // namespace velmora
