#pragma once

#include "model/records.h"

namespace velmora {

// The entry that starts a conversation from the visitor card: the visitor's name (the IP when there is
// none), `comment`, `transcript` (opening, blocks, closing), the greeting as the draft, the rest from
// `user`.
TUserDialog cardDialog(const TUserSB &user, const QString &comment, const QString &transcript);

} // namespace velmora
