/*
 * Checks how the lines of a message box become one message text: quotes and apostrophes turn into
 * backticks, runs of backslashes shrink, markup passes through.
 */
#include "document/prepare_message.h"

#include <QTest>

using namespace velmora;

class PrepareMessageTest : public QObject {
    Q_OBJECT

private slots:
    void prepares_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty box") << QStringList{} << "";
        // Each line gets its own terminator, even an empty or last one; only an empty list gives
        // empty text.
        QTest::newRow("empty line") << QStringList{""} << "\n\r";
        QTest::newRow("quoted word") << QStringList{"say \"yes\" now"} << "say `yes` now\n\r";
        QTest::newRow("apostrophe") << QStringList{"it's"} << "it`s\n\r";
        // The backslashes directly before a quote disappear with it, leaving a single backtick.
        QTest::newRow("three backslashes and a quote") << QStringList{"\\\\\\\""} << "`\n\r";
        QTest::newRow("backslash runs collapse") << QStringList{"a\\\\\\\\b\\c"} << "a\\b\\c\n\r";
        QTest::newRow("two lines") << QStringList{"first line", "second"} << "first line\n\rsecond\n\r";
        QTest::newRow("markup untouched") << QStringList{"<b>x</b>"} << "<b>x</b>\n\r";
    }
    void prepares() {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QCOMPARE(PrepareMessageText(lines), text);
    }
};

QTEST_GUILESS_MAIN(PrepareMessageTest)
#include "prepare_message_test.moc"
