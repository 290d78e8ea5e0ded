/*
 * Makes a throwaway set of certificates in memory: a CA, a localhost certificate signed by it, and
 * another localhost certificate signed by its own key. makeServerCertificates makes the keys
 * first, then the CA, whose certificate and key are needed to sign the server's. The finished
 * OpenSSL objects pass to Qt as PEM text, and their smart pointers free them on return.
 */
#include "sim/certificates.h"

#include <QRandomGenerator>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace chatsim {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

KeyPtr newKey() {
    // A failed generation leaves the pointer null, which makeServerCertificates tests before using
    // any key.
    return KeyPtr(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

bool addExtension(X509 *cert, X509V3_CTX *ctx, int nid, const char *value) {
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for `key` named `commonName`, signed by `issuer`/`issuerKey` (itself when null).
CertPtr makeCertificate(EVP_PKEY *key, const char *commonName, bool isCa, X509 *issuer, EVP_PKEY *issuerKey) {
    CertPtr cert(X509_new(), &X509_free);
    if (!cert)
        return cert;
    X509 *x = cert.get();
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(x, 2);
    // The shift clears the top bit, so the serial stays positive and fits into eight DER bytes.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(x), QRandomGenerator::system()->generate64() >> 1);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 30L * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME *name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("Velmora test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName),
                               -1, -1, 0);
    // The issuer name is copied, so the subject entries must be complete by now for a self-signed
    // certificate.
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The extension code reads from this context: "hash" uses the subject's public key and "keyid"
    // the issuer's key identifier. The public key must therefore be set before.
    X509V3_set_ctx(&ctx, issuer ? issuer : x, x, nullptr, nullptr, 0);
    bool ok = addExtension(x, &ctx, NID_basic_constraints, isCa ? "critical,CA:TRUE" : "critical,CA:FALSE") &&
              addExtension(x, &ctx, NID_subject_key_identifier, "hash");
    if (isCa) {
        ok = ok && addExtension(x, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(x, &ctx, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             addExtension(x, &ctx, NID_ext_key_usage, "serverAuth") &&
             addExtension(x, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        // Refers to the subject key identifier that the CA received when it was made; a
        // self-signed certificate goes without.
        if (issuer)
            ok = ok && addExtension(x, &ctx, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    if (!ok || X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) == 0)
        cert.reset();
    return cert;
}

QByteArray bioText(BIO *bio) {
    char *data = nullptr;
    // The pointer leads into the BIO's own buffer; the QByteArray copies it, so the text outlives
    // the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

QSslCertificate toQt(X509 *cert) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    // A null input, as from a failed makeCertificate, becomes a null QSslCertificate.
    if (!cert || PEM_write_bio_X509(bio.get(), cert) != 1)
        return QSslCertificate();
    return QSslCertificate(bioText(bio.get()), QSsl::Pem);
}

QSslKey toQt(EVP_PKEY *key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!key || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    QByteArray pem = bioText(bio.get());
    QSslKey result(pem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    pem.fill('\0'); // the key lives on only inside QSslKey
    return result;
}

} // namespace

ServerCertificates makeServerCertificates() {
    ServerCertificates out;
    KeyPtr caKey = newKey(), serverKey = newKey(), selfKey = newKey();
    if (!caKey || !serverKey || !selfKey)
        return out;
    CertPtr ca = makeCertificate(caKey.get(), "Velmora simulator CA", true, nullptr, nullptr);
    if (!ca)
        return out;
    CertPtr server = makeCertificate(serverKey.get(), "localhost", false, ca.get(), caKey.get());
    CertPtr self = makeCertificate(selfKey.get(), "localhost", false, nullptr, nullptr);
    out.ca = toQt(ca.get());
    out.server = toQt(server.get());
    out.serverKey = toQt(serverKey.get());
    out.selfSigned = toQt(self.get());
    out.selfSignedKey = toQt(selfKey.get());
    return out;
}

} // namespace chatsim
