#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>

namespace velmora {

// A plain panel: an optional solid colour, an optional one-pixel bevel and a `Tag` that holds the id
// of what it shows (list rows). Children placed by hand keep the panel's origin; a layout set on the
// panel stays inside the bevel.
class Panel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(qint32 Tag MEMBER Tag)
public:
    enum class Bevel { None, Raised, Lowered, Tiled };

    explicit Panel(QWidget *parent = nullptr, const QString &name = QString(), QColor color = QColor(),
                   Bevel bevel = Bevel::None);

    void setColor(const QColor &color); // an invalid colour shows the parent's background
    QColor color() const { return color_; }
    void setBevel(Bevel bevel);

    qint32 Tag = 0; // the id of what the panel shows

private:
    QColor color_;
};

// A label that reports clicks (press and release on it with the left button).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // A label that opens a menu answers the press, as a drop-down button does: the menu is there
    // while the button is still down. Others answer the release over them.
    void setClickOnPress(bool onPress) { clickOnPress_ = onPress; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
    bool clickOnPress_ = false;
};

// A borderless scroll box whose content widget holds children placed by hand or by a layout;
// fitContent() makes the scrollable area cover every child placed by hand.
class ScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollBox(QWidget *parent, const QString &name, const QColor &color);

    QWidget *content() const { return widget(); }
    void fitContent();

    // A flat raised bevel `width` px wide inside the box's edges (0: none): a line in the
    // button-shadow colour along the edges, the rest of the width in the box's colour.
    void setFlatBevel(int width);
    int flatBevel() const { return bevel_; }

protected:
    bool event(QEvent *event) override;

private:
    QColor color_;
    int bevel_ = 0;
};

// A label sized to its text at `pos`, in `font` and `color` (an invalid colour keeps the palette's).
template <typename LabelT = QLabel>
LabelT *makeLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font,
                  const QColor &color = QColor(), QPoint pos = QPoint());

// A picture control of a fixed size showing the picture `picture` (see showPicture) at the
// control's size, or nothing when `picture` is empty.
QLabel *makePicture(QWidget *parent, const QString &name, const QString &picture, const QRect &rect);

// Moves `widget` right, when needed, to start no nearer than `gap` pixels to the last column of the
// text of `before`: a caption stays clear of the longer label a translation gives it.
void keepRightOf(QWidget *widget, const QLabel *before, int gap = 0);

// A label sized to its text takes `text` and the size of it.
void setSizedText(QLabel *label, const QString &text);

// Sets a widget's text colour.
void setTextColor(QWidget *widget, const QColor &color);
// Sets a widget's solid background colour.
void setBackground(QWidget *widget, const QColor &color);

template <typename LabelT>
LabelT *makeLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font,
                  const QColor &color, QPoint pos) {
    auto *label = new LabelT(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color.isValid())
        setTextColor(label, color);
    label->setText(text);
    label->move(pos);
    label->adjustSize();
    return label;
}

} // namespace velmora
