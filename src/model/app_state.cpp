/*
 * Bounds-checked removal from the visitor and conversation lists, with a lookup whose -1 for an
 * unknown id the removal ignores.
 */
#include "model/app_state.h"

namespace velmora {

void DeleteUser(TUsersSB &visitors, int pos) {
    if (pos < 0 || pos >= visitors.size())
        return;
    visitors.removeAt(pos);
}

} // namespace velmora

namespace velmora {

// Searching from the end makes the later entry win if an id is listed twice.
int GetDialogUserId(const TUsersDialog &dialogs, qint32 id) {
    for (int i = int(dialogs.users.size()) - 1; i >= 0; --i)
        if (dialogs.users.at(i).id == id)
            return i;
    return -1;
}

void DeleteDialogUser(TUsersDialog &dialogs, int pos) {
    if (pos < 0 || pos >= dialogs.users.size())
        return;
    dialogs.users.removeAt(pos);
}

} // namespace velmora
