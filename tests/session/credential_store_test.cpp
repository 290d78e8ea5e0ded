/*
 * Checks what a sign-in and a sign-out leave behind in two places: the user's settings file and
 * the system keychain. The tests act through CredentialStore, then compare its answers with what
 * the helpers read directly from QSettings, the raw file and a keychain job of their own. Both
 * places outlive a test and are shared by all of them, so init() empties them before each test
 * function and each data row.
 */
#include "session/credential_store.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

using namespace velmora;

namespace {

// A value of the session's settings group; "<missing>" when it was never written.
QString setting(const QString &name) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                       QStringLiteral("Velmora"));
    const QString key = QStringLiteral("cookie/") + name;
    // An empty stored string is returned as it is; an absent key alone gives "<missing>".
    if (!settings.contains(key))
        return QStringLiteral("<missing>");
    return settings.value(key).toString();
}

// The keychain entry as another program would read it: its text, or nothing.
std::optional<QString> keychainPassword() {
    auto *job = new QKeychain::ReadPasswordJob(QStringLiteral("Velmora"));
    // With auto-deletion on, the finished job would schedule its own deletion, while error() and
    // textData() are still read here and the job is deleted by hand.
    job->setAutoDelete(false);
    job->setKey(QStringLiteral("password"));
    // Awaiting is set up before start(), since a signal emitted earlier would be lost.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    QCoro::waitFor(std::move(finished));
    std::optional<QString> text;
    if (job->error() == QKeychain::NoError)
        text = job->textData();
    delete job;
    return text;
}

QByteArray settingsFileContent() {
    QFile file(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                         QStringLiteral("Velmora"))
                   .fileName());
    // A file that cannot be opened reads as empty, so a check that some text is absent means
    // something only beside one that finds text present.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class CredentialStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                           QStringLiteral("Velmora"));
        settings.clear();
        settings.sync();
        CredentialStore store;
        QCoro::waitFor(store.forgetSignIn());
        // Forgetting writes marks such as "0" into the settings, as signOutForgets() shows. The
        // second clear removes them, so each test starts with absent keys.
        settings.clear();
    }

    void nothingStoredReadsAsZero() {
        CredentialStore store;
        // "0" is the store's answer for nothing stored, for the login as well as the password.
        QCOMPARE(store.storedLogin(), QStringLiteral("0"));
        QCOMPARE(QCoro::waitFor(store.storedPassword()), QStringLiteral("0"));
    }

    void remembersAfterSignIn_data() {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QString>("logedin");
        QTest::addColumn<QString>("password");
        QTest::newRow("Запомнить ticked") << true << "true"
                                          << "s3cret-Пароль";
        QTest::newRow("Запомнить cleared") << false << "false"
                                           << "0";
    }
    void remembersAfterSignIn() {
        QFETCH(bool, remember);
        QFETCH(QString, logedin);
        QFETCH(QString, password);
        CredentialStore store;
        // An earlier remembered password must not survive a sign-in that does not remember one.
        QVERIFY(QCoro::waitFor(store.rememberSignIn("old@example.com", "older-secret", true)));

        QVERIFY(QCoro::waitFor(store.rememberSignIn("op@example.com", "s3cret-Пароль", remember)));

        QCOMPARE(setting("logedin"), logedin);
        QCOMPARE(setting("login"), QStringLiteral("op@example.com"));
        QCOMPARE(store.storedLogin(), QStringLiteral("op@example.com"));
        QCOMPARE(QCoro::waitFor(store.storedPassword()), password);
        // A missing keychain entry becomes "0" here, so one expected value serves both the store's
        // answer and the direct read.
        QCOMPARE(keychainPassword().value_or("0"), password);
        const QByteArray file = settingsFileContent();
        QVERIFY(file.contains("op@example.com"));
        // The search uses the ASCII start of the password, so it does not depend on how the file
        // encodes the Cyrillic part.
        QVERIFY(!file.contains("s3cret"));
        QVERIFY(!file.contains("older-secret"));
        QCOMPARE(setting("password"), QStringLiteral("<missing>"));
    }

    void signOutForgets() {
        CredentialStore store;
        QVERIFY(QCoro::waitFor(store.rememberSignIn("op@example.com", "s3cret", true)));

        QCoro::waitFor(store.forgetSignIn());

        QCOMPARE(setting("cookie"), QStringLiteral("0"));
        QCOMPARE(setting("login"), QStringLiteral("0"));
        QCOMPARE(setting("password"), QStringLiteral("0"));
        // This stays "true" after a sign-out, so it cannot be taken as proof of a remembered
        // password.
        QCOMPARE(setting("logedin"), QStringLiteral("true"));
        QVERIFY(!keychainPassword());
        QCOMPARE(QCoro::waitFor(store.storedPassword()), QStringLiteral("0"));
        QVERIFY(!store.takeKeychainNotice());
    }
};

QTEST_GUILESS_MAIN(CredentialStoreTest)
#include "credential_store_test.moc"
