#pragma once

#include <QString>

namespace velmora {

// The exact text of the transcript page's script (wheel scrolling, doupdate and their start-up).
QString transcriptScript();
// The exact text of the transcript page's style element (the four block classes).
QString transcriptStyle();
// The CSP source that admits exactly the given inline text: 'sha256-<base64 of its UTF-8 digest>'.
QString inlineHashSource(const QString &text);
// The page's Content-Security-Policy: only the page's own script and styles, images only from the
// web host's https origin (`webHost` is a URL of that host), nothing else.
QString transcriptCsp(const QString &webHost);
// The document written once into the transcript view: charset, the policy `csp`, styles, script and
// the empty transcript.
QString transcriptTemplate(const QString &csp);

} // namespace velmora
