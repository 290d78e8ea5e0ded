#pragma once

#include <QString>

class QAbstractScrollArea;
class QWidget;

namespace velmora {

// What a screen reader (Qt's accessibility, AT-SPI on Linux) and the keyboard make of the console's
// own controls: pictures and texts that answer a click, and the rows of its lists.

// A control whose name for a reader is made when the reader asks, from what it shows then: a text that
// changes every second (a wait) sends the reader no change to speak.
class SpokenName {
public:
    virtual ~SpokenName() = default;
    virtual QString spokenName() const = 0;
};

enum class ControlRole {
    Button,     // acts at once
    MenuButton, // opens a menu
    ListItem,   // a row of a list (see focusRowsOf)
};

// Makes `widget` a control of `role` that a reader reads by `name` (empty: the label's text, or its
// SpokenName). Space, Enter and the reader's press click it as the mouse does, so that the keyboard
// takes the mouse's path. A button is a stop of Tab unless `tabStop` is false (a click still leaves the
// focus where it was); a row is reached from its list, Up and Down (Home, End) go to the rows above
// and below, Right to a button on the row and Left back. The focused control is framed in the blue of
// the design.
void makeControl(QWidget *widget, ControlRole role, const QString &name = QString(), bool tabStop = true);

// The rows of `box` take the keyboard in its place: Tab (or the program) giving the box the focus gives
// it to the row last focused there, or to the top one; Shift+Tab on a row leaves the list.
void focusRowsOf(QAbstractScrollArea *box);

// Tells a reader `text` at once: an alert raised on `source`, whose description carries the text.
void announce(QWidget *source, const QString &text);

// The frame colour of the focused control.
inline constexpr unsigned kFocusFrameRgb = 0x4EA8DD;

} // namespace velmora
