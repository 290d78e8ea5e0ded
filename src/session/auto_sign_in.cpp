/*
 * Runs the start-up sign-in as one coroutine: stored credentials, a CSRF token and session id, the
 * login request, then the session's start and the main window. Each step that fails asks for the
 * sign-in window and ends the flow, and a std::exception thrown on the way comes to the same end.
 * The order matters, since the login request carries the token put into the session just before.
 */
#include "session/auto_sign_in.h"

#include "service/chat_api.h"
#include "service/json_access.h"
#include "service/session_cookie.h"
#include "session/credential_store.h"
#include "session/login_answer.h"
#include "session/session.h"
#include "session/session_events.h"

namespace velmora {

namespace {
const QString kZero = QStringLiteral("0");
}

QCoro::Task<> AutoSignIn::AutoSignInTimerProc() {
    session_.beginSignIn();
    // Declared outside the try block so that the handler can still fill in the e-mail; it stays
    // empty if reading it is what failed.
    QString login;
    try {
        login = store_.storedLogin();
        const QString password = co_await store_.storedPassword();
        // The store answers "0" both for no password and for a failed read, and in neither case is
        // a request sent.
        if (password == kZero) {
            // Nothing to sign in with: the e-mail alone (if any) is offered in the sign-in window.
            showSignInWindow(login);
            co_return;
        }

        const PostResult token = co_await api_.getCsrfToken();
        if (!token.ok()) {
            emit events_.connectionLost(QString());
            showSignInWindow(login);
            co_return;
        }
        session_.setSessionId(ExtractSessionId(token.rawHeaders));
        session_.setCsrfToken(GetJsonString(parseAnswerObject(token.body), QStringLiteral("csrf_token")));

        const PostResult answer = co_await api_.login(login, password, session_.CsrfToken(), true);
        if (!answer.ok()) {
            emit events_.connectionLost(QStringLiteral("4"));
            showSignInWindow(login);
            co_return;
        }
        emit events_.answerTextChanged(QString::fromUtf8(answer.body));
        const QJsonObject keys = loginAnswerKeys(answer.body);
        // An empty answer is a refusal too, though one without a reason to show.
        if (keys.contains(QStringLiteral("code")) || answer.body.trimmed().isEmpty()) {
            // A refusal says why when the server gave a reason.
            if (keys.contains(QStringLiteral("code")) && keys.contains(QStringLiteral("message")))
                emit events_.serverMessage(GetJsonString(keys, QStringLiteral("message")));
            showSignInWindow(login);
            co_return;
        }
        const QString id = GetJsonString(keys, QStringLiteral("id")); // required
        // The key joins host and id, so it is made only once the answer has given an id.
        session_.accept(operatorKey(api_.client().config().apiHost, id));
        const QString avatar = GetJsonString(keys, QStringLiteral("jpgname"));
        if (!avatar.isEmpty())
            emit events_.operatorAvatarChanged(avatar, false);
        session_.setOperatorName(GetJsonString(keys, QStringLiteral("name")));
        insertAnswerSites(state_.Sites, answer.body);

        emit events_.signedIn();
        session_.start(false);
        emit events_.mainWindowWanted();
    } catch (const std::exception &error) {
        // Whatever went wrong, the operator ends at the sign-in window, never at an empty main window.
        emit events_.flowFailed(QString::fromUtf8(error.what()));
        showSignInWindow(login);
    }
}

void AutoSignIn::showSignInWindow(const QString &login) {
    emit events_.mainWindowDismissed();
    // The store's "0" for no e-mail must not appear in the box.
    emit events_.signInWindowRequested(login == kZero ? QString() : login);
}

} // namespace velmora
