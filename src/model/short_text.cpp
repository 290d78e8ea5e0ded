/*
 * Walks the text by UTF-16 units while counting code points, so the cut never falls inside a
 * surrogate pair.
 */
#include "model/short_text.h"

namespace velmora {

QString cutToCodePoints(const QString &text, int n) {
    // Code points never outnumber UTF-16 units, so a text this short needs no counting.
    if (text.size() <= n)
        return text;
    qsizetype pos = 0;
    int points = 0;
    while (pos < text.size() && points < n) {
        const bool pair =
            text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate();
        pos += pair ? 2 : 1;
        ++points;
    }
    return text.left(pos);
}

} // namespace velmora
