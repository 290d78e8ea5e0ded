/*
 * Keeps the remembered sign-in in two places: the e-mail and a flag in the profile's settings, the
 * password in the system keychain under the profile's name. "0" stands for an absent value. Each
 * keychain operation is a job awaited through its finished signal, while the settings are opened,
 * written and synced in a scope that closes before the wait. A failed password write is noted for
 * takeKeychainNotice.
 */
#include "session/credential_store.h"

#include "service/settings_place.h"

#include <QScopedPointer>
#include <QSettings>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace velmora {

void CredentialStore::setProfile(const QString &name) {
    setSettingsProfile(name);
}

QString CredentialStore::profile() {
    return settingsProfile();
}

namespace {

const QString kZero = QStringLiteral("0");

// The settings of the session: the profile's settings, group "cookie".
struct CookieSettings {
    // Must stay declared before `settings`, which is bound to the object it owns.
    std::unique_ptr<QSettings> owned = openSettings();
    QSettings &settings = *owned;
    CookieSettings() { settings.beginGroup(QStringLiteral("cookie")); }
    ~CookieSettings() {
        settings.endGroup();
        settings.sync();
    }
};

template <typename JobT> JobT *prepare(JobT *job) {
    // The job's error and text are read after it has finished, so it must not delete itself; the
    // callers' scoped pointers do that.
    job->setAutoDelete(false);
    // Without a usable keychain the job fails rather than storing the password in plain text.
    job->setInsecureFallback(false);
    job->setKey(CredentialStore::kKeychainKey);
    return job;
}

} // namespace

QString CredentialStore::storedLogin() const {
    CookieSettings cookie;
    return cookie.settings.value(QStringLiteral("login"), kZero).toString();
}

QCoro::Task<QString> CredentialStore::storedPassword() {
    // Deleted through the event loop, because the coroutine can resume inside the job's own
    // finished signal, where a direct delete would destroy the sender.
    QScopedPointer<QKeychain::ReadPasswordJob, QScopedPointerDeleteLater> job(
        prepare(new QKeychain::ReadPasswordJob(profile())));
    auto finished = qCoro(job.get(), &QKeychain::Job::finished); // listening before the job starts
    job->start();
    co_await std::move(finished);
    // A missing entry, a refused keychain and an empty password all read as "0", so callers need
    // one test.
    if (job->error() != QKeychain::NoError || job->textData().isEmpty())
        co_return kZero;
    co_return job->textData();
}

QCoro::Task<bool> CredentialStore::rememberSignIn(QString login, QString password, bool remember) {
    {
        CookieSettings cookie;
        cookie.settings.setValue(QStringLiteral("logedin"),
                                 remember ? QStringLiteral("true") : QStringLiteral("false"));
        cookie.settings.setValue(QStringLiteral("login"), login);
    }
    if (!remember) {
        // An earlier password is removed as well; the result is true however the deletion ended.
        co_await deletePassword();
        co_return true;
    }
    co_return co_await writePassword(password);
}

QCoro::Task<> CredentialStore::forgetSignIn() {
    {
        CookieSettings cookie;
        cookie.settings.setValue(QStringLiteral("cookie"), kZero);
        cookie.settings.setValue(QStringLiteral("login"), kZero);
        cookie.settings.setValue(QStringLiteral("password"), kZero);
    }
    co_await deletePassword();
}

bool CredentialStore::takeKeychainNotice() {
    // True once at most for this store, and only after a password write has failed.
    if (!keychainFailed_ || keychainNoticeGiven_)
        return false;
    keychainNoticeGiven_ = true;
    return true;
}

QCoro::Task<bool> CredentialStore::writePassword(QString password) {
    QScopedPointer<QKeychain::WritePasswordJob, QScopedPointerDeleteLater> job(
        prepare(new QKeychain::WritePasswordJob(profile())));
    job->setTextData(password);
    auto finished = qCoro(job.get(), &QKeychain::Job::finished); // listening before the job starts
    job->start();
    co_await std::move(finished);
    if (job->error() == QKeychain::NoError)
        co_return true;
    keychainFailed_ = true;
    // Whatever an earlier run remembered must not outlive a password that could not be replaced.
    co_await deletePassword();
    co_return false;
}

QCoro::Task<> CredentialStore::deletePassword() {
    QScopedPointer<QKeychain::DeletePasswordJob, QScopedPointerDeleteLater> job(
        prepare(new QKeychain::DeletePasswordJob(profile())));
    auto finished = qCoro(job.get(), &QKeychain::Job::finished); // listening before the job starts
    job->start();
    // The job's error is not read, so having no entry to delete is no failure.
    co_await std::move(finished);
}

} // namespace velmora
