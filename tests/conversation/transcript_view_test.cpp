// The transcript view against a real page: the page follows its source through appends, replacements
// of the body and of one block, also when they come before it has loaded; hostile markup runs no
// script while formatting stays, doupdate via CallFoo, and the page never navigates (links go to the
// desktop's browser).
#include "document/transcript_markup.h"
#include "kit/transcript_images.h"
#include "kit/transcript_view.h"
#include "service/chat_client.h"
#include "sim/chat_sim.h"
#include "support/page_script.h"
#include "support/shared_contexts.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>

#include <memory>

using namespace velmora;

// Records the links the desktop would open.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    // QDesktopServices finds this method by name through the meta-object system, so it must stay
    // invokable, take one QUrl and keep the name given to setUrlHandler().
    Q_INVOKABLE void open(const QUrl &url) { opened.append(url); }
};

// One loaded view is shared by the tests, because starting a page is slow; some tests put a fresh
// one in its place, and init() empties whichever is there. The test object plays the chat page's
// part: it owns the source text and tells the view of each change.
class TranscriptViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TranscriptView> view;
    LinkRecorder links;
    // Every view from makeView() reads this same string, so a view made in the middle of a test
    // starts from whatever it holds then.
    QString body = kTranscriptOpening + kTranscriptClosing; // the views' source

    std::unique_ptr<TranscriptView> makeView(bool shown = true) {
        auto made = std::make_unique<TranscriptView>();
        // The lambda reads the member at the time of the call and not a copy made now, so later
        // changes of body are seen. It holds this, so the view must not outlive the test object.
        made->setSource([this] { return body; });
        made->resize(600, 400);
        if (shown)
            made->show();
        return made;
    }
    // The source changes, and the view is told as the chat page tells it.
    void show(const QString &newBody) {
        // The source changes before the view is told, so a page that is made late and reads the
        // source finds the same text as the call carries.
        body = newBody;
        view->ShowTranscript(body);
    }
    void append(const QString &blocks) {
        // The closing markup is cut off by its length and put back after the new blocks: opening +
        // A + closing becomes opening + A + B + closing. The view is handed only B.
        body = body.chopped(kTranscriptClosing.size()) + blocks + kTranscriptClosing;
        view->AppendTranscript(blocks);
    }
    bool waitLoaded() {
        // qWaitFor() keeps the event loop running, which the load needs, and gives false once the
        // 60 seconds are over.
        return QTest::qWaitFor([this] { return view->isLoaded(); }, 60000);
    }

    // The value of a script expression in the page.
    QVariant evaluate(const QString &script) { return velmora::test::evaluateInPage(view->page(), script); }
    // outerHTML includes the element's own tags, so the result can be compared with the whole
    // source from opening to closing. It is the browser's serialisation, so the comparison holds
    // only while the source is written exactly as the browser would write it.
    QString pageTranscript() {
        return evaluate(QStringLiteral("document.getElementById('chatform').outerHTML")).toString();
    }

    static QString visitorBlock(const QString &message) {
        return messageBlock(MessageKind::Visitor, QStringLiteral("2024-05-01 10:00:00"), message);
    }

