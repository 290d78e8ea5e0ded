#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The operator's message from the lines the message box displays: backslash runs collapse to one,
// backslash + quote becomes a quote, quotes and apostrophes become backticks, and every line ends
// with LF then CR. No lines give an empty text.
QString PrepareMessageText(const QStringList &displayedLines);

} // namespace velmora
