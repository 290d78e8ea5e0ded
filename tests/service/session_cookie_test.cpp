/*
 * Checks both directions of the session cookie: ExtractSessionId() cuts the id out of the raw
 * answer headers, and sessionCookieValue() builds the text sent back from it. The id runs from the
 * first equals sign after "Set-Cookie: " to the first semicolon or line end. Headers without that
 * exact name raise AnswerError, while a cookie with nothing after its equals sign is a valid
 * answer.
 */
#include "service/json_access.h"
#include "service/session_cookie.h"

#include <QTest>

using namespace velmora;

class SessionCookieTest : public QObject {
    Q_OBJECT
private slots:
    void extract_data();
    void extract();
    void noCookieIsAnError_data();
    void noCookieIsAnError();
    void cookieLine_data();
    void cookieLine();
};

void SessionCookieTest::extract_data() {
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QString>("id");
    QTest::newRow("path attribute")
        << "Content-Type: application/json\nSet-Cookie: MibewSessionID=abc123; path=/\n"
           "Content-Length: 40"
        << "abc123";
    // The cookie's name is not looked at: the first Set-Cookie line counts, whichever cookie it
    // sets.
    QTest::newRow("first cookie wins")
        << "Set-Cookie: lang=ru; path=/\nSet-Cookie: MibewSessionID=abc; path=/"
        << "ru";
    QTest::newRow("merged Set-Cookie lines") << "Set-Cookie: MibewSessionID=abc; path=/\nlang=ru; path=/"
                                             << "abc";
    // Only the first equals sign separates name and value; the later ones belong to the id.
    QTest::newRow("equals inside the value") << "Set-Cookie: MibewSessionID=a=b==; path=/"
                                             << "a=b==";
    // The first semicolon is on the next line, so searching for it alone would pull "X-Powered-By:
    // p" into the id.
    QTest::newRow("no ; on its line stops at LF") << "Set-Cookie: MibewSessionID=abc\nX-Powered-By: p; q"
                                                  << "abc";
    QTest::newRow("no ; on its line stops at CR") << "Set-Cookie: MibewSessionID=abc\r\nX-Powered-By: p; q"
                                                  << "abc";
    QTest::newRow("no ; anywhere") << "Set-Cookie: MibewSessionID=abc\nServer: sim"
                                   << "abc";
    QTest::newRow("no ; at the end of the text") << "Server: sim\nSet-Cookie: MibewSessionID=abc"
                                                 << "abc";
    // Without an equals sign the id starts right after the header name.
    QTest::newRow("no equals sign") << "Set-Cookie: abc; path=/"
                                    << "abc";
    QTest::newRow("empty value") << "Set-Cookie: MibewSessionID=; path=/"
                                 << "";
    // The header name is compared with its case, so the first line is passed over and s=2 supplies
    // the id.
    QTest::newRow("name in other case is not the header") << "set-cookie: x=1;\nSet-Cookie: s=2;"
                                                          << "2";
}

void SessionCookieTest::extract() {
    QFETCH(QString, headers);
    QFETCH(QString, id);
    QCOMPARE(ExtractSessionId(headers), id);
}

void SessionCookieTest::noCookieIsAnError_data() {
    QTest::addColumn<QString>("headers");
    QTest::newRow("empty") << "";
    QTest::newRow("other headers") << "Content-Type: application/json\nServer: sim";
    QTest::newRow("lower case") << "set-cookie: MibewSessionID=abc; path=/";
}

void SessionCookieTest::noCookieIsAnError() {
    QFETCH(QString, headers);
    QVERIFY_THROWS_EXCEPTION(AnswerError, ExtractSessionId(headers));
}

void SessionCookieTest::cookieLine_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << "abc123" << QByteArray("MibewSessionID=abc123; ");
    QTest::newRow("empty") << "" << QByteArray("MibewSessionID=; ");
    // Only the CR and LF characters go and the text around them closes up; left in, they would
    // start a header line of their own.
    QTest::newRow("line breaks dropped")
        << "ab\r\nX-Evil: 1\nc" << QByteArray("MibewSessionID=abX-Evil: 1c; ");
}

void SessionCookieTest::cookieLine() {
    QFETCH(QString, id);
    QFETCH(QByteArray, line);
    QCOMPARE(sessionCookieValue(id), line);
}

QTEST_GUILESS_MAIN(SessionCookieTest)
#include "session_cookie_test.moc"
