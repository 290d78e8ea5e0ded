#include "document/transcript_markup.h"
#include "document/transcript_template.h"
#include "kit/transcript_images.h"

#include <QApplication>
#include <QTest>
#include <QWebEnginePage>

using namespace velmora;

namespace {

// A page that collects the console messages (policy violations show up there).
class RecordingPage : public QWebEnginePage {
public:
    QStringList messages;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &) override {
        messages.append(message);
    }
};

} // namespace

// The template in a real engine: its own script and styles run under the policy, nothing else does.
class TranscriptPageTest : public QObject {
    Q_OBJECT

    QString eval(QWebEnginePage &page, const QString &script) {
        QString result = QStringLiteral("<pending>");
        page.runJavaScript(script, [&result](const QVariant &value) { result = value.toString(); });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result != QStringLiteral("<pending>"), 20000); }();
        return result;
    }

private slots:
    void ownScriptRunsOthersDoNot() {
        RecordingPage page;
        QString html = transcriptTemplate(transcriptCsp());
        // Markup that slipped into the body must not run.
        html.replace(
            QStringLiteral("</body>"),
            QStringLiteral("<script>window.pwned = 1;</script><img src=\"x\" onerror=\"window.pwned = 2\">"
                           "</body>"));
        bool loaded = false;
        connect(&page, &QWebEnginePage::loadFinished, this, [&loaded](bool ok) { loaded = ok; });
        page.setHtml(html, transcriptBaseUrl());
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 30000);

        QCOMPARE(eval(page, "typeof doupdate + ',' + typeof onWheel + ',' + typeof l"),
                 QStringLiteral("function,function,function"));
        QCOMPARE(eval(page, "String(window.pwned)"), QStringLiteral("undefined"));
        // The style element and the mainform's inline style are admitted.
        QCOMPARE(eval(page, "getComputedStyle(document.getElementById('chatform')).width"),
                 QStringLiteral("213px"));
        QCOMPARE(eval(page, "getComputedStyle(document.getElementById('mainform')).transform"),
                 QStringLiteral("matrix(1, 0, 0, 1, 0, 0)"));
        QCOMPARE(eval(page, "getTranslateY(document.getElementById('mainform'))"), QStringLiteral("0px"));
        QCOMPARE(eval(page, "opposite(-3) + ',' + opposite(0)"), QStringLiteral("1,-1"));

        // doupdate adds text, never markup.
        QCOMPARE(eval(page, "doupdate(\"<b>x</b>'\", 1, 't1'); var b = document.getElementById('mainform')"
                            ".lastChild; b.className + '|' + b.title + '|' + b.textContent + '|' + "
                            "b.getElementsByTagName('b').length"),
                 QStringLiteral("style9|t1|<b>x</b>'|0"));
        QCOMPARE(
            eval(page, "doupdate('y', 0, 't2'); document.getElementById('mainform').lastChild.className"),
            QStringLiteral("style8"));

        // The planted script and handler were refused; no style of the page was.
        QVERIFY(page.messages.join(u'\n').contains(QStringLiteral("Refused to execute inline script")));
        for (const QString &message : std::as_const(page.messages))
            QVERIFY2(!message.contains(QStringLiteral("style-src")), qPrintable(message));
    }
};

QTEST_MAIN(TranscriptPageTest)
#include "transcript_page_test.moc"
