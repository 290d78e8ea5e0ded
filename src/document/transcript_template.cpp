/*
 * Builds the page that holds a conversation, with its style sheet, its script and the content
 * security policy that admits both. The policy names the inline parts by SHA-256 hash, so the
 * functions returning them feed both the hashes and the page itself; an edit there carries into
 * the policy without further work. The exception is the style attribute of the mainform block,
 * which is written out here and again in kTranscriptOpening: the two must match character for
 * character, or the hash no longer covers the attribute. A separate helper turns a web host and a
 * path into an https image address.
 */
#include "document/transcript_template.h"

#include "document/transcript_markup.h"

#include <QCryptographicHash>
#include <QUrl>

namespace velmora {

namespace {

// The inline style of the mainform block in the transcript opening; the policy admits it by hash.
const QString kMainformStyle = QStringLiteral("transform: translateY(0px);");

} // namespace

// The class names are shared with other code: style7 with kTranscriptOpening, style8 and style9
// with doupdate in the script. The image paths have no host, so they resolve against the page's
// own address, and the policy lets them load only if that is the transcript scheme and host.
QString transcriptStyle() {
    return QStringLiteral(
        "div.style7 { position: relative; left: 0px; top: 0px; width: 213px; height: 120px; border: 0px; "
        "background: #FFFFFF; }\n"
        "div.style8 { position: relative; left: 0px; width: 343px; background: #3DC76F; color: #FFFFFF; "
        "font-family: Arial; font-size: 14px; overflow-wrap: break-word; word-wrap: break-word; "
        "vertical-align: middle; padding-left: 10px; padding-right: 5px; padding-top: 5px; "
        "padding-bottom: 5px; border-left: 20px solid #FFFFFF; border-top: 20px solid #FFFFFF; "
        "border-image-source: url(/img/l2.png); border-image-slice: 40; "
        "border-image-width: 40px 0px 0px 20px; background-clip: padding-box; }\n"
        "div.style9 { position: relative; left: 230px; width: 343px; background: #EDEDED; color: #000000; "
        "font-family: Arial; font-size: 15px; overflow-wrap: break-word; word-wrap: break-word; "
        "vertical-align: middle; padding-left: 10px; padding-right: 5px; padding-top: 5px; "
        "padding-bottom: 5px; border-right: 20px solid #FFFFFF; border-top: 20px solid #FFFFFF; "
        "border-image-source: url(/img/l3.png); border-image-slice: 40; "
        "border-image-width: 40px 20px 0px 20px; background-clip: padding-box; }\n"
        "div.style10 { position: relative; left: 0px; width: 343px; background: #FFFFFF; color: #999999; "
        "font-family: Arial; font-size: 15px; overflow-wrap: break-word; word-wrap: break-word; "
        "vertical-align: middle; padding-left: 10px; padding-right: 5px; padding-top: 5px; "
        "padding-bottom: 5px; border-right: 20px solid #FFFFFF; border-top: 20px solid #FFFFFF; "
        "border-image-source: url(/img/l3.png); border-image-slice: 40; "
        "border-image-width: 40px 20px 0px 20px; background-clip: padding-box; }\n"
        "span.undelivered { color: #8B1A1A; font-size: 12px; font-weight: bold; }\n");
}

// The scroll position lives only in the mainform block's inline transform, which onWheel reads
// back and rewrites. A step of 15 pixels is taken only if the new offset stays between 0 and the
// block's height: with a height of 200 and an offset of 190, a step to 205 is refused. doupdate
// sets its message through textContent, so markup in it shows as plain text.
QString transcriptScript() {
    // The script stands before the body, so chatform does not exist yet when it first runs; l
    // therefore waits for the load event, or runs at once if the document is already complete.
    return QStringLiteral(
        "\n"
        "function opposite(number) {\n"
        "  return number < 0 ? 1 : -1;\n"
        "}\n"
        "function getTranslateY(obj) {\n"
        "  var style = obj.style;\n"
        "  var transform = style.transform || style.webkitTransform || style.mozTransform || "
        "style.msTransform || \"\";\n"
        "  var match = /translateY\\((-?\\d+(?:px|em|%|ex|ch|rem|vh|vw|vmin|vmax|mm|cm|in|pt|pc))\\)/"
        ".exec(transform);\n"
        "  return match ? match[1] : \"0\";\n"
        "}\n"
        "function onWheel(e) {\n"
        "  e = e || window.event;\n"
        "  var d = e.deltaY || e.detail || e.wheelDelta;\n"
        "  var mainform = document.getElementById(\"mainform\");\n"
        "  var t = parseInt(getTranslateY(mainform), 10);\n"
        "  var y = -t;\n"
        "  var s = opposite(d) * 15;\n"
        "  if (y <= mainform.offsetHeight - s && y + s >= 0) {\n"
        "    mainform.style.transform = \"translateY(\" + (t - s) + \"px)\";\n"
        "  }\n"
        "  if (e.preventDefault) {\n"
        "    e.preventDefault();\n"
        "  } else {\n"
        "    e.returnValue = false;\n"
        "  }\n"
        "}\n"
        "function doupdate(message, i, title) {\n"
        "  var mainform = document.getElementById(\"mainform\");\n"
        "  var block = document.createElement(\"div\");\n"
        "  block.textContent = message;\n"
        "  block.title = title;\n"
        "  block.className = i == 1 ? \"style9\" : \"style8\";\n"
        "  mainform.appendChild(block);\n"
        "  if (block.className == \"style8\") {\n"
        "    mainform.style.transform = \"translateY(\" + (100 - mainform.offsetHeight) + \"px)\";\n"
        "  }\n"
        "}\n"
        "function l() {\n"
        "  var chatform = document.getElementById(\"chatform\");\n"
        "  if (chatform.addEventListener) {\n"
        "    if (\"onwheel\" in document) {\n"
        "      chatform.addEventListener(\"wheel\", onWheel, false);\n"
        "    } else if (\"onmousewheel\" in document) {\n"
        "      chatform.addEventListener(\"mousewheel\", onWheel, false);\n"
        "    } else {\n"
        "      chatform.addEventListener(\"MozMousePixelScroll\", onWheel, false);\n"
        "    }\n"
        "  } else {\n"
        "    chatform.attachEvent(\"onmousewheel\", onWheel);\n"
        "  }\n"
        "}\n"
        "(function () {\n"
        "  if (document.readyState == \"complete\") {\n"
        "    l();\n"
        "  } else if (window.attachEvent) {\n"
        "    window.attachEvent(\"onload\", l);\n"
        "  } else {\n"
        "    window.addEventListener(\"load\", l, false);\n"
        "  }\n"
        "})();\n");
}

// A browser hashes the exact text between the tags, so even the script's leading line break
// counts, and nothing may be added around the text when it is placed in the page.
QString inlineHashSource(const QString &text) {
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QLatin1String("'sha256-") + QString::fromLatin1(digest.toBase64()) + u'\'';
}

std::optional<QUrl> webHostImageUrl(const QString &webHost, const QString &path) {
    // Only the https origin of the web host: no path, no user info, nothing from a stray character.
    const QUrl host(webHost, QUrl::StrictMode);
    // QUrl lowercases the scheme, so an upper-case HTTPS passes too.
    if (!host.isValid() || host.scheme() != u"https" || host.host().isEmpty() || !path.startsWith(u'/'))
        return std::nullopt;
    // Built from an empty URL, so that a path, query or user info in webHost cannot carry over;
    // only host and port are copied.
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host.host(QUrl::FullyEncoded), QUrl::StrictMode);
    // port() gives -1 when webHost names none, and setPort(-1) leaves the port out again.
    url.setPort(host.port());
    url.setPath(path, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Whatever is not listed falls to default-src and is refused; base-uri and form-action do not fall
// back to it, hence their own entries. A hash covers a style attribute only together with
// 'unsafe-hashes'. The script's own changes to style.transform go through the DOM and need no
// entry.
QString transcriptCsp() {
    return QLatin1String("default-src 'none'; script-src ") + inlineHashSource(transcriptScript()) +
           QLatin1String("; style-src ") + inlineHashSource(transcriptStyle()) +
           QLatin1String(" 'unsafe-hashes' ") + inlineHashSource(kMainformStyle) +
           QLatin1String("; img-src ") + QLatin1String(kTranscriptScheme) + QLatin1String("://") +
           QLatin1String(kTranscriptHost) +
           QLatin1String("; base-uri 'none'; form-action 'none'");
}

// The policy's meta element comes before the style and script because it governs only what follows
// it. Escaping keeps csp inside the double-quoted attribute and leaves the single quotes of its
// keywords alone. The transcript box starts empty, its opening directly followed by its closing.
QString transcriptTemplate(const QString &csp) {
    return QLatin1String(
               "<html><meta charset=\"UTF-8\"><meta http-equiv=\"Content-Security-Policy\" content=\"") +
           csp.toHtmlEscaped() + QLatin1String("\"><style>") + transcriptStyle() +
           QLatin1String("</style><script type=\"text/javascript\">") + transcriptScript() +
           QLatin1String("</script><body>") + kTranscriptOpening + kTranscriptClosing +
           QLatin1String("</body></html>");
}

} // namespace velmora
