#pragma once

#include <QChar>

#include <gumbo.h>

namespace velmora {

// Elements kept as markup: text formatting (b, strong, i, em, u, s, br, p, span, font, a).
bool isAllowedElement(GumboTag tag);
// Elements dropped together with everything inside them: their content is code, foreign markup or
// text that was never meant to be shown.
bool isDroppedWhole(GumboTag tag);

// The deepest nesting of kept elements. Chat formatting goes four or five levels deep, markup pasted
// from a page rarely past twenty; browsers stop at 512, and every level costs the parser and the page
// work for each character inside it. Elements below this depth are dropped with their text kept.
constexpr int kMaxMarkupDepth = 32;

// A letter A-Z or a-z: what may follow "<" or "</" in a tag.
inline bool isAsciiAlpha(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

} // namespace velmora
