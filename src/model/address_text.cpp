/*
 * Turns an address into display form through QUrl, then percent-encodes again whatever decoding
 * made invisible.
 */
#include "model/address_text.h"

#include <QUrl>

namespace velmora {

namespace {

bool hiddenOrControl(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString addressForPeople(const QString &address) {
    const QUrl url(address);
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return address;
    const QString shown = url.toDisplayString();
    QString result;
    result.reserve(shown.size());
    // Walking code points instead of QChar units keeps a surrogate pair together, so its category
    // and UTF-8 bytes are right; U+200E, for example, comes out as %E2%80%8E.
    for (const char32_t c : shown.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        result +=
            hiddenOrControl(c) ? QString::fromLatin1(character.toUtf8().toPercentEncoding()) : character;
    }
    return result;
}

} // namespace velmora
