#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace chatsim {

// One part of a multipart form as it arrived, with its value decoded.
struct RecordedPart {
    QString name;
    QString contentType;      // the part's Content-Type header, whole
    QString transferEncoding; // the part's Content-Transfer-Encoding header
    QByteArray rawBody;       // the part's bytes before decoding
    QString value;            // quoted-printable -> Latin-1 text; charset utf-8 -> UTF-8 text
};

// One HTTP request the simulator received.
struct RecordedRequest {
    QString method;
    QString path;
    QString host;                                 // Host header without port
    QList<QPair<QByteArray, QByteArray>> headers; // as received, in order
    QByteArray body;
    QList<RecordedPart> parts; // multipart parts in order

    QByteArray header(const QByteArray &name) const; // case-insensitive, first match, empty if none
    QStringList fieldNames() const;
    QString field(const QString &name) const; // value of the first part with that name
    bool hasField(const QString &name) const;
    QString cookie(const QByteArray &name) const; // a cookie of the Cookie header(s)
};

QByteArray decodeQuotedPrintable(const QByteArray &encoded);
// Parts of a multipart/form-data body (or fields of a urlencoded one), decoded.
QList<RecordedPart> parseFormBody(const QByteArray &contentType, const QByteArray &body);

} // namespace chatsim
