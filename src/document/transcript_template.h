#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace velmora {

// The exact text of the transcript page's script (wheel scrolling, doupdate and their start-up).
QString transcriptScript();
// The exact text of the transcript page's style element (the four block classes).
QString transcriptStyle();
// The CSP source that admits exactly the given inline text: 'sha256-<base64 of its UTF-8 digest>'.
QString inlineHashSource(const QString &text);
// The scheme of the transcript's page. The page is made from memory and loads nothing from the
// network: its two border images are served to it under this scheme by the console, which fetches
// them from the product web host over its own verified connection.
inline constexpr char kTranscriptScheme[] = "velmora-transcript";
// The host of the page's address, velmora-transcript://page/ (transcriptBaseUrl, in the kit).
inline constexpr char kTranscriptHost[] = "page";
// Where the image at `path` of the transcript's page comes from: that path on the web host's https
// origin (`webHost` is a URL of that host); none for any other web host.
std::optional<QUrl> webHostImageUrl(const QString &webHost, const QString &path);
// The page's Content-Security-Policy: only the page's own script and styles, images only from the
// page's own origin, nothing else.
QString transcriptCsp();
// The document written once into the transcript view: charset, the policy `csp`, styles, script and
// the empty transcript.
QString transcriptTemplate(const QString &csp);

} // namespace velmora
