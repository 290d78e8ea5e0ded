#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace velmora {

// The text caret blinks while the operator works and for a while after, then stays lit until the next
// key, click or focus change. A caret blinking all day in the focused message box would repaint it
// twice a second for nothing. Where the desktop has blinking off, nothing changes.
class CaretRest : public QObject {
public:
    explicit CaretRest(std::chrono::milliseconds after = std::chrono::seconds(10), QObject *parent = nullptr);
    ~CaretRest() override;

    bool isResting() const { return resting_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rest();

    int flashTime_; // the desktop's blink period, put back on waking
    QTimer timer_;
    bool resting_ = false;
};

} // namespace velmora
