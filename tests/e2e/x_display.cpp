/*
 * Runs a private virtual X server and lets a test look at it and act on it. start() launches the
 * server, reads the display number it chose and opens an Xlib connection. Window queries, focus
 * checks, close requests and screen grabs go over that connection, so they need a start() that
 * returned an empty string. Mouse and keyboard input goes through a separate xdotool process aimed
 * at the same display by name. The two functions at the end compare grabbed images and need no
 * server.
 */
#include "x_display.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QSysInfo>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velmora::e2e {

namespace {

// Windows come and go while the test looks at them; a request about a vanished one is not an error.
int ignoreXErrors(Display *, XErrorEvent *) {
    // Xlib ignores the returned value. Xlib's default handler would end the whole process, while
    // with this one a failed query just returns zero or null to its caller.
    return 0;
}

// Tries the UTF-8 title first and falls back to the older WM_NAME property, so a window with
// neither gets an empty name.
QString windowName(Display *display, Window window) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QString name;
    // The length 1024 counts 32-bit units, so at most 4096 bytes of title are read.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        name = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
        XFree(data);
    }
    if (name.isEmpty()) {
        char *plain = nullptr;
        if (XFetchName(display, window, &plain) && plain) {
            name = QString::fromLocal8Bit(plain);
            XFree(plain);
        }
    }
    return name;
}

} // namespace

// Owns the Xlib connection. The pointer stays null when the display could not be opened, hence the
// check before closing.
struct XDisplay::Connection {
    Display *display = nullptr;
    ~Connection() {
        if (display)
            XCloseDisplay(display);
    }
};

XDisplay::XDisplay() = default;

XDisplay::~XDisplay() {
    // The connection must close while the server still runs: Xlib treats a lost server as a fatal
    // I/O error and exits the process.
    connection_.reset();
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        server_.waitForFinished(5000);
    }
}

// Returns an empty string on success, otherwise a message saying what failed.
QString XDisplay::start(QSize size) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QStringLiteral("Xvfb is not installed (scripts/install-deps)");
    // Checked up front, so a missing tool is reported here by name and not later as a plain false
    // from click() or type().
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed (scripts/install-deps)");
    size_ = size;
    // -displayfd 1: the server picks a free display and writes its number to our end of stdout.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(10000))
        return QStringLiteral("Xvfb did not start");
    const QDeadlineTimer deadline(30000);
    // Waits for a whole line, since the number may arrive in pieces: "9" must not be taken when
    // "99\n" is on its way. The 500 ms slices let the loop notice a server that exits early, well
    // before the 30 s limit.
    while (!server_.canReadLine() && !deadline.hasExpired() && server_.state() == QProcess::Running)
        server_.waitForReadyRead(500);
    if (!server_.canReadLine())
        return QStringLiteral("Xvfb gave no display number");
    // "99\n" becomes ":99", the form that both XOpenDisplay and the DISPLAY variable take.
    name_ = QLatin1Char(':') + QString::fromLatin1(server_.readLine().trimmed());

    // The handler is process-wide, not tied to this connection.
    XSetErrorHandler(ignoreXErrors);
    connection_ = std::make_unique<Connection>();
    connection_->display = XOpenDisplay(name_.toLatin1().constData());
    if (!connection_->display)
        return QStringLiteral("cannot connect to %1").arg(name_);
    return {};
}

// Lists the viewable direct children of the root, in the server's stacking order from bottom to
// top.
QList<XWindowInfo> XDisplay::windows() const {
    QList<XWindowInfo> found;
    Display *display = connection_->display;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Skips a window that was destroyed since the query as well as one that is unmapped or
        // iconified.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        found.append({children[i], windowName(display, children[i]),
                      QRect(attributes.x, attributes.y, attributes.width, attributes.height)});
    }
    if (children)
        XFree(children);
    return found;
}

// Returns the first match, which is the lowest in the stack when several fit. An empty title
// matches on size alone.
std::optional<XWindowInfo> XDisplay::window(QSize size, const QString &title) const {
    for (const XWindowInfo &info : windows()) {
        if (info.geometry.size() == size && (title.isEmpty() || info.name == title))
            return info;
    }
    return std::nullopt;
}

