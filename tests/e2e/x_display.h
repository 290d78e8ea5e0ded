#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace velmora::e2e {

// A top-level window as the X server shows it.
struct XWindowInfo {
    unsigned long id = 0;
    QString name;
    QRect geometry; // on the screen
};

// A private X server (Xvfb on a free display) with a client connection for the test: the windows
// that are mapped, screenshots of the whole screen, and real input through xdotool.
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // Starts the server with a screen of `size` and connects to it; an empty string on success,
    // otherwise why it failed.
    QString start(QSize size);
    QString name() const { return name_; } // ":N", for DISPLAY
    QSize size() const { return size_; }

    // Mapped top-level windows, bottom to top.
    QList<XWindowInfo> windows() const;
    // The first mapped top-level window of this size (and this title when given).
    std::optional<XWindowInfo> window(QSize size, const QString &title = {}) const;
    QImage screenshot() const;
    QImage grab(QRect area) const; // a part of the screen
    QRgb pixel(QPoint at) const;   // 0xRRGGBB
    // Whether the keyboard focus is on this top-level window or inside it.
    bool hasFocus(unsigned long window) const;
    // Asks a window to close as a window manager's close box does (WM_DELETE_WINDOW).
    void requestClose(unsigned long window) const;
    // Minimises a window as a window manager does: unmapped, its WM_STATE iconic.
    void iconify(unsigned long window) const;

    // Input through xdotool, at screen coordinates.
    bool click(QPoint at) const;
    bool type(const QString &text) const;
    bool key(const QString &combo) const; // e.g. "ctrl+Return"

private:
    bool xdotool(const QStringList &arguments) const;

    QProcess server_;
    QString name_;
    QSize size_;
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

// How many pixels differ between two grabs of the same area.
int changedPixels(const QImage &before, const QImage &after);
// How many pixels of a grab are not `background`.
int pixelsOtherThan(const QImage &image, QRgb background);

} // namespace velmora::e2e
