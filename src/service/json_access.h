#pragma once

#include "model/answer_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace velmora {

// The member `key` of `object` as an array; missing or not an array (null included) is an error.
QJsonArray GetJsonArray(const QJsonObject &object, const QString &key);
// The member `key` read as text: a string as it is, a number as written, true/false, null as empty;
// missing, an object or an array is an error.
QString GetJsonString(const QJsonObject &object, const QString &key);
// Text as a signed 32-bit decimal integer; anything else (empty text included) is an error.
qint32 toInt32(const QString &text);
// An element of an answer array as an object; anything else is an error.
QJsonObject elementObject(const QJsonValue &value);
// Parses an answer as a JSON object; anything else is an error.
QJsonObject parseAnswerObject(const QByteArray &answer);

} // namespace velmora