QImage XDisplay::screenshot() const {
    return grab(QRect(QPoint(0, 0), size_));
}

QImage XDisplay::grab(QRect area) const {
    // XGetImage fails if the rectangle leaves the screen, so it is clipped first. On a 1280 pixel
    // wide screen, a 20x20 area at x = 1270 gives an image only 10 wide.
    area &= QRect(QPoint(0, 0), size_);
    if (area.isEmpty())
        return {};
    Display *display = connection_->display;
    XImage *shot = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
                             unsigned(area.height()), AllPlanes, ZPixmap);
    if (!shot)
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    // A 24-bit screen comes as 32-bit pixels 0x00RRGGBB in the machine's order: whole lines at once.
    const bool direct =
        shot->bits_per_pixel == 32 && shot->red_mask == 0xFF0000 && shot->green_mask == 0xFF00 &&
        shot->blue_mask == 0xFF &&
        shot->byte_order == (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst);
    for (int y = 0; y < area.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (direct) {
            // Rows are located by bytes_per_line, because the server may pad them beyond the
            // visible width.
            const auto *source =
                reinterpret_cast<const quint32 *>(shot->data + qsizetype(y) * shot->bytes_per_line);
            for (int x = 0; x < area.width(); ++x)
                line[x] = 0xFF000000u | (source[x] & 0xFFFFFFu);
            continue;
        }
        // Slower path for other layouts: XGetPixel sorts out byte order and packing for each
        // pixel.
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            line[x] = qRgb(int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF));
        }
    }
    XDestroyImage(shot);
    return image;
}

// Returns 0x00RRGGBB without alpha. A point off the screen gives 0, the same as black.
QRgb XDisplay::pixel(QPoint at) const {
    const QImage one = grab(QRect(at, QSize(1, 1)));
    return one.isNull() ? 0 : one.pixel(0, 0) & 0xFFFFFF;
}

// Focus often sits on an inner child of the window, so a match on any ancestor of the focus window
// counts.
bool XDisplay::hasFocus(unsigned long window) const {
    Display *display = connection_->display;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Up from the focus window to the top-level under the root.
    while (focus != None && focus != PointerRoot && focus != window) {
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        // The top-level window has been reached without a match.
        if (parent == root)
            return false;
        focus = parent;
    }
    // Without the second test, asking about None would return true when nothing has focus.
    return focus == window && window != None;
}

// Asks the client to close the window itself, as a title bar button would. The call does not wait,
// so the window may still be there on return.
void XDisplay::requestClose(unsigned long window) const {
    Display *display = connection_->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Does a window manager's part in minimising. The state is written before the unmap, so a client
// reacting to the unmap already finds it iconic. Afterwards windows() no longer lists the window.
void XDisplay::iconify(unsigned long window) const {
    Display *display = connection_->display;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // Xlib takes format 32 data as an array of long, even where long has 64 bits.
    const long iconic[2] = {IconicState, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(iconic), 2);
    XUnmapWindow(display, window);
    XFlush(display);
}

// Blocks until the tool exits. A failed start, a crash, a nonzero exit code or more than 20 s all
// give false.
bool XDisplay::xdotool(const QStringList &arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Directs the input to this server and not to the desktop the test was launched from.
    environment.insert(QStringLiteral("DISPLAY"), name_);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool XDisplay::click(QPoint at) const {
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool XDisplay::type(const QString &text) const {
    // The "--" ends the options, so text such as "-5" is typed and not parsed.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                    QStringLiteral("--"), text});
}

bool XDisplay::key(const QString &combo) const {
    return xdotool({QStringLiteral("key"), combo});
}

// Compares colour only and ignores alpha. Images of different size count as wholly changed: a
// 100x50 "before" gives 5000.
int changedPixels(const QImage &before, const QImage &after) {
    if (before.size() != after.size())
        return before.width() * before.height();
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            changed += (before.pixel(x, y) & 0xFFFFFF) != (after.pixel(x, y) & 0xFFFFFF);
    }
    return changed;
}

// Alpha is masked on both sides, so a value from XDisplay::pixel() can serve directly as the
// background.
int pixelsOtherThan(const QImage &image, QRgb background) {
    int other = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            other += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    }
    return other;
}

} // namespace velmora::e2e
