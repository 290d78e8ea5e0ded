#pragma once

#include <QString>

namespace velmora {

// What the typing step compares from one tick to the next: the message box's `draft` as its lines,
// each followed by a line break; an empty last line after a final line break does not count.
QString typingText(const QString &draft);

} // namespace velmora
