/*
 * Checks how a form field becomes one part of a multipart post. A field flagged as plain is
 * reduced to Latin-1 and written as quoted-printable, while a UTF-8 field goes out byte for byte
 * as 8bit. Both paths run through partHeaders() and partBody(), which read the same FormField, so
 * its flag has to pick matching headers and body. The last test covers the builder that collects
 * the fields in sending order.
 */
#include "service/multipart_form.h"

#include <QTest>

using namespace velmora;

class MultipartFormTest : public QObject {
    Q_OBJECT
private slots:
    void plainPart_data();
    void plainPart();
    void utf8Part();
    void fieldsKeepTheirOrder();
};

void MultipartFormTest::plainPart_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("ascii") << "abc123" << QByteArray("abc123");
    QTest::newRow("latin-1 letter") << QStringLiteral("caf\u00e9") << QByteArray("caf=E9");
    // The euro sign and the Cyrillic letter have no Latin-1 code, so each turns into a bare "?";
    // the blank between them is not at the end and stays as it is.
    QTest::newRow("beyond latin-1") << QStringLiteral("5\u20ac \u0416") << QByteArray("5? ?");
    QTest::newRow("equals sign") << "a=b" << QByteArray("a=3Db");
    QTest::newRow("control characters") << "a\r\nb\t" << QByteArray("a=0D=0Ab=09");
    QTest::newRow("trailing blank") << "a b " << QByteArray("a b=20");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("76 fit on the last line") << QString(76, u'a') << QByteArray(76, 'a');
    // An encoded line holds at most 76 characters, and the "=" of a soft break counts: 100 letters
    // give 75 and "=", then the remaining 25.
    QTest::newRow("soft break") << QString(100, u'a') << QByteArray(75, 'a') + "=\r\n" + QByteArray(25, 'a');
    QTest::newRow("two soft breaks") << QString(160, u'a')
                                     << QByteArray(75, 'a') + "=\r\n" + QByteArray(75, 'a') + "=\r\n" +
                                            QByteArray(10, 'a');
    // After 74 letters "=E9" would need columns 75 to 77, so the break comes before the escape and
    // that line is only 75 long.
    QTest::newRow("escape never split")
        << QString(74, u'a') + QStringLiteral("\u00e9x") << QByteArray(74, 'a') + "=\r\n=E9x";
    // The blank in column 75 needs no =20, because the "=" after it ends the line.
    QTest::newRow("blank before a soft break")
        << QString(74, u'a') + QStringLiteral(" bc") << QByteArray(74, 'a') + " =\r\nbc";
}

void MultipartFormTest::plainPart() {
    QFETCH(QString, value);
    QFETCH(QByteArray, body);
    const FormField field{QStringLiteral("usersmsgtime"), value, false};
    const QList<QPair<QByteArray, QByteArray>> headers{
        {"Content-Disposition", "form-data; name=\"usersmsgtime\""},
        {"Content-Type", "text/plain"},
        {"Content-Transfer-Encoding", "quoted-printable"},
    };
    QCOMPARE(partHeaders(field), headers);
    QCOMPARE(partBody(field), body);
}

void MultipartFormTest::utf8Part() {
    // The equals sign, the line feed and a run of 100 letters would each be changed by
    // quoted-printable; here they must come through untouched.
    const QString text =
        QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442, =\u20ac\n") + QString(100, u'x');
    const FormField field{QStringLiteral("msg"), text, true};
    const QList<QPair<QByteArray, QByteArray>> headers{
        {"Content-Disposition", "form-data; name=\"msg\""},
        {"Content-Type", "text/plain; charset=utf-8"},
        {"Content-Transfer-Encoding", "8bit"},
    };
    QCOMPARE(partHeaders(field), headers);
    QCOMPARE(partBody(field),
             QByteArray("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, =\xe2\x82\xac\n") +
                 QByteArray(100, 'x'));
}

void MultipartFormTest::fieldsKeepTheirOrder() {
    MultipartForm form;
    QVERIFY(form.isEmpty());
    form.addPlain("csrf_token", "t").addPlain("userid", "5").addUtf8("msg", "m");
    QCOMPARE(form.fields().size(), 3);
    QCOMPARE(form.fields()[0].name, QStringLiteral("csrf_token"));
    QCOMPARE(form.fields()[1].name, QStringLiteral("userid"));
    QCOMPARE(form.fields()[2].name, QStringLiteral("msg"));
    QVERIFY(!form.fields()[1].utf8);
    QVERIFY(form.fields()[2].utf8);
}

QTEST_GUILESS_MAIN(MultipartFormTest)
#include "multipart_form_test.moc"
