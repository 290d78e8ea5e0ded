/*
 * Runs chainVerifiesAgainst over a table of certificate chains, authority lists and host names,
 * and compares each answer with the expected one. Two independent certificate sets are generated
 * once and shared by all rows. The rows hold only text labels; the test body turns these into
 * certificate lists just before the call. A row therefore works only if its labels match the keys
 * of those lookup tables.
 */
#include "service/authority_check.h"

#include "sim/certificates.h"

#include <QTest>

using namespace velmora;

// The check that lets a server signed by the CA file's authority through when the system knows no
// issuer for it: it must hold for that authority and that host alone.
class AuthorityCheckTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void verifies_data();
    void verifies();

private:
    chatsim::ServerCertificates ours;
    chatsim::ServerCertificates another; // a second authority with its own server
};

// Qt Test runs this once before the first test function, so every row sees the same two
// authorities.
void AuthorityCheckTest::initTestCase() {
    ours = chatsim::makeServerCertificates();
    another = chatsim::makeServerCertificates();
    QVERIFY(!ours.ca.isNull() && !ours.server.isNull() && !another.ca.isNull());
}

// Values in each row are streamed in column order, and the column names and types must agree with
// the QFETCH calls in verifies().
void AuthorityCheckTest::verifies_data() {
    QTest::addColumn<QString>("chain");
    QTest::addColumn<QString>("authorities");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("verifies");
    QTest::newRow("our server by address") << "server"
                                           << "ours"
                                           << "127.0.0.1" << true;
    QTest::newRow("our server by name") << "server"
                                        << "ours"
                                        << "localhost" << true;
    QTest::newRow("our server with its authority sent along") << "server+ca"
                                                              << "ours"
                                                              << "localhost" << true;
    // Here another.ca comes before ours.ca in the list, so a check that looked only at the first
    // authority would fail this row.
    QTest::newRow("among other authorities") << "server"
                                             << "another+ours"
                                             << "localhost" << true;
    QTest::newRow("another host's name") << "server"
                                         << "ours"
                                         << "chat.example.com" << false;
    QTest::newRow("another address") << "server"
                                     << "ours"
                                     << "127.0.0.2" << false;
    // Guards against matching the host by prefix.
    QTest::newRow("a name that only starts like it") << "server"
                                                     << "ours"
                                                     << "localhost.example.com" << false;
    QTest::newRow("no host") << "server"
                             << "ours"
                             << "" << false;
    QTest::newRow("signed by itself") << "self-signed"
                                      << "ours"
                                      << "localhost" << false;
    QTest::newRow("another authority's server") << "another server"
                                                << "ours"
                                                << "localhost" << false;
    // The chain becomes {another.server, another.ca} and the authorities {ours.ca}: the issuer is
    // present, but only because the peer sent it, and that must not count.
    QTest::newRow("the authority sent along is not ours") << "another server+ca"
                                                          << "ours"
                                                          << "localhost" << false;
    QTest::newRow("no authority in the file") << "server"
                                              << ""
                                              << "localhost" << false;
    QTest::newRow("no chain") << ""
                              << "ours"
                              << "localhost" << false;
}

void AuthorityCheckTest::verifies() {
    QFETCH(QString, chain);
    QFETCH(QString, authorities);
    QFETCH(QString, host);
    QFETCH(bool, verifies);
    // Chains are listed with the server's own certificate first and its issuer after it.
    // QHash::value gives an empty list for an unknown label, so a mistyped one would quietly test
    // an empty chain.
    const QHash<QString, QList<QSslCertificate>> chains = {
        {QStringLiteral("server"), {ours.server}},
        {QStringLiteral("server+ca"), {ours.server, ours.ca}},
        {QStringLiteral("self-signed"), {ours.selfSigned}},
        {QStringLiteral("another server"), {another.server}},
        {QStringLiteral("another server+ca"), {another.server, another.ca}},
    };
    const QHash<QString, QList<QSslCertificate>> files = {
        {QStringLiteral("ours"), {ours.ca}},
        {QStringLiteral("another+ours"), {another.ca, ours.ca}},
    };
    QCOMPARE(chainVerifiesAgainst(chains.value(chain), files.value(authorities), host), verifies);
}

// No GUI is needed, so a QCoreApplication is enough. The moc include below is required because the
// Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(AuthorityCheckTest)
#include "authority_check_test.moc"
