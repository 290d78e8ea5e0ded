#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace velmora {

// Whether the certificate `chain` (the server's first, then the intermediates it sent) leads to one of
// `authorities`, and only to them, is valid now and names `host` (a DNS name or an IP address). The
// system's own authorities play no part.
bool chainVerifiesAgainst(const QList<QSslCertificate> &chain, const QList<QSslCertificate> &authorities,
                          const QString &host);

} // namespace velmora
