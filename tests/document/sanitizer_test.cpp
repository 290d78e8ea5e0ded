/*
 * Feeds markup to sanitizeMarkup() and checks what survives: a small set of formatting elements
 * with vetted attributes, and the text of most others. Fixed pairs of input and output come first,
 * and the same outputs are then sanitised again to show that they no longer change. Generated
 * inputs follow, judged by properties instead of exact output: nesting within kDepth, text
 * complete, result stable. The last test compares a long message with the same markup on its own,
 * so size must not change the outcome.
 */
#include "document/sanitizer.h"

#include <QRegularExpression>
#include <QTest>

using namespace velmora;

namespace {

// The deepest nesting of elements a message keeps.
constexpr int kDepth = 32;

// The deepest nesting of elements in sanitised markup (well formed, allowed tags only).
int nesting(const QString &markup) {
    // Captures the slash of a closing tag and the element's name. Only lowercase names match,
    // which is enough for sanitised output, where tags such as BR come out in lowercase.
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-z]+)[^>]*>"));
    int depth = 0;
    int deepest = 0;
    for (const QRegularExpressionMatch &match : tag.globalMatch(markup)) {
        // A line break has no closing tag, so counting it would raise the depth for good.
        if (match.captured(2) == u"br")
            continue;
        // For an i inside a b the depth runs 1, 2, 1, 0 and the deepest value is 2.
        depth += match.captured(1).isEmpty() ? 1 : -1;
        deepest = qMax(deepest, depth);
    }
    return deepest;
}

// The text sanitised markup shows.
QString textOf(QString markup) {
    // Removing everything between angle brackets works because sanitised text has its own brackets
    // escaped. The ampersand has to be decoded last: an escaped ampersand followed by "lt;" would
    // otherwise be decoded twice and end up as a bracket.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return markup.remove(tag)
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

} // namespace

