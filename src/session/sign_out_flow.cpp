#include "session/sign_out_flow.h"

#include "service/chat_api.h"
#include "session/credential_store.h"
#include "session/session.h"
#include "session/session_events.h"

namespace velmora {

QCoro::Task<> SignOutFlow::Label5Click() {
    // The next poll tick stops its timer.
    const quint64 generation = session_.signOut();
    // Messages not yet posted belong to this session: they go back into their drafts.
    api_.messages().withdrawWaiting();
    emit events_.mainWindowDismissed();
    emit events_.signedOut(); // the password is typed anew; the e-mail stays
    const PostResult result = co_await api_.logout();
    // A sign-in begun meanwhile owns the screen and the remembered credentials now.
    if (session_.SessionGeneration() != generation)
        co_return;
    if (!result.ok()) {
        // The credentials stay: the next start signs in with them again.
        emit events_.connectionLost(QStringLiteral("2"));
        co_return;
    }
    co_await store_.forgetSignIn();
}

} // namespace velmora
