#include "x_display.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velmora::e2e {

namespace {

// Windows come and go while the test looks at them; a request about a vanished one is not an error.
int ignoreXErrors(Display *, XErrorEvent *) {
    return 0;
}

QString windowName(Display *display, Window window) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QString name;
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

struct XDisplay::Connection {
    Display *display = nullptr;
    ~Connection() {
        if (display)
            XCloseDisplay(display);
    }
};

XDisplay::XDisplay() = default;

XDisplay::~XDisplay() {
    connection_.reset();
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        server_.waitForFinished(5000);
    }
}

QString XDisplay::start(QSize size) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QStringLiteral("Xvfb is not installed (scripts/install-deps)");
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
    while (!server_.canReadLine() && !deadline.hasExpired() && server_.state() == QProcess::Running)
        server_.waitForReadyRead(500);
    if (!server_.canReadLine())
        return QStringLiteral("Xvfb gave no display number");
    name_ = QLatin1Char(':') + QString::fromLatin1(server_.readLine().trimmed());

    XSetErrorHandler(ignoreXErrors);
    connection_ = std::make_unique<Connection>();
    connection_->display = XOpenDisplay(name_.toLatin1().constData());
    if (!connection_->display)
        return QStringLiteral("cannot connect to %1").arg(name_);
    return {};
}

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
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        found.append({children[i], windowName(display, children[i]),
                      QRect(attributes.x, attributes.y, attributes.width, attributes.height)});
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<XWindowInfo> XDisplay::window(QSize size, const QString &title) const {
    for (const XWindowInfo &info : windows()) {
        if (info.geometry.size() == size && (title.isEmpty() || info.name == title))
            return info;
    }
    return std::nullopt;
}

QImage XDisplay::screenshot() const {
    Display *display = connection_->display;
    XImage *shot = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(size_.width()),
                             unsigned(size_.height()), AllPlanes, ZPixmap);
    if (!shot)
        return {};
    QImage image(size_, QImage::Format_RGB32);
    for (int y = 0; y < size_.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size_.width(); ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            line[x] = qRgb(int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF));
        }
    }
    XDestroyImage(shot);
    return image;
}

void XDisplay::requestClose(unsigned long window) const {
    Display *display = connection_->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

bool XDisplay::xdotool(const QStringList &arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                    QStringLiteral("--"), text});
}

bool XDisplay::key(const QString &combo) const {
    return xdotool({QStringLiteral("key"), combo});
}

int changedPixels(const QImage &before, const QImage &after, QRect area) {
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    }
    return changed;
}

int pixelsOtherThan(const QImage &image, QRect area, QRgb background) {
    int other = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            other += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    }
    return other;
}

} // namespace velmora::e2e