class SanitizerTest : public QObject {
    Q_OBJECT

private slots:
    // Also supplies the rows of outputIsStable(), so an output written here must itself be a fixed
    // point of the sanitiser.
    void sanitizes_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // Plain text.
        QTest::newRow("plain") << "Здравствуйте, у меня вопрос"
                               << "Здравствуйте, у меня вопрос";
        // An HTML parser normally turns carriage returns into line feeds, so keeping this line
        // ending intact is worth a row of its own.
        QTest::newRow("plain keeps line breaks") << "a\n\rb\n\r"
                                                 << "a\n\rb\n\r";
        QTest::newRow("plain with quotes") << "say \"hi\" it's"
                                           << "say \"hi\" it's";
        QTest::newRow("less and greater") << "1 < 2 > 0"
                                          << "1 &lt; 2 &gt; 0";
        QTest::newRow("bare ampersand") << "Tom & Jerry"
                                        << "Tom &amp; Jerry";
        // In text only the angle brackets and the ampersand are written as entities; a quote comes
        // out as a plain character.
        QTest::newRow("entities stay entities") << "&lt;b&gt; &amp; &quot;"
                                                << "&lt;b&gt; &amp; \"";
        QTest::newRow("named entity decoded") << "a&nbsp;b&copy;"
                                              << "a\u00a0b\u00a9";
        // Kept formatting.
        QTest::newRow("bold") << "<b>важно</b>"
                              << "<b>важно</b>";
        QTest::newRow("formatting set")
            << "<strong>1</strong><i>2</i><em>3</em><u>4</u><s>5</s><span>6</span>"
            << "<strong>1</strong><i>2</i><em>3</em><u>4</u><s>5</s><span>6</span>";
        QTest::newRow("br and p") << "a<br>b<BR/><p>c</p>"
                                  << "a<br>b<br><p>c</p>";
        QTest::newRow("font attributes")
            << "<font size=\"+1\" color=\"#FF0000\" face=\"Arial, sans-serif\">x</font>"
            << "<font size=\"+1\" color=\"#FF0000\" face=\"Arial, sans-serif\">x</font>";
        QTest::newRow("font colour word") << "<font color=red>x</font>"
                                          << "<font color=\"red\">x</font>";
        // Each value is refused on its own and takes just its attribute with it; here all three
        // fail and the bare element remains. In HTML a backslash does not escape a quote, so the
        // face value ends right after the backslash.
        QTest::newRow("font bad values")
            << "<font size=\"1;x\" color=\"red;background:url(x)\" face=\"a\\\"b\">x</font>"
            << "<font>x</font>";
        QTest::newRow("unclosed bold is closed") << "<b>x"
                                                 << "<b>x</b>";
        // Links.
        QTest::newRow("https link") << "<a href=\"https://example.org/?a=1&amp;b=2\" target=_top>go</a>"
                                    << "<a href=\"https://example.org/?a=1&amp;b=2\">go</a>";
        // The spaces around the address are trimmed before it is judged and written.
        QTest::newRow("mailto link") << "<a href=\" mailto:x@example.org \">m</a>"
                                     << "<a href=\"mailto:x@example.org\">m</a>";
        // A refused address costs the link its href, while the element and its text stay.
        QTest::newRow("javascript link") << "<a href=\"javascript:alert(1)\">x</a>"
                                         << "<a>x</a>";
        // Decoded, the value is a space followed by "JaVaScript:alert(1)", so the scheme can only
        // be judged after decoding and trimming, and without regard to case.
        QTest::newRow("javascript link, entities and case")
            << "<a href=\"&#x20;JaVa&#x53;cript&colon;alert(1)\">x</a>"
            << "<a>x</a>";
        // Browsers drop tabs inside an address, so this one would still run as javascript.
        QTest::newRow("javascript link with a tab") << "<a href=\"java\tscript:alert(1)\">x</a>"
                                                    << "<a>x</a>";
        // The brackets inside the quoted value do not end the tag; none of the value may leak out
        // as text.
        QTest::newRow("data link") << "<a href=\"data:text/html,<script>alert(1)</script>\">x</a>"
                                   << "<a>x</a>";
        QTest::newRow("link event handler") << "<a href=\"http://a.b/\" onclick=\"alert(1)\">x</a>"
                                            << "<a href=\"http://a.b/\">x</a>";
        // The quotes inside the value are written as entities, so it cannot end its attribute and
        // start a new one.
        QTest::newRow("quote in href") << "<a href='http://a.b/\"onmouseover=\"alert(1)'>x</a>"
                                       << "<a href=\"http://a.b/&quot;onmouseover=&quot;alert(1)\">x</a>";
        // Removed.
        QTest::newRow("script") << "a<script>alert(1)</script>b"
                                << "ab";
        QTest::newRow("img onerror") << "<img src=x onerror=\"alert(1)\">hi"
                                     << "hi";
        QTest::newRow("style attribute") << "<b style=\"color:red\" onmouseover=\"x()\">b</b>"
                                         << "<b>b</b>";
        QTest::newRow("style element") << "<style>body{display:none}</style>t"
                                       << "t";
        QTest::newRow("iframe") << "<iframe src=\"https://evil.example\">inner</iframe>x"
                                << "x";
        QTest::newRow("svg") << "<svg><script>alert(1)</script><text>t</text></svg>ok"
                             << "ok";
        // Never closed, so it extends to the end of the input and nothing is left.
        QTest::newRow("svg onload") << "<svg onload=alert(1)>"
                                    << "";
        QTest::newRow("math") << "<math><mi>x</mi></math>ok"
                              << "ok";
        // embed has no content, so what follows it is judged separately; only the 6 stands outside
        // the removed elements.
        QTest::newRow("object, embed, template, noscript, textarea, title")
            << "<object>1</object><embed src=x><template>2</template><noscript>3</noscript>"
               "<textarea>4</textarea><title>5</title>6"
            << "6";
        QTest::newRow("comment") << "a<!-- <script>x</script> -->b"
                                 << "ab";
        QTest::newRow("text of other elements kept")
            << "<div>a</div><h1>b</h1><table><tr><td>c</td></tr></table>"
            << "abc";
        QTest::newRow("unknown element") << "<blink>x</blink>"
                                         << "x";
        QTest::newRow("nested removal keeps kept parts") << "<div onclick=x><b>y</b><img src=z></div>"
                                                         << "<b>y</b>";
        // The input ends inside the tag, so there is neither an element nor text to show.
        QTest::newRow("broken tag") << "<b onmouseover=alert(1)//"
                                    << "";
        QTest::newRow("closing escape attempt") << "</div></div><script>alert(1)</script>"
                                                << "";
    }
    void sanitizes() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(sanitizeMarkup(input), output);
    }

    // Whatever comes in, the output holds no element outside the allowlist and no event handler.
    void outputIsStable_data() { sanitizes_data(); }
    // Uses only the output column: what the sanitiser has produced once must pass through it
    // unchanged.
    void outputIsStable() {
        QFETCH(QString, output);
        QCOMPARE(sanitizeMarkup(output), output);
    }

    // Nesting deeper than a message needs is flattened: the levels within the bound keep their
    // elements, the deeper ones only their text.
    void deepNestingIsFlattened_data() {
        QTest::addColumn<int>("levels");
        QTest::newRow("a little past the bound") << kDepth + 8;
        // Far more levels than the bound, so the cut has to hold at any depth and not just near
        // it.
        QTest::newRow("far past the bound") << 5000;
    }
    void deepNestingIsFlattened() {
        QFETCH(int, levels);
        QString input;
        QString expected;
        for (int i = 0; i < levels; ++i) {
            // Numbering the levels makes lost, repeated or reordered text show up in the
            // comparison.
            const QString text = QStringLiteral("%1 ").arg(i);
            input += QStringLiteral("<span>") + text;
            // Levels 0 to 31 keep their span; from level 32 on only the number is expected.
            expected += (i < kDepth ? QStringLiteral("<span>") : QString()) + text;
        }
        // The input closes every level, but only 32 closing tags may appear. The word after them
        // shows that the closing tags of flattened levels do not close a kept one too early.
        input += QStringLiteral("</span>").repeated(levels) + QStringLiteral("after");
        expected += QStringLiteral("</span>").repeated(kDepth) + QStringLiteral("after");
        QCOMPARE(sanitizeMarkup(input), expected);
    }

    // Markup built to make parsing slow or deep: whatever its shape, the output nests no deeper than
    // the bound, shows all of the text, and sanitises to itself.
    void hostileShapes_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        const auto row = [](const char *name, const QString &input, const QString &text) {
            QTest::newRow(name) << input << text;
        };
        const auto times = [](const char *unit, int n) { return QString::fromUtf8(unit).repeated(n); };
        row("unclosed bold", times("<b>", 20000) + u'x', QStringLiteral("x"));
        // Far fewer tags than the row above, yet still past the bound of 32.
        row("unclosed bold, short", times("<i>", 120) + u'x', QStringLiteral("x"));
        row("unclosed spans with text", times("<span>y", 20000), times("y", 20000));
        row("fonts with attributes", times("<font color=red size=2>z", 5000), times("z", 5000));
        // Each b is closed while its i is still open, so an HTML parser has to reopen the i after
        // it, thousands of times over.
        row("bold and italic mis-nested", times("<b><i>x</b></i>", 5000), times("x", 5000));
        // No i is ever open, so the closing tags match nothing and the b elements pile up 5000
        // deep.
        row("bold closed as italic", times("<b>x</i>", 5000), times("x", 5000));
        row("links in links", times("<a href=\"https://a.example/\">l", 5000), times("l", 5000));
        row("tables in cells", times("<table><tr><td>c", 3000), times("c", 3000));
        row("lists in items", times("<ul><li>i", 5000), times("i", 5000));
        row("blocks in paragraphs", times("<p><b><div>t</p>", 3000), times("t", 3000));
        row("formatting across blocks", times("<b><div>", 2000) + times("</b>x", 2000), times("x", 2000));
        QString distinct;
        QString distinctShort;
        // The first 40 tags go to the short string, the other 1960 to the long one. The ids differ
        // because the HTML standard caps how many identical formatting elements are reopened, and
        // distinct ones escape that cap.
        for (int i = 0; i < 2000; ++i)
            (i < 40 ? distinctShort : distinct) += QStringLiteral("<b id=%1>").arg(i);
        // Reopening all 1960 elements in each of 2000 paragraphs would make nearly four million,
        // so a plain rebuild grows with the product of the two.
        row("formatting rebuilt in every paragraph",
            QStringLiteral("<p>") + distinct + times("</p><p>x", 2000), times("x", 2000));
        row("formatting rebuilt in every paragraph, short",
            QStringLiteral("<p>") + distinctShort + times("</p><p>x", 40), times("x", 40));
        QString attributes = QStringLiteral("<b");
        for (int i = 0; i < 20000; ++i)
            attributes += QStringLiteral(" a%1").arg(i);
        // Every attribute has a different name, so none can be dropped early as a duplicate.
        row("many attributes", attributes + QStringLiteral(">x"), QStringLiteral("x"));
        // Deep enough that code using one nested call per level could run out of stack.
        row("very deep", times("<span>", 300000) + u'x', QStringLiteral("x"));
        // The depth lies inside an element that is removed whole, so it must be passed over
        // without losing the x behind it.
        row("very deep svg", QStringLiteral("<svg>") + times("<g>", 300000) + QStringLiteral("</svg>x"),
            QStringLiteral("x"));
    }
    void hostileShapes() {
        QFETCH(QString, input);
        QFETCH(QString, text);
        const QString output = sanitizeMarkup(input);
        // On failure only the first 2000 characters are printed, as these outputs can be huge.
        QVERIFY2(nesting(output) <= kDepth, qPrintable(output.left(2000)));
        // Flattening may drop elements but never text.
        QCOMPARE(textOf(output), text);
        QCOMPARE(sanitizeMarkup(output), output);
    }

    // A long message, or one with many tags, keeps what the same markup keeps in a short message.
    void longMessagesKeepTheSameMarkup_data() {
        // The rows carry no expected output: the result for the short part alone is the reference.
        QTest::addColumn<QString>("part");
        const auto row = [](const char *name, const char *part) {
            QTest::newRow(name) << QString::fromUtf8(part);
        };
        row("formatting",
            "<b>жирный</b> и <i>курсив</i>, <u>1</u><s>2</s><em>3</em><strong>4</strong><span>5</span>");
        row("paragraph and breaks", "a<br>b<BR/><p>c</p>d");
        row("font attributes",
            "<font size=\"+1\" color=\"#FF0000\" face=\"Arial, sans-serif\" onclick=x>f</font>"
            "<font color=red size='1;x' face=\"a\\\"b\">g</font>");
        row("links",
            "<a href=\"https://example.org/?a=1&amp;b=2\" target=_top>go</a>"
            "<a href=\" mailto:x@example.org \">m</a><a href='http://a.b/\"onmouseover=\"x'>q</a>"
            "<a href=\"&#x20;JaVa&#x53;cript&colon;alert(1)\">j</a><a href=\"data:text/html,<b>\">d</a>");
        row("entities and escapes",
            "&lt;b&gt; &amp; &quot; a&nbsp;b&copy; 1 < 2 > 0 Tom & Jerry <3 </ b> <> </>");
        row("code and foreign markup", "a<script>x='<b>'</script>b<style>p{}</style>c<iframe>i</iframe>"
                                       "<svg><script>s</script><text>t</text></svg>d<math><mi>m</mi></math>e"
                                       "<object>1<b>2</b></object><embed src=x><template>3</template>"
                                       "<noscript>4</noscript><textarea>5</textarea><title>6</title>f");
        // By the HTML standard the two shortest comments end at once and the CDATA section counts
        // as a comment here, so the letters between them must survive.
        row("comments and declarations",
            "a<!-- <b>x</b> -->b<!---->c<!-->d<!DOCTYPE html>e<?xml x?>f<![CDATA[g]]>h");
        row("other elements", "<div onclick=x>a</div><h1>b</h1><table><tr><td>c</td></tr></table>"
                              "<img src=x onerror=y><blink>d</blink>");
        row("raw text shown", "<xmp><b>&amp;</b></xmp>");
        // Dropping the tags brings the pieces together as "&amp;" and "&#38;", which must not
        // become references that the input never contained.
        row("reference cut by a dropped tag", "&am<div>p; &#3<img>8;");
        // Nothing ends a plaintext element, so this works only because the part comes last in the
        // message; the same goes for the cut tag below.
        row("text left as plain text", "<plaintext><b>x</b>");
        row("tag cut by the end", "<b onmouseover=alert(1)//");
    }
    void longMessagesKeepTheSameMarkup() {
        QFETCH(QString, part);
        // About 7200 characters and 600 tags. The filler closes everything it opens, so no
        // formatting carries over into the part and the two results can simply be joined.
        const QString filler = QStringLiteral("<b>Много</b> текста &amp; тегов.<br>").repeated(200);
        QCOMPARE(sanitizeMarkup(filler + part), sanitizeMarkup(filler) + sanitizeMarkup(part));
    }
};

QTEST_GUILESS_MAIN(SanitizerTest)
#include "sanitizer_test.moc"
