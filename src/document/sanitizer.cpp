#include "document/sanitizer.h"

#include "document/bounded_markup.h"
#include "document/markup_rules.h"

#include <QList>
#include <QRegularExpression>

#include <gumbo.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// Code points the parser turns into U+FFFD when they come raw: control characters other than blanks
// and line breaks, and non-characters.
bool isReplacedByParser(char32_t c) {
    return (c >= 0x1 && c <= 0x8) || c == 0xB || (c >= 0xE && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) ||
           (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Text as markup. Characters the parser would replace (raw, or written as references) become U+FFFD
// here already, so that sanitised text sanitises to itself whichever way it goes.
QString escapeText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (isReplacedByParser(c))
            out += QChar::ReplacementCharacter;
        else
            out += QChar::fromUcs4(c);
    }
    return out;
}

QString escapeAttribute(const QString &value) {
    return escapeText(value).replace(u'"', QLatin1String("&quot;"));
}

const QRegularExpression kFontSize(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]{1,2}")));
const QRegularExpression
    kFontColor(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{3,8}|[A-Za-z]{1,32}")));
const QRegularExpression
    kFontFace(QRegularExpression::anchoredPattern(QStringLiteral("[\\p{L}\\p{N} ,\\-]{1,128}")),
              QRegularExpression::UseUnicodePropertiesOption);

// An href that can only open a page or a mail: http:, https: or mailto:, after the entity decoding
// the parser has done and trimming of blanks and control characters.
QString checkedHref(const QString &raw) {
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
bool keepAttribute(GumboTag tag, QStringView name, const QString &value, QString *kept) {
    if (tag == GUMBO_TAG_FONT) {
        const bool ok = (name == u"size" && kFontSize.match(value).hasMatch()) ||
                        (name == u"color" && kFontColor.match(value).hasMatch()) ||
                        (name == u"face" && kFontFace.match(value).hasMatch());
        if (ok)
            *kept = value;
        return ok;
    }
    if (tag == GUMBO_TAG_A && name == u"href") {
        *kept = checkedHref(value);
        return !kept->isEmpty();
    }
    return false;
}

// Kept elements open around the node being written. A link inside a link or a paragraph inside a
// paragraph (which a parse can build, e.g. around a table) would be split apart when the page parses
// the text again, so the inner one is dropped with its text kept.
struct Open {
    int depth = 0;
    int links = 0;
    int paragraphs = 0;

    void change(GumboTag tag, int by) {
        depth += by;
        links += tag == GUMBO_TAG_A ? by : 0;
        paragraphs += tag == GUMBO_TAG_P ? by : 0;
    }
};

// Writes a kept element's start tag with its checked attributes.
void writeStartTag(const GumboElement &element, const QString &tagName, QString &out) {
    out += u'<';
    out += tagName;
    for (unsigned int i = 0; i < element.attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
        const QString name = QString::fromUtf8(attribute->name);
        QString value;
        if (!keepAttribute(element.tag, name, QString::fromUtf8(attribute->value), &value))
            continue;
        out += u' ';
        out += name;
        out += QLatin1String("=\"");
        out += escapeAttribute(value);
        out += u'"';
    }
    out += u'>';
}

// Writes the children of the fragment's root. The walk keeps its own stack rather than recursing: a
// parsed tree is as deep as its markup made it.
void writeFragment(const GumboElement &root, QString &out) {
    struct Frame {
        const GumboElement *element;
        unsigned int next;
        bool written;
    };
    std::vector<Frame> path{{&root, 0, false}};
    Open open;
    while (!path.empty()) {
        Frame &frame = path.back();
        if (frame.next == frame.element->children.length) {
            if (frame.written) {
                open.change(frame.element->tag, -1);
                out += QLatin1String("</");
                out += QLatin1String(gumbo_normalized_tagname(frame.element->tag));
                out += u'>';
            }
            path.pop_back();
            continue;
        }
        const auto *node = static_cast<const GumboNode *>(frame.element->children.data[frame.next++]);
        switch (node->type) {
        case GUMBO_NODE_ELEMENT:
            break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            out += escapeText(QString::fromUtf8(node->v.text.text));
            continue;
        default: // comments, templates, the document
            continue;
        }
        const GumboElement &element = node->v.element;
        // Anything outside the HTML namespace (svg, math content) is foreign markup.
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML || isDroppedWhole(element.tag))
            continue;
        const bool nested = (element.tag == GUMBO_TAG_A && open.links > 0) ||
                            (element.tag == GUMBO_TAG_P && open.paragraphs > 0);
        const bool kept = isAllowedElement(element.tag) && !nested;
        if (kept && element.tag == GUMBO_TAG_BR) {
            writeStartTag(element, QStringLiteral("br"), out);
            continue;
        }
        const bool written = kept && open.depth < kMaxMarkupDepth;
        if (written) {
            writeStartTag(element, QString::fromUtf8(gumbo_normalized_tagname(element.tag)), out);
            open.change(element.tag, 1);
        }
        path.push_back({&element, 0, written});
    }
}

// Text that holds no tag and no entity needs only its ">" escaped; keeping it out of the parser also
// keeps its line breaks exactly as typed (the parser folds CR into LF).
bool isPlainText(const QString &text) {
    for (const QChar c : text) {
        if (c == u'<' || c == u'&' || c.isNull())
            return false;
    }
    return true;
}

// Markup the parser is given as it comes. Its tree building is not linear for every shape: each tag
// and each character can cost time in proportion to the open elements (is an element open, is it in
// scope), formatting elements closed out of order are built again for every later paragraph, and a
// tag's attributes are compared with each other pairwise. Up to these bounds the worst shape costs a
// few milliseconds; larger markup is first rewritten by boundedMarkup.
constexpr qsizetype kDirectLength = 4096;
constexpr int kDirectTags = 128;

// Every tag the parser reads starts with "<" and a letter or "/", so this count is never too low.
bool takenAsItComes(const QString &html) {
    if (html.size() > kDirectLength)
        return false;
    int tags = 0;
    for (qsizetype i = 0; i + 1 < html.size(); ++i) {
        if (html.at(i) == u'<' && (isAsciiAlpha(html.at(i + 1)) || html.at(i + 1) == u'/') &&
            ++tags > kDirectTags)
            return false;
    }
    return true;
}

} // namespace

QString sanitizeMarkup(const QString &html) {
    if (isPlainText(html))
        return escapeText(html);
    const QByteArray utf8 = (takenAsItComes(html) ? html : boundedMarkup(html)).toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    // Each recorded parse error copies the whole stack of open elements: unclosed tags alone would
    // make the parse quadratic. Nothing reads the errors.
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    QString out;
    // A fragment parse puts the fragment's nodes under the root html element.
    if (output->root->type == GUMBO_NODE_ELEMENT)
        writeFragment(output->root->v.element, out);
    gumbo_destroy_output(&options, output);
    return out;
}

} // namespace velmora
