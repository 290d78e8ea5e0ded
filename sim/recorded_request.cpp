/*
 * Decodes form bodies into named parts and answers lookups on a recorded request. parseFormBody()
 * picks the format from the content type; a multipart body is cut at its boundary, and each piece
 * goes through decodePart(), which undoes quoted-printable and then chooses a character set. The
 * lookups scan the stored lists in order on each call and keep no index, so duplicates stay in the
 * lists.
 */
#include "sim/recorded_request.h"

#include <QUrlQuery>

namespace chatsim {

namespace {

// Parameter `key` of a header value such as `multipart/form-data; boundary="x"`.
QByteArray headerParameter(const QByteArray &value, const QByteArray &key) {
    const QList<QByteArray> items = value.split(';');
    // Item 0 is the media type or disposition itself, so the search starts at 1.
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QByteArray item = items[i].trimmed();
        const qsizetype eq = item.indexOf('=');
        // Only the name from the header is lower-cased, so key must be passed in lower case.
        if (eq < 0 || item.left(eq).trimmed().toLower() != key)
            continue;
        QByteArray v = item.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

// Returns -1 for anything but a hex digit, which the decoder takes as "not an escape".
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

RecordedPart decodePart(const QByteArray &raw) {
    RecordedPart part;
    // A part without a blank line counts as all body, with its name and types left empty.
    const qsizetype split = raw.indexOf("\r\n\r\n");
    const QByteArray head = split < 0 ? QByteArray() : raw.left(split);
    part.rawBody = split < 0 ? raw : raw.mid(split + 4);
    QByteArray disposition, type, encoding;
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-disposition")
            disposition = value;
        else if (name == "content-type")
            type = value;
        else if (name == "content-transfer-encoding")
            encoding = value;
    }
    part.name = QString::fromUtf8(headerParameter(disposition, "name"));
    part.contentType = QString::fromLatin1(type);
    part.transferEncoding = QString::fromLatin1(encoding);
    // Quoted-printable is the one encoding undone here; under any other, value is made from the
    // bytes as they came.
    const bool qp = encoding.toLower() == "quoted-printable";
    const QByteArray bytes = qp ? decodeQuotedPrintable(part.rawBody) : part.rawBody;
    const QByteArray charset = headerParameter(type, "charset").toLower();
    // UTF-8 applies when it is declared, or when no charset is given and the part is not
    // quoted-printable; the rest is read as Latin-1. So "=E9" without a charset becomes byte 233,
    // which is é.
    if (charset == "utf-8" || charset == "utf8" || (charset.isEmpty() && !qp))
        part.value = QString::fromUtf8(bytes);
    else
        part.value = QString::fromLatin1(bytes);
    return part;
}

QList<RecordedPart> parseMultipart(const QByteArray &boundary, const QByteArray &body) {
    QList<RecordedPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        qsizetype start = pos + delimiter.size();
        if (body.mid(start, 2) == "--")
            break; // closing delimiter
        if (body.mid(start, 2) == "\r\n")
            start += 2;
        // The line break before a delimiter belongs to the delimiter, not to the part. With
        // boundary "x", "--x\r\nA\r\n--x--" has start at 5 and next at 6, giving the part "A"; pos
        // then becomes 8, where the closing delimiter ends the loop.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        // A last part with no delimiter after it is dropped, not returned half complete.
        if (next < 0)
            break;
        parts.append(decodePart(body.mid(start, next - start)));
        pos = next + 2;
    }
    return parts;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QStringList RecordedRequest::fieldNames() const {
    QStringList names;
    for (const RecordedPart &part : parts)
        names.append(part.name);
    return names;
}

// A missing field and an empty one both give an empty string; hasField() tells them apart.
QString RecordedRequest::field(const QString &name) const {
    for (const RecordedPart &part : parts) {
        if (part.name == name)
            return part.value;
    }
    return {};
}

bool RecordedRequest::hasField(const QString &name) const {
    return fieldNames().contains(name);
}

// Unlike header(), this goes on through further Cookie headers until the name is found. Names are
// compared case-sensitively.
QString RecordedRequest::cookie(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &item : value.split(';')) {
            const QByteArray pair = item.trimmed();
            const qsizetype eq = pair.indexOf('=');
            // Splits at the first equals sign only, so "a=b=c" gives "b=c" for "a"; an item
            // without a name is skipped.
            if (eq > 0 && pair.left(eq) == name)
                return QString::fromLatin1(pair.mid(eq + 1));
        }
    }
    return {};
}

QByteArray decodeQuotedPrintable(const QByteArray &encoded) {
    QByteArray out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c != '=') {
            out.append(c);
            continue;
        }
        // mid() returns fewer bytes near the end of the input, so these comparisons cannot read
        // past it.
        if (encoded.mid(i + 1, 2) == "\r\n") { // soft line break
            i += 2;
            continue;
        }
        if (encoded.mid(i + 1, 1) == "\n") {
            i += 1;
            continue;
        }
        const int hi = i + 1 < encoded.size() ? hexValue(encoded[i + 1]) : -1;
        const int lo = i + 2 < encoded.size() ? hexValue(encoded[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            out.append(c); // not an escape: keep it as it came
            continue;
        }
        // "=3D" gives 3 * 16 + 13 = 61, the equals sign itself; i then skips both digits.
        out.append(char(hi * 16 + lo));
        i += 2;
    }
    return out;
}

QList<RecordedPart> parseFormBody(const QByteArray &contentType, const QByteArray &body) {
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    // The boundary is taken from the original header, not from the lower-cased type, because its
    // case matters.
    if (type == "multipart/form-data")
        return parseMultipart(headerParameter(contentType, "boundary"), body);
    if (type == "application/x-www-form-urlencoded") {
        QList<RecordedPart> parts;
        const QUrlQuery query(QString::fromLatin1(body));
        // Here rawBody holds the whole form body for each field, not just that field's bytes.
        for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
            parts.append(RecordedPart{name, QString::fromLatin1(type), QString(), body, value});
        return parts;
    }
    return {};
}

} // namespace chatsim
