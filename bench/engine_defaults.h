#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

#include <utility>

namespace velmora::bench {

// The program's own engine settings, which main() sets when the user has not: no GPU, Qt Quick's
// software backend and no OpenGL; as root (the build machines) the engine's sandbox cannot run, so it is
// off there, as the benches' other children have it. Call before the application object is made.
inline void setEngineDefaults() {
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    for (const auto &[name, value] :
         {std::pair{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"}, std::pair{"QT_QUICK_BACKEND", "software"},
          std::pair{"QT_XCB_GL_INTEGRATION", "none"}}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, value);
    }
}

} // namespace velmora::bench
