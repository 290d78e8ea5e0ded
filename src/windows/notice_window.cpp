/*
 * Shows one reusable pop-up for incoming messages, plays its chime and passes the texts on to a
 * screen reader. FormShow replaces the texts at once, but the chime and the spoken text are queued
 * to the event loop, so a burst of calls ends in one sound and one alert. Two pieces of state keep
 * this so: chimeQueued_ for the sound, and whether untold_ is empty for the reader. The three
 * picture buttons all hide the window; two of them also emit a signal.
 */
#include "windows/notice_window.h"

#include "kit/accessible.h"
#include "kit/fonts.h"
#include "kit/pictures.h"
#include "model/short_text.h"

#include <QAudio>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QSoundEffect>

#include <utility>

namespace velmora {

namespace {

const QColor kNoticeColor(0x21, 0x8F, 0x61);
const QColor kBarColor(0x16, 0x6B, 0x48);
const QColor kPaleText(0xCA, 0xE4, 0xD9);

// The chime is about half a second long; an effect that still reports playing after this long
// (no audio device) is taken as done.
constexpr qint64 kChimeMs = 1500;

// A label of fixed size that wraps its text (no autosize).
QLabel *textLabel(QWidget *parent, const QString &name, const QRect &rect, const QColor &color,
                  const QString &text) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(arialFont(15));
    setTextColor(label, color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(rect);
    label->setText(text);
    return label;
}

ClickLabel *pictureButton(QWidget *parent, const QString &name, const QString &picName, const QRect &rect) {
    auto *image = new ClickLabel(parent);
    image->setObjectName(name);
    image->setGeometry(rect);
    image->setAlignment(Qt::AlignCenter);
    showPicture(image, picName, rect.size());
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

} // namespace

// The offsets include the notice's own 390 x 160 size: 405 = 390 + 15 and 205 = 160 + 45. A 1920 x
// 1080 screen gives (1515, 875). Change them together with setFixedSize.
QPoint noticePosition(QSize screen) {
    return {screen.width() - 405, screen.height() - 205};
}

// An empty text gives just "..".
QString noticeLine(const QString &text) {
    return cutToCodePoints(text, 35) + QStringLiteral("..");
}

QUrl chimeSource() {
    return QUrl(QStringLiteral("qrc:/sounds/ding.wav"));
}

TForm6::TForm6(QWidget *parent) : QWidget(parent), chime_(new QSoundEffect(this)) {
    setObjectName(QStringLiteral("Form6"));
    chime_->setObjectName(QStringLiteral("chime"));
    chime_->setSource(chimeSource());
    // These flags, the attribute below and the focus policy work together so that the notice can
    // appear while the operator types elsewhere without taking the keyboard.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Must come before Panel1 is placed and the mask is made, since both read the current size:
    // the bar starts at 160 - 40 = 120.
    setFixedSize(390, 160);
    setFont(tahomaFont(11));
    setBackground(this, kNoticeColor);

    // The heading sizes itself to its text (149 x 17 in the original face).
    Label2 = makeLabel(this, QStringLiteral("Label2"), tr("Входящее сообщение"), arialFont(15), kPaleText,
                       QPoint(35, 20));
    Image4 =
        makePicture(this, QStringLiteral("Image4"), QStringLiteral("notice_bubble"), QRect(35, 56, 20, 21));
    Label1 = textLabel(this, QStringLiteral("Label1"), QRect(70, 55, 297, 28), kPaleText,
                       QStringLiteral("username - sitename"));
    Label3 = textLabel(this, QStringLiteral("Label3"), QRect(35, 89, 337, 18), Qt::white, tr("сообщение"));
    Image1 =
        pictureButton(this, QStringLiteral("Image1"), QStringLiteral("close_cross"), QRect(368, 8, 14, 12));

    Panel1 = new Panel(this, QStringLiteral("Panel1"), kBarColor);
    Panel1->setGeometry(0, height() - 40, 390, 40);
    Image2 = pictureButton(Panel1, QStringLiteral("Image2"), QStringLiteral("reply_button"),
                           QRect(33, 10, 89, 22));
    Image3 = pictureButton(Panel1, QStringLiteral("Image3"), QStringLiteral("ignore_button"),
                           QRect(255, 10, 126, 22));

    // The buttons consist of pictures only, so a screen reader needs these names to have something
    // to say.
    makeControl(Image1, ControlRole::Button, tr("Закрыть"));
    makeControl(Image2, ControlRole::Button, QCoreApplication::translate("Pictures", "Ответить"));
    makeControl(Image3, ControlRole::Button, QCoreApplication::translate("Pictures", "Игнорировать"));
    setAccessibleName(Label2->text());

    connect(Image1, &ClickLabel::clicked, this, &TForm6::Image1Click);
    connect(Image2, &ClickLabel::clicked, this, &TForm6::Image2Click);
    connect(Image3, &ClickLabel::clicked, this, &TForm6::Image3Click);

    CornerWidth = 24;
    CornerHeight = 24;
    // Without a primary screen the notice keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(noticePosition(screen->geometry().size()));
    ApplyRoundedRegion();
}

// Needs the final size and both corner fields; call it again if one of them changes. The radii are
// half the ellipse, 24 / 2 = 12 px. The mask also cuts off mouse input outside the outline.
void TForm6::ApplyRoundedRegion() {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), CornerWidth / 2.0, CornerHeight / 2.0);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void TForm6::paintEvent(QPaintEvent *) {
    // The mask gives the outline in whole pixels; half-transparent arcs soften its stepped corners.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor pen = kNoticeColor;
    pen.setAlpha(128);
    painter.setPen(QPen(pen, 1));
    // With a width of 390 this is 364, and `bottom` is 160 - 24 - 2 = 134.
    const int right = width() - CornerWidth - 2;
    const int bottom = height() - CornerHeight - 2;
    // Qt measures angles counter-clockwise in 1/16 degree.
    const struct {
        int x, y, start;
    } arcs[] = {{0, 0, 90}, {right, 0, 0}, {0, bottom, 180}, {right, bottom, 270}};
    // Each arc spans a quarter turn from its start: the top left one runs from 90 to 180 degrees,
    // which is 1440 to 2880 in Qt's units.
    for (const auto &arc : arcs)
        painter.drawArc(QRect(arc.x, arc.y, CornerWidth, CornerHeight), arc.start * 16, 90 * 16);
}

void TForm6::FormShow(const QString &msg, const QString &username, const QString &sitename) {
    show();
    raise();
    // Name and site are joined before the cut, so a long name pushes the site out: a name of 32
    // characters plus " - " already fills all 35.
    Label1->setText(noticeLine(username + QStringLiteral(" - ") + sitename));
    Label3->setText(noticeLine(msg));
    // A tick or a filter change may raise hundreds of notices at once: they chime once, when the
    // turn is over.
    if (!chimeQueued_) {
        // Stays set until playChime runs, so 300 calls in one turn queue a single chime, while the
        // labels keep the texts of the last call.
        chimeQueued_ = true;
        QMetaObject::invokeMethod(this, &TForm6::playChime, Qt::QueuedConnection);
    }
}

void TForm6::announce(const QString &text) {
    // The test must precede the append: an empty list means that no tellReader call is waiting
    // yet.
    if (untold_.isEmpty())
        QMetaObject::invokeMethod(this, &TForm6::tellReader, Qt::QueuedConnection);
    untold_.append(text);
}

void TForm6::tellReader() {
    // The qualified name picks the free function; plain announce would find this class's own
    // method. std::exchange empties the list before that call, so a text added meanwhile queues a
    // new round.
    if (!untold_.isEmpty())
        velmora::announce(this, std::exchange(untold_, {}).join(u'\n'));
}

bool TForm6::chimeSounding() const {
    // The clock is invalid until the first chime. If the effect hangs in its playing state, this
    // is still true after 1000 ms but false after 1600, so a later chime is not blocked for good.
    return chime_->isPlaying() && chimeClock_.isValid() && !chimeClock_.hasExpired(kChimeMs);
}

void TForm6::setChime(bool enabled, int volume) {
    // Read only when playChime runs, so switching it off also silences a chime that is already
    // queued, but does not stop one that sounds.
    chimeEnabled_ = enabled;
    // The control's scale is the ear's; the effect's is the signal's.
    chime_->setVolume(
        QAudio::convertVolume(volume / 100.0, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale));
}

void TForm6::playChime() {
    // Cleared before the early return; otherwise one suppressed chime would keep FormShow from
    // ever queuing another.
    chimeQueued_ = false;
    if (!chimeEnabled_ || chimeSounding())
        return;
    emit chimeStarted();
    chimeClock_.start();
    // A sound that cannot be played (no audio device, no decoder) leaves the effect silent.
    chime_->play();
}

// Hides without a signal, so listeners cannot tell that the notice was closed.
void TForm6::Image1Click() {
    hide();
}

void TForm6::Image2Click() {
    // Directly connected receivers run while the notice is still visible, and the hide() after
    // them also hides a notice they raised again.
    emit answerRequested();
    hide();
}

void TForm6::Image3Click() {
    // Here the hiding comes first, so a receiver of ignored() can raise the next notice and it
    // stays visible.
    hide();
    emit ignored();
}

} // namespace velmora
