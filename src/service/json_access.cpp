/*
 * Reads JSON answers strictly: what does not fit throws AnswerError through fail() instead of
 * turning into a default. parseAnswerObject() makes the raw bytes into the object the member
 * readers take, and elementObject() does the same for one entry of an array. GetJsonString() also
 * accepts numbers, whose text toInt32() can turn into an integer.
 */
#include "service/json_access.h"

#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

namespace velmora {

namespace {

// Being noreturn, it lets GetJsonString() end in its default case without a return value.
[[noreturn]] void fail(const QString &what) {
    throw AnswerError(what.toStdString());
}

// A number's text: integers exactly, other values in their shortest round-trip form.
QString numberText(const QJsonValue &value) {
    // An integer stays a 64-bit value here: 9007199254740993 keeps its last digit, which a double
    // would round to 2.
    const QVariant v = value.toVariant();
    if (v.typeId() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

} // namespace

QJsonArray GetJsonArray(const QJsonObject &object, const QString &key) {
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        fail(QStringLiteral("missing member %1").arg(key));
    if (!it->isArray())
        fail(QStringLiteral("member %1 is not an array").arg(key));
    return it->toArray();
}

QString GetJsonString(const QJsonObject &object, const QString &key) {
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        fail(QStringLiteral("missing member %1").arg(key));
    const QJsonValue value = *it;
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QString();
    default:
        fail(QStringLiteral("member %1 is not a scalar").arg(key));
    }
}

qint32 toInt32(const QString &text) {
    // An optional sign, then decimal digits only: no blanks, no fraction, no hex.
    qsizetype digitsFrom = (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) ? 1 : 0;
    // A lone sign fails here as empty text does: for "-" the size 1 is not greater than digitsFrom
    // 1.
    bool digits = text.size() > digitsFrom;
    for (qsizetype i = digitsFrom; digits && i < text.size(); ++i)
        digits = text[i] >= u'0' && text[i] <= u'9';
    bool ok = false;
    // toInt() alone would accept surrounding blanks, hence the digit check first. It still catches
    // overflow: 2147483648 is all digits but leaves ok false.
    const qint32 value = digits ? text.toInt(&ok, 10) : 0;
    if (!ok)
        fail(QStringLiteral("not an integer: %1").arg(text));
    return value;
}

QJsonObject elementObject(const QJsonValue &value) {
    if (!value.isObject())
        fail(QStringLiteral("an element is not an object"));
    return value.toObject();
}

QJsonObject parseAnswerObject(const QByteArray &answer) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("malformed answer: %1").arg(error.errorString()));
    if (!document.isObject())
        fail(QStringLiteral("the answer is not an object"));
    return document.object();
}

} // namespace velmora
