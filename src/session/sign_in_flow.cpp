/*
 * Carries a typed sign-in through its steps: fetch a token, log in with it, read the answer, fill
 * in operator and sites, store the credentials, then ask for the main window. A failed request
 * ends the flow with connectionLost, an exception with flowFailed.
 */
#include "session/sign_in_flow.h"

#include "service/chat_api.h"
#include "service/json_access.h"
#include "service/session_cookie.h"
#include "session/credential_store.h"
#include "session/login_answer.h"
#include "session/session.h"
#include "session/session_events.h"

namespace velmora {

bool SignInFlow::enoughInput(const QString &login, const QString &password) {
    return login.size() >= 2 && password.size() >= 2;
}

QCoro::Task<> SignInFlow::signIn(QString login, QString password, bool remember) {
    if (!enoughInput(login, password))
        co_return;
    session_.beginSignIn();

    try {
        const PostResult token = co_await api_.getCsrfToken();
        if (!token.ok()) {
            emit events_.connectionLost(QStringLiteral("3"));
            co_return;
        }
        // Both keys must be in the session before the login request, which is sent with them.
        session_.setSessionId(ExtractSessionId(token.rawHeaders));
        session_.setCsrfToken(GetJsonString(parseAnswerObject(token.body), QStringLiteral("csrf_token")));

        const PostResult answer = co_await api_.login(login, password, session_.CsrfToken(), false);
        if (!answer.ok()) {
            emit events_.connectionLost(QStringLiteral("4"));
            co_return;
        }
        const QJsonObject keys = loginAnswerKeys(answer.body);
        // A message alone does not stop the sign-in; only a "code" does.
        if (keys.contains(QStringLiteral("message")))
            emit events_.serverMessage(GetJsonString(keys, QStringLiteral("message")));
        if (keys.contains(QStringLiteral("code")))
            co_return;
        // Checked before "id" is read, since an empty answer has no keys.
        if (answer.body.trimmed().isEmpty()) {
            emit events_.operatorNotFound();
            co_return;
        }
        const QString id = GetJsonString(keys, QStringLiteral("id")); // required
        // Comes before avatar, name and sites: a change of operator empties the console first,
        // then the new operator's data goes in.
        session_.accept(operatorKey(api_.client().config().apiHost, id));
        const QString avatar = GetJsonString(keys, QStringLiteral("jpgname"));
        emit events_.operatorAvatarChanged(
            avatar.isEmpty() ? api_.client().config().defaultAvatarUrl() : avatar, true);
        session_.setOperatorName(GetJsonString(keys, QStringLiteral("name")));
        // Every sign-in also leaves the department menu with its two fixed items only.
        insertAnswerSites(state_.Sites, answer.body);

        // The notice is asked for only after a failure, because asking uses it up.
        if (!co_await store_.rememberSignIn(login, password, remember) && store_.takeKeychainNotice())
            emit events_.keychainUnavailable();
        emit events_.signedIn();
        // Clears the sign-out and exit flags before the poll cycle starts and reads them.
        session_.start(true);
        emit events_.mainWindowWanted();
    } catch (const std::exception &error) {
        emit events_.flowFailed(QString::fromUtf8(error.what()));
    }
}

} // namespace velmora
