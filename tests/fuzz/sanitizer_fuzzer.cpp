// Whatever markup comes in, the sanitised text, parsed again as the page parses it, holds only the
// allowed formatting elements with their checked attributes, nested no deeper than the bound: no
// script, style, frame, object or foreign element, no event handler, no link but http, https or mailto.
// Sanitising it again changes nothing (up to the folding of CR into LF that parsing does), and a message
// block holding it stays one closed block. Each input is also tried at the end of a long message, which
// the sanitiser rewrites before parsing.
#include "document/sanitizer.h"
#include "document/transcript_markup.h"

#include <QSet>
#include <QString>

#include <gumbo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace velmora;

namespace {

[[noreturn]] void fail(const char *what, const QString &input, const QString &output) {
    std::fprintf(stderr, "property broken: %s\ninput:  %s\noutput: %s\n", what,
                 input.toUtf8().toPercentEncoding(" <>=\"/!&;:#").constData(),
                 output.toUtf8().toPercentEncoding(" <>=\"/!&;:#").constData());
    std::abort();
}

struct Parsed {
    GumboOptions options = kGumboDefaultOptions;
    QByteArray utf8;
    GumboOutput *output = nullptr;
    explicit Parsed(const QString &html) : utf8(html.toUtf8()) {
        options.fragment_context = GUMBO_TAG_DIV;
        options.fragment_namespace = GUMBO_NAMESPACE_HTML;
        output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    }
    ~Parsed() { gumbo_destroy_output(&options, output); }
    const GumboVector &top() const { return output->root->v.element.children; }
};

// A URL scheme a browser would run or render in place, read as a browser reads it: blanks and control
// characters anywhere are ignored, letters in any case.
bool isActiveUrl(const char *value) {
    QString compact;
    for (const QChar c : QString::fromUtf8(value)) {
        if (c.unicode() > 0x20 && c.unicode() != 0x7f)
            compact += c.toLower();
    }
    return !(compact.startsWith(u"http:") || compact.startsWith(u"https:") || compact.startsWith(u"mailto:"));
}

// Text with CR LF and CR as LF, the first thing every HTML parser does with its input.
QString foldLineBreaks(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

// The deepest nesting of elements the sanitised text may hold.
constexpr int kDepth = 32;

const char *checkElement(const GumboNode *node, int depth) {
    if (node->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    const GumboElement &element = node->v.element;
    static const QSet<GumboTag> allowed{GUMBO_TAG_B,    GUMBO_TAG_STRONG, GUMBO_TAG_I,  GUMBO_TAG_EM,
                                        GUMBO_TAG_U,    GUMBO_TAG_S,      GUMBO_TAG_BR, GUMBO_TAG_P,
                                        GUMBO_TAG_SPAN, GUMBO_TAG_FONT,   GUMBO_TAG_A};
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return "a foreign element";
    if (!allowed.contains(element.tag))
        return "an element outside the allowlist";
    if (element.tag != GUMBO_TAG_BR && ++depth > kDepth)
        return "nesting deeper than the bound";
    for (unsigned int i = 0; i < element.attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
        const char *name = attribute->name;
        if ((name[0] == 'o' || name[0] == 'O') && (name[1] == 'n' || name[1] == 'N'))
            return "an event handler";
        const bool fontAttribute =
            element.tag == GUMBO_TAG_FONT &&
            (!std::strcmp(name, "size") || !std::strcmp(name, "color") || !std::strcmp(name, "face"));
        const bool href = element.tag == GUMBO_TAG_A && !std::strcmp(name, "href");
        if (!fontAttribute && !href)
            return "an attribute outside the allowlist";
        if (href && isActiveUrl(attribute->value))
            return "a link that is not http, https or mailto";
    }
    for (unsigned int i = 0; i < element.children.length; ++i) {
        if (const char *why = checkElement(static_cast<const GumboNode *>(element.children.data[i]), depth))
            return why;
    }
    return nullptr;
}

void checkMessage(const QString &input) {
    const QString output = sanitizeMarkup(input);

    {
        const Parsed parsed(output);
        for (unsigned int i = 0; i < parsed.top().length; ++i) {
            if (const char *why = checkElement(static_cast<const GumboNode *>(parsed.top().data[i]), 0))
                fail(why, input, output);
        }
    }
    if (const QString again = sanitizeMarkup(output); foldLineBreaks(again) != foldLineBreaks(output))
        fail("sanitising twice changes the text", output, again);

    // The block's own div holds the whole message: nothing closes it early or leaks out after it.
    const Parsed block(messageBlock(MessageKind::Visitor, QStringLiteral("2024-05-01 10:00:00"), input));
    if (block.top().length != 1)
        fail("the message escaped its block", input, output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkMessage(input);
    static const QString longMessage = QStringLiteral("<b>x</b><br>").repeated(100);
    checkMessage(longMessage + input);
    return 0;
}
