/*
 * Checks how a UTC time text from the server is turned into the text shown to the user, under
 * several time zones. Each test sets the process's zone first where the result depends on it, and
 * cleanup puts UTC back after every row. Readable times are converted, with exact midnight
 * shortened to the date, and unreadable ones come back unchanged.
 */
#include "service/json_access.h"
#include "sync/local_time.h"

#include <QTest>

#include <ctime>

using namespace velmora;

class LocalTimeTest : public QObject {
    Q_OBJECT

    static void setZone(const char *tz) {
        // Both steps are needed: the variable alone does not reach a C library that has already
        // read its zone.
        qputenv("TZ", tz);
        tzset();
    }

private slots:
    // Qt Test calls this after each row, failed ones included, so no zone leaks into the next.
    void cleanup() { setZone("UTC"); }

    void converts_data() {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("local");
        // POSIX "UTC-6" is six hours east of UTC.
        QTest::newRow("east, same day") << QByteArray("UTC-6") << "2020-01-02 10:00:00"
                                        << "2020-01-02 16:00:00";
        // Midnight is judged after conversion: 18:00 plus six hours is 00:00:00 on the 3rd.
        QTest::newRow("east, midnight: date alone") << QByteArray("UTC-6") << "2020-01-02 18:00:00"
                                                    << "2020-01-03";
        // 03:30:15 minus five hours falls on the evening before, so the date must move back as
        // well.
        QTest::newRow("west, day before") << QByteArray("UTC+5") << "2020-01-02 03:30:15"
                                          << "2020-01-01 22:30:15";
        QTest::newRow("utc midnight") << QByteArray("UTC") << "2021-07-09 00:00:00"
                                      << "2021-07-09";
        // Only 00:00:00 exactly drops the time; a single second keeps it.
        QTest::newRow("one second past midnight") << QByteArray("UTC") << "2021-07-09 00:00:01"
                                                  << "2021-07-09 00:00:01";
        // Berlin keeps +1 in winter and +2 in summer: the offset of the instant, not the standard one.
        QTest::newRow("daylight saving, winter")
            << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << "2021-01-15 12:00:00"
            << "2021-01-15 13:00:00";
        // The zone is the same as in winter, yet 12:00 becomes 14:00 instead of 13:00.
        QTest::newRow("daylight saving, summer")
            << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << "2021-07-15 12:00:00"
            << "2021-07-15 14:00:00";
    }
    void converts() {
        QFETCH(QByteArray, tz);
        QFETCH(QString, server);
        QFETCH(QString, local);
        setZone(tz.constData());
        QCOMPARE(localTimeText(server), local);
    }

    // Read as a locale-driven reader reads "yyyy-mm-dd hh:nn:ss": one- or two-digit fields, optional
    // seconds.
    void readsLikeALocaleReader_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("local");
        QTest::newRow("one-digit fields") << "2020-1-2 3:4:5"
                                          << "2020-01-02 09:04:05";
        QTest::newRow("no seconds") << "2020-01-02 10:00"
                                    << "2020-01-02 16:00:00";
        QTest::newRow("one-digit minute, no seconds") << "2020-01-02 10:5"
                                                      << "2020-01-02 16:05:00";
        // Absent seconds count as zero, so this too is exactly midnight and loses its time.
        QTest::newRow("midnight without seconds") << "2020-01-02 18:00"
                                                  << "2020-01-03";
    }
    void readsLikeALocaleReader() {
        QFETCH(QString, server);
        QFETCH(QString, local);
        setZone("UTC-6");
        QCOMPARE(localTimeText(server), local);
    }

    // A text that is no time is shown as it came: one odd time must not keep its answer from being
    // read tick after tick.
    void showsAnOddTimeAsItCame_data() {
        QTest::addColumn<QString>("server");
        QTest::newRow("empty") << "";
        QTest::newRow("date alone") << "2020-01-02";
        QTest::newRow("slashes") << "2020/01/02 10:00:00";
        QTest::newRow("no such day") << "2020-02-30 10:00:00";
        QTest::newRow("hour 24") << "2020-01-02 24:00:00";
        QTest::newRow("trailing text") << "2020-01-02 10:00:00Z";
        QTest::newRow("sign in a field") << "2020-01-+2 10:00:00";
        QTest::newRow("three-digit field") << "2020-001-02 10:00:00";
        QTest::newRow("two-digit year") << "20-01-02 10:00:00";
        // Seconds may be left out, but a colon with no digits after it is refused.
        QTest::newRow("seconds cut") << "2020-01-02 10:00:";
        QTest::newRow("a word") << "вчера";
    }
    void showsAnOddTimeAsItCame() {
        QFETCH(QString, server);
        // Both levels are checked: the reader reports an invalid time, and the text function then
        // returns its input.
        QVERIFY(!readServerTime(server).isValid());
        QCOMPARE(localTimeText(server), server);
    }

    void formatsOwnTime() {
        setZone("UTC-6");
        // The moment is midnight local time, where localTimeText would give only "2020-01-03".
        const QDateTime moment(QDate(2020, 1, 2), QTime(18, 0), Qt::UTC);
        // The own block always shows the full time, midnight included.
        QCOMPARE(formatLocalNow(moment), QStringLiteral("2020-01-03 00:00:00"));
    }
};

QTEST_GUILESS_MAIN(LocalTimeTest)
#include "local_time_test.moc"
