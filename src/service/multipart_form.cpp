/*
 * Builds the bytes of a multipart/form-data post from fields kept in the order they were added.
 * For each field, body() writes a delimiter, the headers, a blank line and the encoded value. The
 * field's utf8 flag picks both the declared encoding and the real one, so partHeaders and partBody
 * must stay in step.
 */
#include "service/multipart_form.h"

namespace velmora {

MultipartForm &MultipartForm::addPlain(const QString &name, const QString &value) {
    fields_.append(FormField{name, value, false});
    return *this;
}

MultipartForm &MultipartForm::addUtf8(const QString &name, const QString &value) {
    fields_.append(FormField{name, value, true});
    return *this;
}

QByteArray MultipartForm::body(const QByteArray &boundary) const {
    QByteArray body;
    for (const FormField &field : fields_) {
        body += "--" + boundary + "\r\n";
        for (const auto &[name, value] : partHeaders(field))
            body += name + ": " + value + "\r\n";
        body += "\r\n" + partBody(field) + "\r\n";
    }
    // The closing delimiter has "--" on both sides; with no fields it is the whole body.
    body += "--" + boundary + "--\r\n";
    return body;
}

QByteArray MultipartForm::contentType(const QByteArray &boundary) {
    return "multipart/form-data; boundary=\"" + boundary + '"';
}

QByteArray latin1OrQuestionMark(const QString &value) {
    QByteArray bytes;
    bytes.reserve(value.size());
    // This walks UTF-16 units, so a character outside the basic plane, such as an emoji, gives two
    // "?".
    for (QChar c : value)
        bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    return bytes;
}

QByteArray quotedPrintable(const QByteArray &bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    static constexpr int maxLine = 76; // including the "=" of a soft break
    // Written straight into one buffer: the update's field is posted every second.
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 24 + 16);
    int lineLength = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Unsigned, or bytes from 0x80 up could turn negative and index outside the hex table.
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool last = i + 1 == bytes.size();
        // Printable ASCII but "=" goes as it is; a blank only when it does not end the text.
        const bool literal = (b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last);
        // An escape is "=" and two digits: "=" itself (0x3D) becomes "=3D", and a space ending the
        // text becomes "=20".
        const int tokenSize = literal ? 1 : 3;
        // Keep room for the soft break's "=" unless this token ends the text.
        const int room = last ? maxLine : maxLine - 1;
        // With 75 characters on the line, one more literal fits only if it ends the text (76);
        // otherwise 76 exceeds 75 and the line breaks first. Breaking before a whole token keeps
        // an escape from being split.
        if (lineLength + tokenSize > room) {
            out.append("=\r\n");
            lineLength = 0;
        }
        if (literal)
            out.append(char(b));
        else
            out.append('=').append(hex[b >> 4]).append(hex[b & 0xF]);
        lineLength += tokenSize;
    }
    return out;
}

QList<QPair<QByteArray, QByteArray>> partHeaders(const FormField &field) {
    return {
        {"Content-Disposition", "form-data; name=\"" + field.name.toUtf8() + '"'},
        {"Content-Type", field.utf8 ? QByteArray("text/plain; charset=utf-8") : QByteArray("text/plain")},
        {"Content-Transfer-Encoding", field.utf8 ? QByteArray("8bit") : QByteArray("quoted-printable")},
    };
}

QByteArray partBody(const FormField &field) {
    return field.utf8 ? field.value.toUtf8() : quotedPrintable(latin1OrQuestionMark(field.value));
}

} // namespace velmora
