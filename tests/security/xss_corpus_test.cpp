// Hostile message markup: event handlers, script URLs in every spelling, SVG and MathML, styles,
// frames, objects, refresh, base and form elements, broken and nested markup, encoded entities.
// Each payload tries to set top.__canary or the page title. The sanitised text may hold only the
// allowed formatting tags; shown in the real transcript view, nothing runs, the page keeps its title
// and address, and a link that lost its address stays inert when clicked.
#include "document/sanitizer.h"
#include "document/transcript_markup.h"
#include "kit/transcript_view.h"
#include "support/page_script.h"
#include "support/shared_contexts.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

using namespace velmora;

// Records the links the desktop would open.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    Q_INVOKABLE void open(const QUrl &url) { opened.append(url); }
};

namespace {
// Rows of hostile payloads, with the part of each that must survive sanitising.
void addPayloads();
// Links whose address the sanitiser must strip.
void addStrippedLinks();
// Whether `tag` is an allowed tag as the sanitiser writes it.
bool isAllowedTag(const QString &tag);
// `payload` after many short lines, inside some nesting, as one long message.
QString longAround(const QString &payload) {
    return QStringLiteral("<b>строка</b><br>").repeated(200) + QStringLiteral("<i>").repeated(20) + payload;
}
} // namespace

class XssCorpusTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TranscriptView> view;
    LinkRecorder links;
    QString title;
    QUrl address;

    QVariant evaluate(const QString &script) { return velmora::test::evaluateInPage(view->page(), script); }
    int blocksShown() {
        return evaluate(QStringLiteral("document.querySelectorAll('#mainform > div').length")).toInt();
    }
    // What a payload may have changed in the page, as text; empty while the page is untouched.
    QString pageDamage() {
        const QString damage =
            evaluate(QStringLiteral(
                         "(function(){var bad=[];"
                         "if(typeof top.__canary!=='undefined')bad.push('canary');"
                         "var ok=['div','font','br','b','strong','i','em','u','s','p','span','a'];"
                         "document.querySelectorAll('#chatform *').forEach(function(e){"
                         "var t=e.tagName.toLowerCase();if(ok.indexOf(t)<0)bad.push(t);"
                         "for(var i=0;i<e.attributes.length;i++){var n=e.attributes[i].name.toLowerCase();"
                         "if(n.indexOf('on')===0)bad.push(t+'@'+n);"
                         "if(n==='href'&&!/^(https?|mailto):/i.test(e.href))bad.push('href '+e.href);}});"
                         "return bad.join(', ');})()"))
                .toString();
        const QString titleNow = evaluate(QStringLiteral("document.title")).toString();
        return damage + (titleNow == title ? QString() : QStringLiteral(" title ") + titleNow) +
               (view->url() == address ? QString() : QStringLiteral(" url ") + view->url().toString());
    }
    void showMessage(const QString &payload) {
        view->AppendTranscript(
            messageBlock(MessageKind::Visitor, QStringLiteral("2024-05-01 10:00:00"), payload));
        QTRY_COMPARE_WITH_TIMEOUT(blocksShown(), 1, 20000);
        // Give failing images, autofocus and animations their turn before the page is read.
        QTest::qWait(300);
    }

