#pragma once

#include <QString>

namespace velmora {

// The product as the operator and the desktop know it. The version and the desktop id come from the
// build (the project's version and its AppStream id).
inline const QString kProductName = QStringLiteral("Velmora");

// "Velmora 1.43": the windows' and boxes' title, and what --version prints.
inline QString productTitle() {
    return kProductName + u' ' + QStringLiteral(VELMORA_VERSION);
}

// The AppStream id, also the file name (without ".desktop") of the launcher and autostart entries.
inline const QString kDesktopId = QStringLiteral(VELMORA_APP_ID);

} // namespace velmora
