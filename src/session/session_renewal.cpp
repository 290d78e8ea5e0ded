#include "session/session_renewal.h"

#include "model/ui_text.h"
#include "service/chat_api.h"
#include "service/json_access.h"
#include "service/session_cookie.h"
#include "session/credential_store.h"
#include "session/login_answer.h"
#include "session/session.h"
#include "session/session_events.h"

#include <QScopeGuard>

namespace velmora {

namespace {

const QString kZero = QStringLiteral("0");
const UiText kSessionEnded{"SessionRenewal",
                           QT_TRANSLATE_NOOP("SessionRenewal", "Сеанс на сервере завершён. Войдите снова.")};
const UiText kNoConnection{
    "SessionRenewal",
    QT_TRANSLATE_NOOP("SessionRenewal", "Сеанс на сервере завершён, а войти снова не удалось: нет связи с "
                                        "сервером.")};

} // namespace

QCoro::Task<> SessionRenewal::renew() {
    if (running_)
        co_return;
    running_ = true;
    const auto done = qScopeGuard([this] { running_ = false; });

    const QString login = store_.storedLogin();
    const QString signedIn = session_.SignedInOperator();
    // A sign-in or sign-out begun meanwhile owns the session from then on: the renewal steps aside.
    const quint64 refused = session_.SessionGeneration();
    const QString password = co_await store_.storedPassword();
    if (session_.SessionGeneration() != refused || session_.SignedOut())
        co_return;
    if (password == kZero || login == kZero) {
        end(login, kSessionEnded);
        co_return;
    }
    const quint64 generation = session_.beginSignIn();
    try {
        const PostResult token = co_await api_.getCsrfToken();
        if (session_.SessionGeneration() != generation)
            co_return;
        if (!token.ok()) {
            end(login, kNoConnection);
            co_return;
        }
        session_.setSessionId(ExtractSessionId(token.rawHeaders));
        session_.setCsrfToken(GetJsonString(parseAnswerObject(token.body), QStringLiteral("csrf_token")));
        const PostResult answer = co_await api_.login(login, password, session_.CsrfToken(), true);
        if (session_.SessionGeneration() != generation)
            co_return;
        if (!answer.ok()) {
            end(login, kNoConnection);
            co_return;
        }
        const QJsonObject keys = loginAnswerKeys(answer.body);
        if (keys.contains(QStringLiteral("code")) || answer.body.trimmed().isEmpty()) {
            // The server's reason, when it gave one, under the console's.
            QString reason = kSessionEnded;
            if (keys.contains(QStringLiteral("message")))
                reason += u'\n' + GetJsonString(keys, QStringLiteral("message"));
            end(login, reason);
            co_return;
        }
        // The remembered credentials must still name the operator signed in: nobody else takes over
        // their conversations without the sign-in window.
        const QString id = GetJsonString(keys, QStringLiteral("id"));
        if (operatorKey(api_.client().config().apiHost, id) != signedIn) {
            end(login, kSessionEnded);
            co_return;
        }
        emit events_.sessionRenewed();
    } catch (const std::exception &) {
        end(login, kSessionEnded);
    }
}

void SessionRenewal::end(const QString &login, const QString &reason) {
    session_.signOut();
    // Messages not yet posted belong to the session that ended: they go back into their drafts.
    api_.messages().withdrawWaiting();
    emit events_.mainWindowDismissed();
    emit events_.signInWindowRequested(login == kZero ? QString() : login);
    emit events_.sessionEnded(reason);
}

} // namespace velmora
