/*
 * Pins down how values are taken out of a server's JSON answer: scalars as text, arrays, 32-bit
 * integers written as text, and objects, both whole answers and array elements. A value of the
 * wrong form must throw AnswerError and not turn into a default. In the data-driven tests the
 * valid column chooses between comparing the result and expecting the throw, so the expected value
 * in an invalid row is only a filler.
 */
#include "service/json_access.h"

#include <QJsonDocument>
#include <QTest>

using namespace velmora;

namespace {

// The "missing" rows rely on there being no key "none". The value of "big" is 2^53 + 1, which a
// double cannot hold: read as one, it would come out as 9007199254740992.
const QByteArray answer =
    R"({"str": "17", "int": 17, "neg": -3, "frac": 1.5, "tenth": 0.1, "big": 9007199254740993,
    "exp": 1e20, "yes": true, "no": false, "nil": null, "obj": {}, "arr": [1, "a"], "empty": "", "ru": "Привет"})";

// A mistake in the literal would not fail here: fromJson() would give a null document and this an
// empty object, with each key then missing.
QJsonObject sample() {
    return QJsonDocument::fromJson(answer).object();
}

} // namespace

class JsonAccessTest : public QObject {
    Q_OBJECT
private slots:
    void jsonString_data();
    void jsonString();
    void jsonArray_data();
    void jsonArray();
    void toInt32_data();
    void toInt32();
    void parseAnswer_data();
    void parseAnswer();
    void elementObject();
};

void JsonAccessTest::jsonString_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");
    QTest::newRow("string") << "str" << true << "17";
    QTest::newRow("integer") << "int" << true << "17";
    QTest::newRow("negative") << "neg" << true << "-3";
    QTest::newRow("fraction") << "frac" << true << "1.5";
    QTest::newRow("shortest fraction") << "tenth" << true << "0.1";
    QTest::newRow("integer beyond 2^53") << "big" << true << "9007199254740993";
    // 1e20 is beyond a 64-bit integer, so it stays a double and is printed in the shortest form
    // that reads back the same.
    QTest::newRow("exponent") << "exp" << true << "1e+20";
    QTest::newRow("true") << "yes" << true << "true";
    QTest::newRow("false") << "no" << true << "false";
    // A null counts as empty text, while a key that is absent throws, as the last row shows.
    QTest::newRow("null") << "nil" << true << "";
    QTest::newRow("empty string") << "empty" << true << "";
    // Written in escapes while the sample holds the letters themselves, so a wrong decoding of the
    // UTF-8 shows up as a difference.
    QTest::newRow("cyrillic") << "ru" << true << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
    QTest::newRow("object") << "obj" << false << "";
    QTest::newRow("array") << "arr" << false << "";
    QTest::newRow("missing") << "none" << false << "";
}

void JsonAccessTest::jsonString() {
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    if (valid)
        QCOMPARE(GetJsonString(sample(), key), text);
    else
        QVERIFY_THROWS_EXCEPTION(AnswerError, GetJsonString(sample(), key));
}

void JsonAccessTest::jsonArray_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::newRow("array") << "arr" << true;
    QTest::newRow("null") << "nil" << false;
    QTest::newRow("object") << "obj" << false;
    QTest::newRow("string") << "str" << false;
    QTest::newRow("missing") << "none" << false;
}

// The expected array stands in parentheses because the preprocessor would take the comma inside
// its braces for one between macro arguments.
void JsonAccessTest::jsonArray() {
    QFETCH(QString, key);
    QFETCH(bool, valid);
    if (valid)
        QCOMPARE(GetJsonArray(sample(), key), (QJsonArray{1, QStringLiteral("a")}));
    else
        QVERIFY_THROWS_EXCEPTION(AnswerError, GetJsonArray(sample(), key));
}

void JsonAccessTest::toInt32_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "17" << true << 17;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "0012" << true << 12;
    QTest::newRow("minus") << "-5" << true << -5;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int constant.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("letter first") << "x12" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    // Blanks at either end are refused and not trimmed.
    QTest::newRow("leading blank") << " 12" << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("too small") << "-2147483649" << false << 0;
    QTest::newRow("hex") << "0x1A" << false << 0;
    // These are the Arabic-Indic digits one and two: digits by Unicode, but only 0 to 9 count
    // here.
    QTest::newRow("other digits") << QStringLiteral("\u0661\u0662") << false << 0;
}

// The function under test needs its velmora:: prefix, since the plain name would find this member
// first.
void JsonAccessTest::toInt32() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    if (valid)
        QCOMPARE(velmora::toInt32(text), value);
    else
        QVERIFY_THROWS_EXCEPTION(AnswerError, velmora::toInt32(text));
}

void JsonAccessTest::parseAnswer_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("object") << QByteArray(R"({"a": 1})") << true;
    QTest::newRow("empty body") << QByteArray() << false;
    // Sound JSON, but an answer has to be an object at its top level.
    QTest::newRow("array") << QByteArray("[]") << false;
    QTest::newRow("truncated") << QByteArray(R"({"a": )") << false;
    QTest::newRow("html error page") << QByteArray("<html>500</html>") << false;
}

void JsonAccessTest::parseAnswer() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    if (valid)
        QCOMPARE(parseAnswerObject(text).value("a").toInt(), 1);
    else
        QVERIFY_THROWS_EXCEPTION(AnswerError, parseAnswerObject(text));
}

// QJsonValue::toObject() would give an empty object for the 4 and the null; elementObject() has to
// throw for them, so that a bad element is noticed at once. The id 4 is a number in the JSON and
// is read as the text "4".
void JsonAccessTest::elementObject() {
    const QJsonArray items = GetJsonArray(
        QJsonDocument::fromJson(R"({"items": [{"id": 4}, 4, null]})").object(), QStringLiteral("items"));
    QCOMPARE(GetJsonString(velmora::elementObject(items[0]), QStringLiteral("id")), QStringLiteral("4"));
    QVERIFY_THROWS_EXCEPTION(AnswerError, velmora::elementObject(items[1]));
    QVERIFY_THROWS_EXCEPTION(AnswerError, velmora::elementObject(items[2]));
}

QTEST_GUILESS_MAIN(JsonAccessTest)
#include "json_access_test.moc"
