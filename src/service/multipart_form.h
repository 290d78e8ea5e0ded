#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

// One field of a multipart form post.
struct FormField {
    QString name;
    QString value;
    bool utf8 = false; // free text: charset utf-8, 8bit; otherwise text/plain, quoted-printable, Latin-1
};

// The fields of one post, in order.
class MultipartForm {
public:
    MultipartForm &addPlain(const QString &name, const QString &value);
    MultipartForm &addUtf8(const QString &name, const QString &value);
    void clear() { fields_.clear(); }
    const QList<FormField> &fields() const { return fields_; }
    bool isEmpty() const { return fields_.isEmpty(); }

    // The multipart/form-data body of these fields between delimiters made of `boundary` (which must
    // not occur in any value: a random one does not), and the Content-Type header that names it.
    QByteArray body(const QByteArray &boundary) const;
    static QByteArray contentType(const QByteArray &boundary);

private:
    QList<FormField> fields_;
};

// A plain field's value as bytes: one byte per character up to U+00FF, "?" for any other.
QByteArray latin1OrQuestionMark(const QString &value);
// Quoted-printable encoding of bytes (RFC 2045), soft line breaks at 76 characters.
QByteArray quotedPrintable(const QByteArray &bytes);
// The header lines of one part ("Content-Disposition", "Content-Type", "Content-Transfer-Encoding").
QList<QPair<QByteArray, QByteArray>> partHeaders(const FormField &field);
// The encoded body of one part.
QByteArray partBody(const FormField &field);

} // namespace velmora
