#include "model/app_state.h"

namespace velmora {

void DeleteUser(TUsersSB &visitors, int pos) {
    if (pos < 0 || pos >= visitors.size())
        return;
    visitors.removeAt(pos);
}

} // namespace velmora
