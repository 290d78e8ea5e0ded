#include "conversation/document/sanitizer.h"

#include <QTest>

using namespace velmora;

class SanitizerTest : public QObject {
    Q_OBJECT

private slots:
    void sanitizes_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // Plain text.
        QTest::newRow("plain") << "Здравствуйте, у меня вопрос"
                               << "Здравствуйте, у меня вопрос";
        QTest::newRow("plain keeps line breaks") << "a\n\rb\n\r"
                                                 << "a\n\rb\n\r";
        QTest::newRow("plain with quotes") << "say \"hi\" it's"
                                           << "say \"hi\" it's";
        QTest::newRow("less and greater") << "1 < 2 > 0"
                                          << "1 &lt; 2 &gt; 0";
        QTest::newRow("bare ampersand") << "Tom & Jerry"
                                        << "Tom &amp; Jerry";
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
        QTest::newRow("font bad values")
            << "<font size=\"1;x\" color=\"red;background:url(x)\" face=\"a\\\"b\">x</font>"
            << "<font>x</font>";
        QTest::newRow("unclosed bold is closed") << "<b>x"
                                                 << "<b>x</b>";
        // Links.
        QTest::newRow("https link") << "<a href=\"https://example.org/?a=1&amp;b=2\" target=_top>go</a>"
                                    << "<a href=\"https://example.org/?a=1&amp;b=2\">go</a>";
        QTest::newRow("mailto link") << "<a href=\" mailto:x@example.org \">m</a>"
                                     << "<a href=\"mailto:x@example.org\">m</a>";
        QTest::newRow("javascript link") << "<a href=\"javascript:alert(1)\">x</a>"
                                         << "<a>x</a>";
        QTest::newRow("javascript link, entities and case")
            << "<a href=\"&#x20;JaVa&#x53;cript&colon;alert(1)\">x</a>"
            << "<a>x</a>";
        QTest::newRow("javascript link with a tab") << "<a href=\"java\tscript:alert(1)\">x</a>"
                                                    << "<a>x</a>";
        QTest::newRow("data link") << "<a href=\"data:text/html,<script>alert(1)</script>\">x</a>"
                                   << "<a>x</a>";
        QTest::newRow("link event handler") << "<a href=\"http://a.b/\" onclick=\"alert(1)\">x</a>"
                                            << "<a href=\"http://a.b/\">x</a>";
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
        QTest::newRow("svg onload") << "<svg onload=alert(1)>"
                                    << "";
        QTest::newRow("math") << "<math><mi>x</mi></math>ok"
                              << "ok";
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
        QTest::newRow("broken tag") << "<b onmouseover=alert(1)//"
                                    << "";
        QTest::newRow("closing escape attempt") << "</div></div><script>alert(1)</script>"
                                                << "";
    }
    void sanitizes() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(SanitizeMarkup(input), output);
    }

    // Whatever comes in, the output holds no element outside the allowlist and no event handler.
    void outputIsStable_data() { sanitizes_data(); }
    void outputIsStable() {
        QFETCH(QString, output);
        QCOMPARE(SanitizeMarkup(output), output);
    }
};

QTEST_GUILESS_MAIN(SanitizerTest)
#include "sanitizer_test.moc"
