#include "conversation/document/sanitizer.h"

#include <QRegularExpression>

#include <gumbo.h>

namespace velmora {

namespace {

// Elements kept as markup.
bool IsAllowedElement(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_B:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_I:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_U:
    case GUMBO_TAG_S:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_P:
    case GUMBO_TAG_SPAN:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_A:
        return true;
    default:
        return false;
    }
}

// Elements dropped together with everything inside them: their content is code, foreign markup or
// text that was never meant to be shown.
bool IsDroppedWhole(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
        return true;
    default:
        return false;
    }
}

// Code points the parser turns into U+FFFD when they come raw: control characters other than blanks
// and line breaks, and non-characters.
bool IsReplacedByParser(char32_t c) {
    return (c >= 0x1 && c <= 0x8) || c == 0xB || (c >= 0xE && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) ||
           (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Text as markup. Characters the parser would replace (raw, or written as references) become U+FFFD
// here already, so that sanitised text sanitises to itself whichever way it goes.
QString EscapeText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (IsReplacedByParser(c))
            out += QChar::ReplacementCharacter;
        else
            out += QChar::fromUcs4(c);
    }
    return out;
}

QString EscapeAttribute(const QString &value) {
    return EscapeText(value).replace(u'"', QLatin1String("&quot;"));
}

const QRegularExpression kFontSize(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]{1,2}")));
const QRegularExpression
    kFontColor(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{3,8}|[A-Za-z]{1,32}")));
const QRegularExpression
    kFontFace(QRegularExpression::anchoredPattern(QStringLiteral("[\\p{L}\\p{N} ,\\-]{1,128}")),
              QRegularExpression::UseUnicodePropertiesOption);

// An href that can only open a page or a mail: http:, https: or mailto:, after the entity decoding
// the parser has done and trimming of blanks and control characters.
QString CheckedHref(const QString &raw) {
    qsizetype from = 0;
    qsizetype to = raw.size();
    while (from < to && raw.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && raw.at(to - 1).unicode() <= 0x20)
        --to;
    const QString href = raw.mid(from, to - from);
    for (const QChar c : href) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    }
    for (const auto scheme : {QLatin1String("http:"), QLatin1String("https:"), QLatin1String("mailto:")}) {
        if (href.startsWith(scheme, Qt::CaseInsensitive))
            return href;
    }
    return {};
}

// Whether an attribute of an allowed element is kept, and with which value.
bool KeepAttribute(GumboTag tag, QStringView name, const QString &value, QString *kept) {
    if (tag == GUMBO_TAG_FONT) {
        const bool ok = (name == u"size" && kFontSize.match(value).hasMatch()) ||
                        (name == u"color" && kFontColor.match(value).hasMatch()) ||
                        (name == u"face" && kFontFace.match(value).hasMatch());
        if (ok)
            *kept = value;
        return ok;
    }
    if (tag == GUMBO_TAG_A && name == u"href") {
        *kept = CheckedHref(value);
        return !kept->isEmpty();
    }
    return false;
}

// Kept links and paragraphs open around the node being written. A link inside a link or a paragraph
// inside a paragraph (which a parse can build, e.g. around a table) would be split apart when the page
// parses the text again, so the inner one is dropped with its text kept.
struct Open {
    int links = 0;
    int paragraphs = 0;
};

void Walk(const GumboNode *node, QString &out, Open &open);

void WalkChildren(const GumboVector &children, QString &out, Open &open) {
    for (unsigned int i = 0; i < children.length; ++i)
        Walk(static_cast<const GumboNode *>(children.data[i]), out, open);
}

void WalkElement(const GumboElement &element, QString &out, Open &open) {
    // Anything outside the HTML namespace (svg, math content) is foreign markup.
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML || IsDroppedWhole(element.tag))
        return;
    const bool nested =
        (element.tag == GUMBO_TAG_A && open.links > 0) || (element.tag == GUMBO_TAG_P && open.paragraphs > 0);
    if (!IsAllowedElement(element.tag) || nested) {
        WalkChildren(element.children, out, open);
        return;
    }
    const QString tagName = QString::fromUtf8(gumbo_normalized_tagname(element.tag));
    out += u'<';
    out += tagName;
    for (unsigned int i = 0; i < element.attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
        const QString name = QString::fromUtf8(attribute->name);
        QString value;
        if (!KeepAttribute(element.tag, name, QString::fromUtf8(attribute->value), &value))
            continue;
        out += u' ';
        out += name;
        out += QLatin1String("=\"");
        out += EscapeAttribute(value);
        out += u'"';
    }
    out += u'>';
    if (element.tag == GUMBO_TAG_BR)
        return;
    int unused = 0;
    int &depth = element.tag == GUMBO_TAG_A   ? open.links
                 : element.tag == GUMBO_TAG_P ? open.paragraphs
                                              : unused;
    ++depth;
    WalkChildren(element.children, out, open);
    --depth;
    out += QLatin1String("</");
    out += tagName;
    out += u'>';
}

void Walk(const GumboNode *node, QString &out, Open &open) {
    switch (node->type) {
    case GUMBO_NODE_ELEMENT:
        WalkElement(node->v.element, out, open);
        break;
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        out += EscapeText(QString::fromUtf8(node->v.text.text));
        break;
    default: // comments, templates, the document
        break;
    }
}

// Text that holds no tag and no entity needs only its ">" escaped; keeping it out of the parser also
// keeps its line breaks exactly as typed (the parser folds CR into LF).
bool IsPlainText(const QString &text) {
    for (const QChar c : text) {
        if (c == u'<' || c == u'&' || c.isNull())
            return false;
    }
    return true;
}

} // namespace

QString SanitizeMarkup(const QString &html) {
    if (IsPlainText(html))
        return EscapeText(html);
    const QByteArray utf8 = html.toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput *output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    QString out;
    Open open;
    // A fragment parse puts the fragment's nodes under the root html element.
    if (output->root->type == GUMBO_NODE_ELEMENT)
        WalkChildren(output->root->v.element.children, out, open);
    gumbo_destroy_output(&options, output);
    return out;
}

} // namespace velmora
