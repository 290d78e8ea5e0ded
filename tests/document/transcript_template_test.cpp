/*
 * Checks the transcript page as plain text, with no web engine. Most tests build a fresh page from
 * transcriptTemplate and transcriptCsp, cut the piece they need out of it with between, and
 * compare that piece with literals or with hashes worked out here. Rule checks and address checks
 * are driven by tables, while webHostImage calls webHostImageUrl directly and builds no page. The
 * tests share no state, so they can run singly or in another order.
 */
#include "document/transcript_markup.h"
#include "document/transcript_template.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

using namespace velmora;

namespace {

// The text between `open` and the next `close` in `text`.
QString between(const QString &text, const QString &open, const QString &close) {
    const qsizetype from = text.indexOf(open);
    // A missing opening gives a null string, which a caller sees as empty rather than as an error.
    if (from < 0)
        return {};
    // The search for the closing mark starts after the whole opening, because an opening may
    // contain that mark: the one used for the policy has double quotes in it and is closed by a
    // double quote. With "<style>" (7 characters) at 10 and "</style>" at 30, the result is the 13
    // characters from 17.
    const qsizetype start = from + open.size();
    return text.mid(start, text.indexOf(close, start) - start);
}

// The body of the rule for `div.<cls>` in the style text.
QString ruleOf(const QString &style, const QString &cls) {
    // The space and brace after the class name make it match whole: "div.style1 {" is not found in
    // "div.style10 {".
    return between(style, "div." + cls + " {", "}");
}

// Builds a hash source as a Content-Security-Policy writes it: the base64 of the SHA-256 digest in
// single quotes. A browser hashes the element's exact text, so pass it untrimmed; one changed
// space or line break gives another hash.
QString sha256Source(const QString &text) {
    return "'sha256-" + QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64() + "'";
}

} // namespace

class TranscriptTemplateTest : public QObject {
    Q_OBJECT

private slots:
    void documentOrder() {
        const QString page = transcriptTemplate(transcriptCsp());
        // A policy in a meta element does not cover what comes before it, so it has to precede the
        // style and the script.
        QVERIFY(page.startsWith(
            "<html><meta charset=\"UTF-8\"><meta http-equiv=\"Content-Security-Policy\" content=\""));
        QVERIFY(page.endsWith("<body>" + kTranscriptOpening + kTranscriptClosing + "</body></html>"));
        QVERIFY(!page.contains("<head"));
        const qsizetype style = page.indexOf("<style>");
        const qsizetype script = page.indexOf("<script type=\"text/javascript\">");
        QVERIFY(page.indexOf("Content-Security-Policy") < style);
        // indexOf gives -1 for a missing piece, and the chain fails on that too: a missing script
        // is not greater than style, and a missing body is not greater than script.
        QVERIFY(style > 0 && style < script && script < page.indexOf("<body>"));
    }

    void declarations_data() {
        // Column names and types must match the QFETCH lines in declarations, and each row streams
        // its values in this order.
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QStringList>("declarations");
        // The 13 declarations shared by style8, style9 and style10. Each adds 7 of its own, so
        // their rules must hold exactly 20 semicolons; style7 stands alone with 7.
        const QStringList bubble{"position: relative;",
                                 "overflow-wrap: break-word;",
                                 "word-wrap: break-word;",
                                 "vertical-align: middle;",
                                 "padding-left: 10px;",
                                 "padding-right: 5px;",
                                 "padding-top: 5px;",
                                 "padding-bottom: 5px;",
                                 "border-top: 20px solid #FFFFFF;",
                                 "border-image-slice: 40;",
                                 "background-clip: padding-box;",
                                 "font-family: Arial;",
                                 "width: 343px;"};
        QTest::newRow("style7") << "style7"
                                << QStringList{"position: relative;", "left: 0px;",     "top: 0px;",
                                               "width: 213px;",       "height: 120px;", "border: 0px;",
                                               "background: #FFFFFF;"};
        QTest::newRow("style8") << "style8"
                                << bubble + QStringList{"left: 0px;",
                                                        "background: #3DC76F;",
                                                        "color: #FFFFFF;",
                                                        "font-size: 14px;",
                                                        "border-left: 20px solid #FFFFFF;",
                                                        "border-image-source: url(/img/l2.png);",
                                                        "border-image-width: 40px 0px 0px 20px;"};
        QTest::newRow("style9") << "style9"
                                << bubble + QStringList{"left: 230px;",
                                                        "background: #EDEDED;",
                                                        "color: #000000;",
                                                        "font-size: 15px;",
                                                        "border-right: 20px solid #FFFFFF;",
                                                        "border-image-source: url(/img/l3.png);",
                                                        "border-image-width: 40px 20px 0px 20px;"};
        // Sits at the left like style8, but takes its border side, picture and picture widths from
        // style9.
        QTest::newRow("style10") << "style10"
                                 << bubble + QStringList{"left: 0px;",
                                                         "background: #FFFFFF;",
                                                         "color: #999999;",
                                                         "font-size: 15px;",
                                                         "border-right: 20px solid #FFFFFF;",
                                                         "border-image-source: url(/img/l3.png);",
                                                         "border-image-width: 40px 20px 0px 20px;"};
    }
    void declarations() {
        QFETCH(QString, cls);
        QFETCH(QStringList, declarations);
        const QString page = transcriptTemplate(transcriptCsp());
        const QString rule = ruleOf(between(page, "<style>", "</style>"), cls);
        // Stops here when the style element or the rule is missing, so the failure names the class
        // and not its first declaration.
        QVERIFY2(!rule.isEmpty(), qPrintable(cls));
        // The leading space ties the match to the start of a property name: "color: #FFFFFF;" must
        // not be found inside "background-color: #FFFFFF;".
        for (const QString &declaration : declarations)
            QVERIFY2(rule.contains(" " + declaration), qPrintable(cls + ": " + declaration));
        // Nothing more than the table gives.
        QCOMPARE(rule.count(u';'), declarations.size());
    }

