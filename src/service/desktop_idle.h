#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <optional>

namespace velmora {

// How long the user has not touched the keyboard or mouse anywhere on the desktop, as the desktop's
// own idle monitor on the session bus says: GNOME's org.gnome.Mutter.IdleMonitor, or the
// org.freedesktop.ScreenSaver service KDE and others offer. For desktops where the console cannot
// follow the pointer outside its own windows (Wayland).
class DesktopIdle : public QObject {
    Q_OBJECT
public:
    explicit DesktopIdle(QObject *parent = nullptr);

    // The idle time in milliseconds as of now, from the last answer; none before the first answer or
    // when no monitor answers.
    std::optional<qint64> idleMs() const;
    // False once no monitor answered: the desktop offers none.
    bool offered() const { return monitor_ != Monitor::None; }
    // Asks the monitor again (the poll cycle does it each tick); the answer comes later.
    void refresh();

signals:
    void idleRead(qint64 ms);

private:
    enum class Monitor { Mutter, ScreenSaver, None };
    void ask(Monitor monitor);

    Monitor monitor_ = Monitor::Mutter; // the one tried first; the next after it fails
    bool asking_ = false;
    std::optional<qint64> idle_; // the last answer
    QElapsedTimer since_;        // since the last answer
};

} // namespace velmora
