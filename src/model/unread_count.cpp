/*
 * Counts the conversations whose newmsgcnt is not empty; the text is not read as a number.
 */
#include "model/unread_count.h"

#include <algorithm>

namespace velmora {

int unreadConversations(const QList<TUserDialog> &conversations) {
    return int(std::count_if(conversations.begin(), conversations.end(),
                             [](const TUserDialog &entry) { return !entry.newmsgcnt.isEmpty(); }));
}

} // namespace velmora
