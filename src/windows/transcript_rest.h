#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

class QWidget;

namespace velmora {

class TranscriptView;

// Lets the transcript's page go while nobody looks at it, so that the web engine's renderer for it
// ends: once the main window has been hidden (to the tray) or minimised for a while, or the transcript
// has been out of sight (no conversation shown) for longer. The view makes its page again from the
// model's transcript when it is next seen, scrolled to its end; nothing of the conversation lives in
// the page alone.
class TranscriptRest : public QObject {
    Q_OBJECT
public:
    struct Delays {
        std::chrono::milliseconds windowAway = std::chrono::minutes(2); // hidden or minimised
        std::chrono::milliseconds unseen = std::chrono::minutes(10);    // the transcript out of sight
    };

    // Follows `window` (the main window) and `view`, its transcript.
    TranscriptRest(QWidget *window, TranscriptView *view, QObject *parent = nullptr);

    void setDelays(Delays delays);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Starts or stops each clock as the window and the view now stand, and sets the timer to the first
    // deadline.
    void follow();
    void letGo();

    QWidget *window_;
    TranscriptView *view_;
    Delays delays_;
    QElapsedTimer awaySince_;   // running while the window is hidden or minimised
    QElapsedTimer unseenSince_; // running while the transcript is out of sight
    QTimer timer_;
};

} // namespace velmora
