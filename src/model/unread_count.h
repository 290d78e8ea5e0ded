#pragma once

#include "model/records.h"

#include <QList>

namespace velmora {

// How many of `conversations` hold visitor messages the operator has not seen yet: the tray's badge
// and the launcher's count.
int unreadConversations(const QList<TUserDialog> &conversations);

} // namespace velmora