    void scriptFunctions() {
        const QString script =
            between(transcriptTemplate(transcriptCsp()), "<script type=\"text/javascript\">", "</script>");
        for (const char *function :
             {"function onWheel(e)", "function getTranslateY(obj)", "function opposite(number)",
              "function doupdate(message, i, title)", "function l()"})
            QVERIFY2(script.contains(QLatin1String(function)), function);
        // Text set through textContent is not parsed, so tags in a message show as characters.
        QVERIFY(script.contains("textContent = message"));
        QVERIFY(script.contains("document.readyState == \"complete\""));
        // Trimmed because white space may follow the last statement, which must call a function
        // expression on the spot.
        QVERIFY(script.trimmed().endsWith("})();"));
    }

    // The policy admits exactly the script and style the page holds, and images from the page's own
    // origin (the console serves them there).
    void policyMatchesPage() {
        const QString page = transcriptTemplate(transcriptCsp());
        // The policy can be cut at the next double quote because its keywords and hashes use
        // single quotes.
        const QString csp = between(page, "http-equiv=\"Content-Security-Policy\" content=\"", "\"");
        const QString script = between(page, "<script type=\"text/javascript\">", "</script>");
        const QString style = between(page, "<style>", "</style>");
        // This is the style attribute's value, not an element's text. Hashes cover style
        // attributes only when 'unsafe-hashes' is present, hence that keyword in the expected
        // style-src.
        const QString inlineStyle = between(kTranscriptOpening, "style=\"", "\"");
        // Comparing the split list pins the order as well as the content: an added directive, or a
        // "; " left at the end, makes a seventh entry and fails.
        const QStringList directives = csp.split(QStringLiteral("; "));
        QCOMPARE(
            directives,
            QStringList({"default-src 'none'", "script-src " + sha256Source(script),
                         "style-src " + sha256Source(style) + " 'unsafe-hashes' " + sha256Source(inlineStyle),
                         "img-src velmora-transcript://page", "base-uri 'none'", "form-action 'none'"}));
    }

    // The page's pictures are fetched from the https origin of the web host, whatever else its setting
    // holds; any other web host gives none.
    void webHostImage_data() {
        QTest::addColumn<QString>("host");
        // An empty url stands for a refused host.
        QTest::addColumn<QString>("url");
        QTest::newRow("host") << "https://www.velmora.chat"
                              << "https://www.velmora.chat/img/l2.png";
        QTest::newRow("final slash") << "https://www.velmora.chat/"
                                     << "https://www.velmora.chat/img/l2.png";
        // Both the path and the query go, so the picture's path starts at the root of the host.
        QTest::newRow("path dropped") << "https://www.velmora.chat/some/path?q"
                                      << "https://www.velmora.chat/img/l2.png";
        QTest::newRow("user info dropped") << "https://me:pw@www.velmora.chat"
                                           << "https://www.velmora.chat/img/l2.png";
        QTest::newRow("port kept") << "https://127.0.0.1:8443"
                                   << "https://127.0.0.1:8443/img/l2.png";
        QTest::newRow("plain http refused") << "http://www.velmora.chat"
                                            << "";
        // In a policy, the semicolon would end one directive and let the rest of this text begin
        // another.
        QTest::newRow("injection refused") << "https://a.b; script-src *"
                                           << "";
        QTest::newRow("empty refused") << ""
                                       << "";
    }
    void webHostImage() {
        QFETCH(QString, host);
        QFETCH(QString, url);
        const std::optional<QUrl> made = webHostImageUrl(host, QStringLiteral("/img/l2.png"));
        // No result becomes a null string, which compares equal to the empty url of the refused
        // rows.
        QCOMPARE(made ? made->toString() : QString(), url);
    }
};

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TranscriptTemplateTest)
#include "transcript_template_test.moc"
