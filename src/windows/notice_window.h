#pragma once

#include "kit/controls.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QSoundEffect;

namespace velmora {

// Top-left corner of the notice on a screen of `screen` size: 15 px from the right edge, 45 px from
// the bottom edge.
QPoint noticePosition(QSize screen);
// A notice line: the first 35 characters of `text`, then ".." whether or not anything was cut.
QString noticeLine(const QString &text);
// The chime played when the notice is raised.
QUrl chimeSource();

// The incoming-message notice: a frameless, always-on-top window in the bottom right corner that
// never takes the keyboard focus. Created once, hidden until FormShow.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);

    QLabel *Label2;     // heading "Входящее сообщение"
    QLabel *Image4;     // speech-bubble decoration
    QLabel *Label1;     // who and where
    QLabel *Label3;     // the message
    ClickLabel *Image1; // close cross
    Panel *Panel1;      // button bar
    ClickLabel *Image2; // "Ответить"
    ClickLabel *Image3; // "Игнорировать"

    int CornerWidth = 24;  // width of the ellipse that rounds each corner
    int CornerHeight = 24; // its height

    // Shows the notice with its texts and plays the chime; a visible notice only gets new texts
    // and chimes again. The raises of one turn of the event loop share one chime, and a raise while
    // the chime still sounds adds none.
    void FormShow(const QString &msg, const QString &username, const QString &sitename);
    // Tells a screen reader `text` (what a visitor wrote), as the notice comes up with its chime. What
    // is told in one turn of the event loop is told at once, in one alert.
    void announce(const QString &text);
    // True while the chime sounds.
    bool chimeSounding() const;

    // Whether the notice chimes, and how loud (0-100 %, as a volume control shows it).
    void setChime(bool enabled, int volume);

signals:
    void chimeStarted(); // the chime was asked to play
    // "Ответить": the main window comes in front with the keyboard focus on the conversations list
    // and the visitors page current.
    void answerRequested();
    // "Игнорировать" (or Escape): the operator saw the notice and leaves it.
    void ignored();

public slots:
    void Image1Click(); // close: hides
    void Image2Click(); // answer: main window on the visitors page, then hides
    void Image3Click(); // ignore: hides

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void ApplyRoundedRegion();
    void playChime();
    void tellReader();

    bool chimeEnabled_ = true;
    QSoundEffect *chime_;      // loaded once, played for every chime
    bool chimeQueued_ = false; // a chime waits for the end of this turn
    QElapsedTimer chimeClock_; // since the chime last started
    QStringList untold_;       // what waits for the end of this turn to be told to a reader
};

} // namespace velmora
