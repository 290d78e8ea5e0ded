#include "kit/pictures.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

// The resources live in a static library: their initialiser is kept only when it is referenced.
static void initVelmoraResources() {
    Q_INIT_RESOURCE(velmora);
}

namespace velmora {

namespace {

// The captions drawn inside pictures (the text of their <text> elements), for the translation lookup.
[[maybe_unused]] constexpr const char *kPictureCaptions[] = {
    QT_TRANSLATE_NOOP("Pictures", "ВОЙТИ"),
    QT_TRANSLATE_NOOP("Pictures", "НАЧАТЬ ДИАЛОГ"),
    QT_TRANSLATE_NOOP("Pictures", "Ответить"),
    QT_TRANSLATE_NOOP("Pictures", "Игнорировать"),
};

void initialiseResources() {
    static const bool initialised = (initVelmoraResources(), true);
    Q_UNUSED(initialised);
}

QString pictureFile(const QString &name) {
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

bool pictureExists(const QString &name) {
    initialiseResources();
    return QFile::exists(pictureFile(name));
}

// The SVG source of picture `name` with each caption in the interface's language. Untranslated, it
// is the file's bytes as they are.
QByteArray pictureSource(const QString &name) {
    initialiseResources();
    QFile file(pictureFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray source = file.readAll();
    static const QRegularExpression caption(QStringLiteral("<text\\b[^>]*>([^<]+)</text>"));
    const QString svg = QString::fromUtf8(source);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : caption.globalMatch(svg)) {
        const QString shown = QCoreApplication::translate("Pictures", match.captured(1).toUtf8().constData());
        if (shown == match.captured(1))
            continue;
        result += QStringView(svg).sliced(copied, match.capturedStart(1) - copied);
        result += shown.toHtmlEscaped();
        copied = match.capturedEnd(1);
    }
    if (copied == 0)
        return source;
    result += QStringView(svg).sliced(copied);
    return result.toUtf8();
}

// The pictures rendered so far, by name, size and ratio. A change of the interface's language
// empties it, since captions are drawn into pictures.
class PictureShelf : public QObject {
public:
    static PictureShelf &instance() {
        static PictureShelf shelf;
        if (QCoreApplication *application = QCoreApplication::instance(); shelf.watched_ != application) {
            shelf.pixmaps_.clear();
            shelf.watched_ = application;
            if (application) {
                application->installEventFilter(&shelf);
                // Pixmaps are let go while the application still stands.
                qAddPostRoutine([] { instance().pixmaps_.clear(); });
            }
        }
        return shelf;
    }

    QPixmap find(const QString &key) const { return pixmaps_.value(key); }
    void keep(const QString &key, const QPixmap &pixmap) { pixmaps_.insert(key, pixmap); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::LanguageChange)
            pixmaps_.clear();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QCoreApplication> watched_;
    QHash<QString, QPixmap> pixmaps_;
};

QPixmap render(const QString &name, QSize size, qreal ratio) {
    QSvgRenderer renderer(pictureSource(name));
    if (!renderer.isValid())
        return {};
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap pixmap((QSizeF(size) * ratio).toSize());
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Keeps a label's picture drawn for the ratio of the screen it is on: when the label is shown and
// when its window comes to another screen, the picture is drawn again if the ratio differs.
class PictureFollower : public QObject {
public:
    explicit PictureFollower(QLabel *label) : QObject(label), label_(label) {
        label->installEventFilter(this);
    }

    void show(const QString &name, QSize size) {
        name_ = name;
        size_ = size;
        draw();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        case QEvent::DevicePixelRatioChange:
#endif
            if (!name_.isEmpty() && label_->pixmap().devicePixelRatio() != label_->devicePixelRatioF())
                draw();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void draw() {
        label_->setPixmap(name_.isEmpty() ? QPixmap() : picture(name_, size_, label_->devicePixelRatioF()));
    }

    QLabel *label_;
    QString name_;
    QSize size_;
};

// Draws a picture at the exact size and ratio it is asked for, in place of scaling a stored one.
class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(QString name) : name_(std::move(name)), null_(!pictureExists(name_)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, inMode(picture(name_, rect.size(), ratio), mode));
    }

    // `size` is in device pixels: QIcon gives the pixmap its ratio from the size it asked for.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
        return inMode(picture(name_, size), mode);
    }

    QIconEngine *clone() const override { return new PictureIconEngine(name_); }
    QString key() const override { return QStringLiteral("VelmoraPicture"); }
    QString iconName() override { return name_; }
    bool isNull() override { return null_; }

private:
    static QPixmap inMode(const QPixmap &pixmap, QIcon::Mode mode) {
        if (mode == QIcon::Normal || mode == QIcon::Active || pixmap.isNull())
            return pixmap;
        QStyleOption option;
        return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }

    QString name_;
    bool null_;
};

} // namespace

QPixmap picture(const QString &name, QSize size, qreal ratio) {
    if (!(ratio > 0))
        ratio = 1.0;
    PictureShelf &shelf = PictureShelf::instance();
    const QString key =
        QStringLiteral("%1/%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(ratio);
    if (QPixmap kept = shelf.find(key); !kept.isNull())
        return kept;
    const QPixmap pixmap = render(name, size, ratio);
    if (!pixmap.isNull())
        shelf.keep(key, pixmap);
    return pixmap;
}

void showPicture(QLabel *label, const QString &name, QSize size) {
    PictureFollower *follower = nullptr;
    for (QObject *child : label->children())
        if ((follower = dynamic_cast<PictureFollower *>(child)))
            break;
    if (!follower)
        follower = new PictureFollower(label);
    follower->show(name, size);
}

QIcon pictureIcon(const QString &name) {
    QIcon icon(new PictureIconEngine(name));
    return icon.isNull() ? QIcon() : icon;
}

QIcon applicationIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(picture(QStringLiteral("app"), QSize(side, side)));
    return icon;
}

} // namespace velmora