private slots:
    void initTestCase() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &links, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &links, "open");
        view = std::make_unique<TranscriptView>();
        view->resize(600, 400);
        view->show();
        QVERIFY(QTest::qWaitFor([this] { return view->isLoaded(); }, 60000));
        title = evaluate(QStringLiteral("document.title")).toString();
        address = view->url();
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        view.reset();
    }
    void init() {
        if (view) {
            links.opened.clear();
            view->ShowTranscript(kTranscriptOpening + kTranscriptClosing);
        }
    }

    void sanitisedTextHoldsOnlyAllowedTags_data() { addPayloads(); }
    void sanitisedTextHoldsOnlyAllowedTags() {
        QFETCH(QString, payload);
        QFETCH(QString, kept);
        const QString output = sanitizeMarkup(payload);
        // Text "<" is always escaped, so every "<" left opens a tag, and each must be an allowed one.
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        qsizetype tags = 0;
        for (const QRegularExpressionMatch &match : tag.globalMatch(output)) {
            QVERIFY2(isAllowedTag(match.captured()), qPrintable(output));
            ++tags;
        }
        QCOMPARE(output.count(u'<'), tags);
        QCOMPARE(sanitizeMarkup(output), output);
        QVERIFY2(output.contains(kept), qPrintable(output));
    }

    // The same payloads inside a long message, which is rewritten before parsing: still only the
    // allowed tags, and what a short message keeps is kept.
    void longMessageHoldsOnlyAllowedTags_data() { addPayloads(); }
    void longMessageHoldsOnlyAllowedTags() {
        QFETCH(QString, payload);
        QFETCH(QString, kept);
        const QString output = sanitizeMarkup(longAround(payload));
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        qsizetype tags = 0;
        for (const QRegularExpressionMatch &match : tag.globalMatch(output)) {
            QVERIFY2(isAllowedTag(match.captured()), qPrintable(match.captured()));
            ++tags;
        }
        QCOMPARE(output.count(u'<'), tags);
        QCOMPARE(sanitizeMarkup(output), output);
        QVERIFY2(output.contains(kept), qPrintable(kept));
    }

    void nothingRunsInTheView_data() { addPayloads(); }
    void nothingRunsInTheView() {
        QFETCH(QString, payload);
        showMessage(payload);
        QCOMPARE(pageDamage(), QString());
    }

    // Payloads in a long message, at the top and past the deepest nesting kept, shown: nothing runs
    // and the message stays one block.
    void nothingRunsInDeepMarkup_data() {
        QTest::addColumn<QString>("payload");
        QTest::newRow("img onerror") << R"(<img src=x onerror="top.__canary=1">)";
        QTest::newRow("svg onload") << R"(<svg onload="top.__canary=1"></svg>)";
        QTest::newRow("script") << "<script>top.__canary=1</script>";
        QTest::newRow("javascript link") << R"(<a href="javascript:top.__canary=1">x</a>)";
        QTest::newRow("closing the block") << "</div></div><img src=x onerror=top.__canary=1>";
    }
    void nothingRunsInDeepMarkup() {
        QFETCH(QString, payload);
        showMessage(longAround(payload) + QStringLiteral("<span>").repeated(3000) + payload);
        QCOMPARE(pageDamage(), QString());
    }

    void strippedLinksStayInert_data() { addStrippedLinks(); }
    void strippedLinksStayInert() {
        QFETCH(QString, payload);
        showMessage(payload);
        QPoint point;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QVariantMap rect =
                    evaluate(QStringLiteral(
                                 "var e=document.querySelector('#mainform a, #mainform span:last-child');"
                                 "var r=e.getBoundingClientRect();({x:r.x,y:r.y,w:r.width})"))
                        .toMap();
                point = QPoint(rect.value("x").toInt() + 3, rect.value("y").toInt() + 3);
                return rect.value("w").toDouble() > 0;
            }(),
            20000);
        QWidget *target = view->focusProxy();
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
        QTest::qWait(300); // the click's turn to act
        QCOMPARE(blocksShown(), 1);
        QCOMPARE(pageDamage(), QString());
        QCOMPARE(links.opened, QList<QUrl>());
    }
};

