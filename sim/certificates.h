#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace chatsim {

// Certificates made at start, held only in memory.
struct ServerCertificates {
    QSslCertificate ca;     // signs `server`
    QSslCertificate server; // SAN IP:127.0.0.1, DNS:localhost
    QSslKey serverKey;
    QSslCertificate selfSigned; // same names, signed by itself: no client that trusts `ca` accepts it
    QSslKey selfSignedKey;
};

// Fresh EC P-256 keys and certificates valid from an hour ago for 30 days. Empty on failure.
ServerCertificates makeServerCertificates();

} // namespace chatsim
