#pragma once

#include <QString>

namespace velmora {

// Message markup made safe to place into the transcript: text formatting (b, strong, i, em, u, s, br,
// p, span, font with checked size/color/face, a with an http, https or mailto href) stays markup;
// every other element is dropped with its text kept, except the elements whose content is code or
// foreign markup (script, style, iframe, svg, ...), which are dropped whole. Every other attribute is
// dropped. Text is escaped again, so nothing outside this list can reach the page. Elements nested
// deeper than 32 levels are dropped with their text kept, and the work grows in proportion to the
// markup, whatever its shape.
QString sanitizeMarkup(const QString &html);

} // namespace velmora
