/*
 * Signs in a client that has no window, storing the session id and token from the first request
 * before the login uses that token, and hands a busy world's requested conversations to its
 * operator.
 */
#include "bench/poll_client.h"

#include "service/json_access.h"
#include "service/session_cookie.h"
#include "session/session.h"
#include "sim/busy_world.h"
#include "sim/world.h"

namespace velmora::bench {

QCoro::Task<PostResult> signIn(ChatApi &api, Session &session, QString login, QString password,
                               bool remember) {
    const PostResult token = co_await api.getCsrfToken();
    if (!token.ok())
        co_return token;
    session.setSessionId(ExtractSessionId(token.rawHeaders));
    session.setCsrfToken(GetJsonString(parseAnswerObject(token.body), QStringLiteral("csrf_token")));
    co_return co_await api.login(login, password, session.CsrfToken(), remember);
}

void fillBusyWorldTaken(chatsim::World &world) {
    chatsim::fillBusyWorld(world, 200, 50);
    // The ids are gathered first, so the loop over the conversations is over before openDialog()
    // works on the same world.
    QList<int> waiting;
    for (const chatsim::Conversation &c : world.conversations)
        if (c.state == chatsim::DialogState::Requested)
            waiting.append(c.visitorId);
    for (const int id : std::as_const(waiting))
        world.openDialog(id, chatsim::BusyWorld::kOperatorId);
}

} // namespace velmora::bench
