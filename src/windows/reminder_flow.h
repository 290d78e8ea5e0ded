#pragma once

#include <QObject>
#include <QTimer>

namespace velmora {

struct AppState;
class DialogsColumn;
class TForm6;

// Keeps a waiting visitor in view: each waiting conversation's row shows the wait, red past the
// reminder time, and the notice is raised again once per reminder time until the operator answers,
// shows the conversation or ignores its notice. Runs its clock only while someone waits.
class ReminderFlow : public QObject {
    Q_OBJECT
public:
    ReminderFlow(AppState &state, DialogsColumn &column, QWidget &window, QObject *parent = nullptr);

    // The notice whose "Игнорировать" silences the conversation it was raised for.
    void setNotice(TForm6 *notice);
    // Brings the rows and reminders up to the clock (the timer does it each second).
    void check();
    // While paused (no session) nobody is reminded of anything; resuming checks at once.
    void setPaused(bool paused);

private:
    void follow(qint32 id);

    AppState &state_;
    DialogsColumn &column_;
    QWidget &window_;
    QTimer timer_;
    qint32 noticeFor_ = 0; // the conversation the notice was last raised for
    bool paused_ = false;
};

} // namespace velmora
