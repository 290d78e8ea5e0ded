#include "sync/open_user_dialog.h"

#include "sync/answer_parsers.h"

namespace velmora {

QCoro::Task<TStartOTUD> OpenUserDialog(ChatInterface &api, qint32 id) {
    const PostResult answer = co_await api.userOpen(id);
    co_return parseUserOpen(answer.body); // empty after a failure: no message
}

} // namespace velmora
