/*
 * Foretells from the effective user id and two environment variables whether the web engine would
 * refuse to run.
 */
#include "service/web_engine_sandbox.h"

#include <QList>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace velmora {

bool sandboxRefusesRoot(bool root, const QByteArray &disableVariable, const QByteArray &chromiumFlags) {
    // Any non-empty value, even "0", counts as the sandbox being off.
    if (!root || !disableVariable.isEmpty())
        return false;
    // The flag must be a whole word between spaces.
    return !chromiumFlags.split(' ').contains("--no-sandbox");
}

bool sandboxRefusesThisProcess() {
#ifdef Q_OS_UNIX
    const bool root = ::geteuid() == 0;
#else
    const bool root = false;
#endif
    return sandboxRefusesRoot(root, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"),
                              qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
}

} // namespace velmora
