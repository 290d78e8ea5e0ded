/*
 * Verifies a server's certificate chain with OpenSSL against a store filled only from the given
 * authorities. Certificates pass from Qt to OpenSSL in DER form; the first is the one verified,
 * and the others only help to build the path. The purpose and host are set on the context before
 * the single verify call, which checks them together with the chain. An empty argument or a
 * certificate that cannot be converted gives false.
 */
#include "service/authority_check.h"

#include <QHostAddress>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace velmora {

namespace {

// These deleters let unique_ptr release OpenSSL objects, so the early returns need no cleanup of
// their own.
struct X509Free {
    void operator()(X509 *x) const { X509_free(x); }
};
struct StoreFree {
    void operator()(X509_STORE *s) const { X509_STORE_free(s); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX *c) const { X509_STORE_CTX_free(c); }
};
struct StackFree {
    // Frees the certificates along with the stack, which owns what was pushed onto it.
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};

std::unique_ptr<X509, X509Free> toX509(const QSslCertificate &certificate) {
    const QByteArray der = certificate.toDer();
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    // d2i_X509 advances the pointer it is given, hence the separate variable. It returns null for
    // bytes it cannot parse, which the callers test.
    return std::unique_ptr<X509, X509Free>(d2i_X509(nullptr, &bytes, der.size()));
}

} // namespace

bool chainVerifiesAgainst(const QList<QSslCertificate> &chain, const QList<QSslCertificate> &authorities,
                          const QString &host) {
    if (chain.isEmpty() || authorities.isEmpty() || host.isEmpty())
        return false;
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    for (const QSslCertificate &authority : authorities) {
        auto x = toX509(authority);
        // The store takes its own reference, so x may be freed at the end of each pass.
        if (!x || X509_STORE_add_cert(store.get(), x.get()) != 1)
            return false;
    }
    auto leaf = toX509(chain.first());
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    if (!leaf || !intermediates)
        return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        // Released because a successful push hands ownership to the stack; when it fails, the
        // certificate is freed here, and X509_free accepts null.
        X509 *x = toX509(chain.at(i)).release();
        if (!x || sk_X509_push(intermediates.get(), x) == 0) {
            X509_free(x);
            return false;
        }
    }
    std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    // The context only borrows the store, leaf and intermediates; declared after them, it is
    // destroyed first.
    if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1)
        return false;
    X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    const QByteArray name = host.toUtf8();
    // An IP address is matched against the certificate's address entries, not its DNS names, so it
    // needs its own setter. Length 0 makes OpenSSL measure the name itself.
    const bool named = QHostAddress(host).isNull() ? X509_VERIFY_PARAM_set1_host(param, name.constData(), 0)
                                                   : X509_VERIFY_PARAM_set1_ip_asc(param, name.constData());
    // If the name could not be set, verification would run without a host check, so that case is
    // refused first.
    return named == 1 && X509_verify_cert(context.get()) == 1;
}

} // namespace velmora
