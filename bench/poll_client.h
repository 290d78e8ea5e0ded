#pragma once

// What the benches that talk to the simulator without the console share: the sign-in of a client
// with no window, and the busy world as the poll floor sees it.

#include "service/chat_api.h"

#include <qcoro/qcorotask.h>

namespace chatsim {
class World;
}

namespace velmora {
class Session;
}

namespace velmora::bench {

// The token request and the login, as the sign-in makes them: fills `session`'s id and token. The
// login's answer, or the token request's when that failed.
QCoro::Task<PostResult> signIn(ChatApi &api, Session &session, QString login, QString password,
                               bool remember);

// The busy world (200 visitors, 50 asking for a conversation) with every conversation already taken by
// its operator, as the console takes them at its first updates.
void fillBusyWorldTaken(chatsim::World &world);

} // namespace velmora::bench
