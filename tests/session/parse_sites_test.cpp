/*
 * Feeds raw server answers to ParseSites and pins down which ones it accepts and which end in
 * AnswerError. Accepted answers are flattened by describe() into one string per site, so a single
 * comparison covers ids, names, departments and their order. Together the two tables draw the
 * line: a value may be a number or null in the places shown, but a missing key or a wrong
 * container is refused.
 */
#include "service/json_access.h"
#include "session/parse_sites.h"

#include <QTest>

using namespace velmora;

// What ParseSites made, written compactly: "id|site|dep1,dep2" per site.
static QStringList describe(const TSitesArray &sites) {
    QStringList out;
    for (const TSite &site : sites) {
        QStringList departments;
        for (const TDepartment &department : site.department)
            departments << department.department;
        // No departments and one department with an empty name both end in a bare "|", as in
        // "7|b.example|" and "1|d|".
        out << site.id + u'|' + site.site + u'|' + departments.join(u',');
    }
    return out;
}

class ParseSitesTest : public QObject {
    Q_OBJECT
private slots:
    void readsSitesInOrder_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("expected");
        // Site 12 is expected before site 7, so the answer's order is kept rather than sorted by
        // id. The outer "id" has no effect on the result.
        QTest::newRow("two sites, departments in order")
            << QByteArray(R"({"id":"5","sites":[{"id":"12","site":"a.example","departments":)"
                          R"([{"department":"Продажи"},{"department":"Support"}]},)"
                          R"({"id":"7","site":"b.example","departments":[]}]})")
            << QStringList{"12|a.example|Продажи,Support", "7|b.example|"};
        QTest::newRow("numbers read as written")
            << QByteArray(R"({"sites":[{"id":12,"site":"c.example","departments":[{"department":3}]}]})")
            << QStringList{"12|c.example|3"};
        QTest::newRow("null department reads as empty")
            << QByteArray(R"({"sites":[{"id":"1","site":"d","departments":[{"department":null}]}]})")
            << QStringList{"1|d|"};
        QTest::newRow("id kept as text, even when not an integer")
            << QByteArray(R"({"sites":[{"id":"x12","site":"e","departments":[]}]})") << QStringList{"x12|e|"};
        // An empty array is a valid answer with no sites, unlike a missing or null "sites", which
        // the other table refuses.
        QTest::newRow("no sites") << QByteArray(R"({"sites":[]})") << QStringList{};
    }
    void readsSitesInOrder() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(ParseSites(answer)), expected);
    }

    void refusesOtherShapes_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no sites key") << QByteArray(R"({"id":"1"})");
        QTest::newRow("sites null") << QByteArray(R"({"sites":null})");
        QTest::newRow("site without departments") << QByteArray(R"({"sites":[{"id":"1","site":"a"}]})");
        QTest::newRow("site without site") << QByteArray(R"({"sites":[{"id":"1","departments":[]}]})");
        QTest::newRow("element not an object") << QByteArray(R"({"sites":["a"]})");
        // An empty object is refused, although a "department" key holding null is accepted and
        // read as empty text.
        QTest::newRow("department without key")
            << QByteArray(R"({"sites":[{"id":"1","site":"a","departments":[{}]}]})");
    }
    void refusesOtherShapes() {
        QFETCH(QByteArray, answer);
        // Passes only when AnswerError or a type derived from it is thrown; returning normally or
        // throwing something else fails the row.
        QVERIFY_THROWS_EXCEPTION(AnswerError, ParseSites(answer));
    }
};

QTEST_GUILESS_MAIN(ParseSitesTest)
#include "parse_sites_test.moc"