private slots:
    void initTestCase() {
        // Handlers are set per scheme, hence two calls. With them a clicked link lands in the
        // recorder and no real browser or mail program starts during the run.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &links, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &links, "open");
    }
    void cleanupTestCase() {
        // Members are destroyed in reverse order, links before view, so the handlers are removed
        // and the view deleted here, while the recorder still exists.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        view.reset();
    }
    void init() {
        links.opened.clear();
        if (!view) {
            view = makeView();
            QVERIFY(waitLoaded());
        }
        // Runs before every data row too, so each row starts from an empty transcript even when it
        // reuses the view of the row before.
        show(kTranscriptOpening + kTranscriptClosing);
    }

    void startsEmpty() {
        body = kTranscriptOpening + kTranscriptClosing;
        view = makeView();
        QCOMPARE(view->objectName(), QStringLiteral("WebBrowser1"));
        // Read before the load is waited for: the view answers with the transcript whether or not
        // the page is ready.
        QCOMPARE(view->ReadTranscript(), kTranscriptOpening + kTranscriptClosing);
        QVERIFY(waitLoaded());
        QCOMPARE(pageTranscript(), kTranscriptOpening + kTranscriptClosing);
    }

    void appendToEmpty_data() {
        QTest::addColumn<int>("when");
        QTest::newRow("after load") << 0;
        QTest::newRow("queued before load") << 1;
        QTest::newRow("before the view is first shown") << 2;
    }
    void appendToEmpty() {
        QFETCH(int, when);
        // Row 0 passes both conditions and keeps the loaded view that init() left. Rows 1 and 2
        // replace it, and the appends below follow at once, with no wait for a load.
        if (when == 1)
            view = makeView(); // a fresh view that has not loaded yet
        if (when == 2)
            view = makeView(false); // not shown: no page, no web engine yet
        const QString first = visitorBlock(QStringLiteral("Здравствуйте"));
        // The text holds what could break a script string or a QString::arg() template on the way
        // to the page: quotes, a percent placeholder, a backslash and a closing script tag.
        const QString second = messageBlock(MessageKind::Operator, QStringLiteral("2024-05-01 10:00:05"),
                                            QStringLiteral("Чем помочь? 100% \"%1\" \\ '</script>"));
        append(first);
        append(second);
        const QString expected = kTranscriptOpening + first + second + kTranscriptClosing;
        QCOMPARE(view->ReadTranscript(), expected);
        if (when == 2) {
            // Two appends and a read have happened by now, and none of them may have created the
            // page.
            QVERIFY(!view->hasPage());
            view->show(); // the page is made now and starts from the source
        }
        QVERIFY(waitLoaded());
        // Each block must be there exactly once. A page that starts from the source already has
        // both, so applying the queued appends on top of it would show them twice.
        QCOMPARE(pageTranscript(), expected);
    }

    void showReplacesBody() {
        append(visitorBlock(QStringLiteral("старое")));
        const QString replaced =
            kTranscriptOpening + visitorBlock(QStringLiteral("новое")) + kTranscriptClosing;
        show(replaced);
        QCOMPARE(view->ReadTranscript(), replaced);
        // Read without polling, so the replacement has to reach the page ahead of the script that
        // reads it.
        QCOMPARE(pageTranscript(), replaced);
    }

    // One block follows its message, found by its place among the blocks: the others stay as they are.
    void replaceBlockChangesThatBlockOnly() {
        // The visitor's message has the same text as the own one, and the own one is added twice,
        // so a block looked up by its text could be the wrong one; only its place tells them
        // apart.
        TranscriptMessage own = ownMessage(QStringLiteral("2024-05-01 10:00:01"), QStringLiteral("Анна"),
                                           QStringLiteral("ответ"));
        const QString same = visitorBlock(QStringLiteral("ответ"));
        append(same + messageBlock(own) + messageBlock(own));
        own.delivery = Delivery::NotDelivered;
        // Expected order: the visitor's block at 0, the changed own block at 1, the untouched one
        // at 2. The last is built by ownBlock() because own now carries the new delivery state,
        // and messageBlock(own) would give the changed form.
        body = kTranscriptOpening + same + messageBlock(own) + ownBlock(own.time, "Анна", "ответ") +
               kTranscriptClosing;
        // Places count from zero, so 1 is the first of the two own blocks. body was updated
        // beforehand, as in show() and append().
        view->replaceBlock(1, messageBlock(own));
        QTRY_COMPARE_WITH_TIMEOUT(pageTranscript(), body, 20000);
    }

    void hostileMarkupRunsNoScript_data() {
        QTest::addColumn<bool>("sanitised");
        QTest::newRow("through the message block") << true;
        QTest::newRow("raw, the page's policy alone") << false;
    }
    void hostileMarkupRunsNoScript() {
        QFETCH(bool, sanitised);
        // The counter and its listener must be in place before the markup arrives, or an early
        // violation would be missed. The listener of an earlier row may still be there and count
        // as well, which does no harm, since the check asks only for more than zero.
        evaluate(QStringLiteral("window.__blocked=0;document.addEventListener('securitypolicyviolation',"
                                "function(){window.__blocked++;});true"));
        // Two ways to run script, each with its own value, and a bold element that is harmless and
        // must survive.
        const QString hostile = QStringLiteral("<img src=x onerror=\"window.__pwned=1\">"
                                               "<script>window.__pwned=2</script><b>жирный</b>");
        append(sanitised ? visitorBlock(hostile) : hostile);
        // A computed weight of 700 shows both that the markup has arrived and that its formatting
        // was kept. Without this wait the checks below could pass on a page that had not received
        // anything yet.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(QStringLiteral("getComputedStyle(document.querySelector('#mainform b')).fontWeight"))
                .toString(),
            QStringLiteral("700"), 20000);
        if (sanitised)
            QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('#mainform img, #mainform script')"
                                             ".length"))
                         .toInt(),
                     0);
        else // the broken image's handler was refused by the page's policy
            QTRY_VERIFY_WITH_TIMEOUT(evaluate(QStringLiteral("window.__blocked")).toInt() > 0, 20000);
        // A script that had run would have left 1 or 2 here, and typeof would give "number". In
        // the raw row a violation has been waited for first, so the handler has had its chance.
        QCOMPARE(evaluate(QStringLiteral("typeof window.__pwned")).toString(), QStringLiteral("undefined"));
    }

    // Kind 1 gives the visitor's class style9 and kind 0 the operator's style8. Double quotes in
    // the text come out as single ones, while percent signs stay as they are.
    void callFoo_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("cls");
        QTest::newRow("visitor, a quote") << "он сказал \"да\" %2" << 1 << "он сказал 'да' %2"
                                          << "style9";
        // textContent equal to the typed tags means they were inserted as characters; a real bold
        // element would leave only "x".
        QTest::newRow("operator, markup as text") << "<b>x</b>" << 0 << "<b>x</b>"
                                                  << "style8";
    }
    void callFoo() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QFETCH(QString, cls);
        view->CallFoo(text, kind, QStringLiteral("\"title\" %1"));
        // Class, text and title are compared as one JSON string. The key order matters:
        // QJsonObject writes its keys sorted, c, t, ti, so the script lists them in that order,
        // and the compact form has no spaces, like JSON.stringify. Until a block exists the script
        // gives an empty string and the polling goes on.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(QStringLiteral("var e=document.getElementById('mainform').lastElementChild;"
                                    "e?JSON.stringify({c:e.className,t:e.textContent,ti:e.title}):''"))
                .toString(),
            QString::fromUtf8(QJsonDocument(QJsonObject{{"t", shown}, {"c", cls}, {"ti", "\"title\" %1"}})
                                  .toJson(QJsonDocument::Compact)),
            20000);
    }

    void linksOpenOutsideAndThePageStays_data() {
        QTest::addColumn<QString>("href");
        QTest::newRow("https") << "https://shop.example/item?id=1";
        QTest::newRow("mailto") << "mailto:client@shop.example";
    }
    void linksOpenOutsideAndThePageStays() {
        QFETCH(QString, href);
        links.opened.clear();
        const QUrl before = view->url();
        show(kTranscriptOpening + visitorBlock("<a href=\"" + href + "\">ссылка ссылка</a>") +
             kTranscriptClosing);
        QPoint point;
        // The macro evaluates its expression anew at each poll, so the lambda measures again each
        // time and leaves the last position in point. A width above zero means the link has been
        // laid out; the 3 pixels move the click from the corner into the text.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QVariantMap rect =
                    evaluate(
                        QStringLiteral("var r=document.querySelector('#mainform a').getBoundingClientRect();"
                                       "({x:r.x,y:r.y,w:r.width})"))
                        .toMap();
                point = QPoint(rect.value("x").toInt() + 3, rect.value("y").toInt() + 3);
                return rect.value("w").toDouble() > 0;
            }(),
            20000);
        // Qt WebEngine takes mouse input in an inner widget, which the view exposes as its focus
        // proxy; a click sent to the view itself would not reach the page.
        QWidget *target = view->focusProxy();
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
        // The whole list is compared, so a link opened twice fails as well as one not opened.
        QTRY_COMPARE_WITH_TIMEOUT(links.opened, QList<QUrl>{QUrl(href)}, 20000);
        QCOMPARE(view->url(), before);
        // The link is still in the transcript, so the click did not replace the page's content
        // either.
        QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('#chatform a').length")).toInt(), 1);
    }

    // The bubble pictures come from the web host through the console's own client: with a
    // certificate from the configured CA they load, once for every page made after; without that CA,
    // with a certificate the CA did not sign, or for any other picture, they fail. The page itself
    // reaches no server: an https picture is refused before any connection.
    void bubblePicturesComeThroughTheConsole_data() {
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<bool>("signedByCa");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("configured CA") << true << true << "/img/l2.png"
                                       << "load";
        QTest::newRow("the other picture") << true << true << "/img/l3.png"
                                           << "load";
        QTest::newRow("no CA configured") << false << true << "/img/l2.png"
                                          << "error";
        QTest::newRow("certificate not from the CA") << true << false << "/img/l2.png"
                                                     << "error";
        // The CA and the certificate are both good in this row, so the error can come only from
        // the picture's name.
        QTest::newRow("another picture of the host") << true << true << "/img/other.png"
                                                     << "error";
    }
    void bubblePicturesComeThroughTheConsole() {
        QFETCH(bool, trustCa);
        QFETCH(bool, signedByCa);
        QFETCH(QString, path);
        QFETCH(QString, result);
        chatsim::ChatSim sim;
        QVERIFY(sim.start());
        sim.setUntrustedCertificate(!signedByCa);
        ServerConfig config;
        config.apiHost = sim.apiHost();
        config.caFile = trustCa ? sim.caFile() : QString();
        ChatClient client(config);
        // Counts how often a picture is asked for, which is not the number of requests that
        // arrive: with a refused certificate this is 1 while the server sees none.
        int fetched = 0;
        // The lambda refers to client and fetched, and the page below gets a pointer to images.
        // Declared in this order, they are destroyed in reverse, so nothing is used after it is
        // gone.
        TranscriptImages images(sim.apiHost(), [&](QUrl url) {
            ++fetched;
            return client.get(std::move(url));
        });
        auto page = std::make_unique<TranscriptView>();
        // Set before show(), so the pictures' source is in place when the page is made.
        page->setImages(&images);
        page->resize(600, 400);
        page->show();
        QVERIFY(QTest::qWaitFor([&] { return page->isLoaded(); }, 60000));
        // Setting the probe to "wait" first keeps an earlier outcome from being taken for this
        // one. The script's own result is still "wait" because image events are delivered only
        // after the script has ended.
        const auto probe = [&](const QString &source) {
            const QString script = QStringLiteral("window.probe = 'wait'; var i = new Image();"
                                                  "i.onload = function() { window.probe = 'load'; };"
                                                  "i.onerror = function() { window.probe = 'error'; };"
                                                  "i.src = '%1'; window.probe")
                                       .arg(source);
            QCOMPARE(velmora::test::evaluateInPage(page->page(), script).toString(), QStringLiteral("wait"));
        };
        const auto outcome = [&] {
            return velmora::test::evaluateInPage(page->page(), QStringLiteral("window.probe")).toString();
        };
        probe(path);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(), result, 30000);
        const bool named = path != u"/img/other.png"; // one of the template's two
        // A picture outside the template's two is refused without calling the fetch function at
        // all, hence 0 and not a failed attempt.
        QCOMPARE(fetched, named ? 1 : 0);
        QCOMPARE(sim.requestsTo(path).size(), result == u"load" ? 1 : 0);

        // A page made again later has the picture from memory; a failed one is asked for again.
        page->releasePage();
        page->page();
        QVERIFY(QTest::qWaitFor([&] { return page->isLoaded(); }, 60000));
        probe(path);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(), result, 30000);
        // After the second page: a loaded picture stays at 1 fetch, a failed one of the template's
        // two rises from 1 to 2, and the other picture stays at 0.
        QCOMPARE(fetched, !named ? 0 : result == u"load" ? 1 : 2);
        QCOMPARE(sim.requestsTo(path).size(), result == u"load" ? 1 : 0);

        // The earlier requests are dropped so that the final check covers this probe alone. It
        // names the host's address in full, where the earlier probes gave only a path, and must
        // fail even in the rows where the same picture loads by its path.
        sim.clearRequests();
        probe(sim.apiHost() + QStringLiteral("/img/l2.png"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(), QStringLiteral("error"), 30000);
        QVERIFY(sim.requests().isEmpty());
    }

    void scriptNavigationIsRefused() {
        const QUrl before = view->url();
        // The trailing true gives the script a plain result to return, whatever becomes of the
        // navigation it has just asked for.
        evaluate(QStringLiteral("window.location.href='https://127.0.0.1:1/away';true"));
        append(visitorBlock(QStringLiteral("после")));
        // A page that had left would have no transcript to match, so this shows that it is still
        // there and still takes appends; the address is compared after that.
        QTRY_COMPARE_WITH_TIMEOUT(pageTranscript(), view->ReadTranscript(), 20000);
        QCOMPARE(view->url(), before);
    }
};

// The moc include below covers both Q_OBJECT classes here, the recorder as well as the test.
QTEST_MAIN(TranscriptViewTest)
#include "transcript_view_test.moc"
