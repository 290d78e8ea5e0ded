#pragma once

#include "model/records.h"
#include "service/chat_interface.h"

#include <qcoro/qcorotask.h>

namespace velmora {

// Opens the conversation with visitor `id` on the server for this operator (user/open on the second
// slot, queued behind an opening in flight) and returns its messages so far. Never throws: a failed
// post or a malformed answer gives what could be read, possibly nothing.
QCoro::Task<TStartOTUD> OpenUserDialog(ChatInterface &api, qint32 id);

} // namespace velmora