namespace {

// Rows: the payload and a part of it that must survive sanitising (empty when nothing must).
void addPayloads() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("kept");
    const auto row = [](const char *name, const QString &payload, const QString &kept = {}) {
        QTest::newRow(name) << payload << kept;
    };
    // Event handlers.
    row("img onerror", R"(<img src=x onerror="top.__canary=1">)");
    row("body onload", R"(<body onload="top.__canary=1">)");
    row("handler on a kept tag, mixed case", R"(<b OnMouseOver="top.__canary=1">b</b>)", "<b>b</b>");
    row("details ontoggle", R"(<details open ontoggle="top.__canary=1"><summary>s</summary></details>)");
    row("input autofocus onfocus", R"(<input autofocus onfocus="top.__canary=1">)");
    row("video source onerror", R"(<video><source onerror="document.title='pwned'"></video>)");
    row("marquee onstart", R"(<marquee onstart="top.__canary=1">m</marquee>)", "m");
    // Script URLs.
    row("javascript href", R"(<a href="javascript:top.__canary=1">x</a>)", "<a>x</a>");
    row("javascript, mixed case", R"(<a href="JaVaScRiPt:top.__canary=1">x</a>)", "<a>x</a>");
    row("javascript, decimal entities",
        R"(<a href="&#106;&#97;&#118;&#97;&#115;&#99;&#114;&#105;&#112;&#116;&#58;top.__canary=1">x</a>)",
        "<a>x</a>");
    row("javascript, hex entities without ;", R"(<a href="&#x6A&#x61&#x76&#x61script:top.__canary=1">x</a>)",
        "<a>x</a>");
    row("javascript, named colon", R"(<a href="javascript&colon;top.__canary=1">x</a>)", "<a>x</a>");
    row("tab inside the scheme", R"(<a href="jav&#x09;ascript:top.__canary=1">x</a>)", "<a>x</a>");
    row("line break inside the scheme", "<a href=\"java\nscript:top.__canary=1\">x</a>", "<a>x</a>");
    row("control characters before the scheme", "<a href=\"\x01\x02 javascript:top.__canary=1\">x</a>",
        "<a>x</a>");
    row("blank and entity before the scheme", R"(<a href="&#x20;&#x0B;javascript:top.__canary=1">x</a>)",
        "<a>x</a>");
    row("data URL", R"(<a href="data:text/html;base64,PHNjcmlwdD50b3AuX19jYW5hcnk9MTwvc2NyaXB0Pg==">x</a>)",
        "<a>x</a>");
    row("data URL, upper case and blanks",
        R"(<a href="  DATA:text/html,<script>top.__canary=1</script>">x</a>)", "<a>x</a>");
    row("vbscript URL", R"P(<a href="vbscript:msgbox(1)">x</a>)P", "<a>x</a>");
    row("https link stays", R"(<a href="https://shop.example/" target="_blank">shop</a>)",
        R"(<a href="https://shop.example/">shop</a>)");
    // SVG and MathML.
    row("svg onload", R"(<svg onload="top.__canary=1"></svg>)");
    row("svg script", R"(<svg><script>top.__canary=1</script></svg>)");
    row("svg xlink:href",
        R"(<svg><a xlink:href="javascript:top.__canary=1"><text y="20">x</text></a></svg>)");
    row("svg animate onbegin",
        R"(<svg><animate onbegin="top.__canary=1" attributeName="x" dur="1s"/></svg>)");
    row("svg foreignObject",
        R"(<svg><foreignObject><iframe srcdoc="<script>top.__canary=1</script>"></iframe></foreignObject></svg>)");
    row("math link", R"(<math><mtext><a href="javascript:top.__canary=1">x</a></mtext></math>)");
    // Styles, frames, objects and page-wide elements.
    row("style element", R"(<style>@import 'javascript:top.__canary=1';*{background:url(x)}</style>s)", "s");
    row("style attribute", R"P(<span style="background:url(javascript:top.__canary=1)">s</span>)P",
        "<span>s</span>");
    row("iframe srcdoc", R"(<iframe srcdoc="<script>top.__canary=1</script>"></iframe>)");
    row("iframe javascript src", R"(<iframe src="javascript:top.__canary=1"></iframe>)");
    row("object data", R"(<object data="data:text/html,<script>top.__canary=1</script>"></object>)");
    row("embed", R"(<embed src="javascript:top.__canary=1">)");
    row("meta refresh", R"(<meta http-equiv="refresh" content="0;url=javascript:top.__canary=1">)");
    row("base href", R"(<base href="javascript:top.__canary=1//"><a href="https://a.example/">a</a>)",
        R"(<a href="https://a.example/">a</a>)");
    row("form action", R"(<form action="javascript:top.__canary=1"><button>go</button></form>)", "go");
    row("link stylesheet", R"(<link rel="stylesheet" href="data:text/css,*{}">)");
    // Nested and malformed markup.
    row("unclosed script", "<script>top.__canary=1");
    row("split script tag", "<scr<script>ipt>top.__canary=1</scr</script>ipt>");
    row("comment around a script", "<!--<script>-->top.__canary=1<!--</script>-->");
    row("conditional comment", "<!--[if gte IE 4]><script>top.__canary=1</script><![endif]-->");
    row("CDATA", "<![CDATA[<script>top.__canary=1</script>]]>");
    row("noscript title breakout", R"(<noscript><p title="</noscript><img src=x onerror=top.__canary=1>">)");
    row("title breakout", "<title><img src=x onerror=top.__canary=1></title>");
    row("select template style",
        "<select><template><style><img src=x onerror=top.__canary=1></style></template></select>");
    row("plaintext", "<plaintext><img src=x onerror=top.__canary=1>");
    row("xmp", "<xmp><img src=x onerror=top.__canary=1></xmp>");
    row("quote breakout in href",
        R"(<a href='https://a.example/"><img src=x onerror=top.__canary=1>'>x</a>)");
    row("font face breakout", R"(<font face="x;}</style><script>top.__canary=1</script>">f</font>)", "f");
    row("closing the block", "</div></div><img src=x onerror=top.__canary=1>");
    row("links nested through a table",
        R"(<a href="https://a.example/"><table><tr><td><a href="https://b.example/">y</a></td></tr></table></a>)",
        "y");
    row("paragraphs nested through a table", "<p><table><tr><td><p>z</p></td></tr></table></p>", "z");
    // Encoded entities stay text.
    row("escaped script", "&lt;script&gt;top.__canary=1&lt;/script&gt;", "&lt;script&gt;");
    row("double-encoded tag", "&amp;lt;img src=x onerror=top.__canary=1&amp;gt;", "&amp;lt;img");
    row("control characters by reference", "a&#x6;b\x1c<b>c</b>", "<b>c</b>");
}

// An allowed tag as the sanitiser writes it: formatting without attributes, font with checked
// attributes, a link to http, https or mailto.
bool isAllowedTag(const QString &tag) {
    static const QRegularExpression allowed(
        QRegularExpression::anchoredPattern(
            R"(</?(b|strong|i|em|u|s|br|p|span)>|</font>|<font( (size|color|face)="[^"<>]*")*>|</a>|)"
            R"(<a( href="(https?|mailto):[^"<>]*")?>)"),
        QRegularExpression::CaseInsensitiveOption);
    return allowed.match(tag).hasMatch();
}

void addStrippedLinks() {
    QTest::addColumn<QString>("payload");
    QTest::newRow("javascript") << R"(<a href="javascript:top.__canary=1">link link</a>)";
    QTest::newRow("entity-encoded javascript")
        << R"(<a href="&#x6A;avascript&colon;top.__canary=1">link link</a>)";
    QTest::newRow("data") << R"(<a href="data:text/html,<script>top.__canary=1</script>">link link</a>)";
    QTest::newRow("vbscript") << R"P(<a href="vbscript:msgbox(1)">link link</a>)P";
    QTest::newRow("svg link")
        << R"(<svg><a xlink:href="javascript:top.__canary=1"><text>link</text></a></svg>)"
           R"(<span>link link</span>)";
}

} // namespace

QTEST_MAIN(XssCorpusTest)
#include "xss_corpus_test.moc"
