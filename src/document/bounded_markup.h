#pragma once

#include <QString>

namespace velmora {

// Large markup written again as a stream the parser builds without any repair (the parser's tree
// building is not linear for every shape, see sanitizeMarkup): read with a tokenizer of its own, only
// the allowed elements stay, each closed where it ends, none nested past kMaxMarkupDepth, no link in a
// link, no paragraph in a paragraph, only the attributes the sanitiser can keep, and every "<" of text
// escaped, so that the parser sees no tag but these. On such a stream every token costs the parser at
// most a look through the open elements. The rest is as for any markup: other elements give their
// text, code and foreign markup are dropped whole, comments are dropped. The stream is still parsed
// and sanitised as usual; the rewrite only bounds what the parser is given. The sanitiser's own output
// passes through it unchanged.
QString boundedMarkup(const QString &html);

} // namespace velmora
