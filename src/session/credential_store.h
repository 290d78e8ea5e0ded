#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace velmora {

// The remembered credentials: the e-mail and flags in the settings (group "cookie"), the password
// only in the system keychain. A value that was never stored reads as "0".
class CredentialStore {
public:
    // The settings application and keychain service: "Velmora", or the demo's own profile so that
    // trying the demo never touches a real server's credentials.
    static void setProfile(const QString &name);
    static QString profile();
    static inline const QString kKeychainKey = QStringLiteral("password");

    // The stored "login", "0" when missing.
    QString storedLogin() const;
    // The remembered password, "0" when none is remembered or no keychain answers.
    QCoro::Task<QString> storedPassword();

    // After a successful sign-in: "logedin" and "login" into the settings; the password into the
    // keychain when `remember`, otherwise the keychain entry is deleted. Returns false when the
    // keychain could not take the password (it is then not remembered).
    QCoro::Task<bool> rememberSignIn(QString login, QString password, bool remember);
    // Sign-out: "cookie", "login", "password" := "0" in this order, and the keychain entry deleted.
    QCoro::Task<> forgetSignIn();

    // True the first time it is asked after the keychain failed, so that the operator is told once.
    bool takeKeychainNotice();

private:
    QCoro::Task<bool> writePassword(QString password);
    QCoro::Task<> deletePassword();
    bool keychainFailed_ = false;
    bool keychainNoticeGiven_ = false;
};

} // namespace velmora
