#pragma once

#include <QString>

namespace velmora {

// What the typing step compares from one tick to the next: the lines of the message box's `draft`, each
// followed by a line break; an empty last line after a final line break does not count. The lines are
// the draft's own, not where the box happens to wrap them: a box made narrower or wider is no typing.
QString typingText(const QString &draft);

} // namespace velmora
