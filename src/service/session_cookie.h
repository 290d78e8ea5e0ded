#pragma once

#include <QString>

namespace velmora {

// The session id from an answer's raw header lines ("Name: value" separated by line breaks): the
// value of the first Set-Cookie after its first "=", up to the first ";" or the end of its line.
// Throws AnswerError when no Set-Cookie is present.
QString ExtractSessionId(const QString &headerText);

// The session cookie line's value: "MibewSessionID=<id>; ".
QByteArray sessionCookieValue(const QString &sessionId);

} // namespace velmora
