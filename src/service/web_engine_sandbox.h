#pragma once

#include <QByteArray>

namespace velmora {

// Whether the web engine will refuse to show a transcript: it does not run as root with its sandbox
// on, and ends the whole program the first time a page is made. `disableVariable` is the value of
// QTWEBENGINE_DISABLE_SANDBOX (null when unset), `chromiumFlags` that of QTWEBENGINE_CHROMIUM_FLAGS.
bool sandboxRefusesRoot(bool root, const QByteArray &disableVariable, const QByteArray &chromiumFlags);

// The same for this process and its environment.
bool sandboxRefusesThisProcess();

} // namespace velmora
