#pragma once

#include <QStringList>

class QTextEdit;

namespace velmora {

// The lines of `box` as it displays them: a paragraph wrapped at the box's width gives one line per
// displayed row; the empty last line after a final line break (or of an empty box) does not count.
QStringList linesAsShown(QTextEdit *box);

} // namespace velmora
