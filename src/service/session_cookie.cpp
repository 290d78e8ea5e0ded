#include "service/session_cookie.h"

#include "service/json_access.h"

#include <QStringList>

namespace velmora {

namespace {

// End of the line that holds `from`: the first CR or LF at or after it, or the end of the text.
qsizetype lineEnd(const QString &text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    }
    return text.size();
}

} // namespace

QString ExtractSessionId(const QString &headerText) {
    static const QString marker = QStringLiteral("Set-Cookie");
    QString text = headerText;
    QStringList cookies;
    for (qsizetype p = text.indexOf(marker); p >= 0; p = text.indexOf(marker)) {
        const qsizetype colon = text.indexOf(QStringLiteral(": "), p);
        const qsizetype q = colon < 0 ? text.size() : colon + 2;
        // The value ends at its first ";" but never runs past its own line.
        const qsizetype semicolon = text.indexOf(u';', q);
        const qsizetype eol = lineEnd(text, q);
        const qsizetype e = semicolon < 0 ? eol : std::min(semicolon, eol);
        cookies.append(text.mid(q, e - q));
        text.remove(p, marker.size());
    }
    if (cookies.isEmpty())
        throw AnswerError("the answer set no cookie");
    const QString &first = cookies.first();
    const qsizetype eq = first.indexOf(u'=');
    return eq < 0 ? first : first.mid(eq + 1);
}

QByteArray sessionCookieValue(const QString &sessionId) {
    QString id = sessionId;
    id.remove(u'\r').remove(u'\n');
    return "MibewSessionID=" + id.toUtf8() + "; ";
}

} // namespace velmora
