#pragma once

#include "service/server_config.h"

#include <QString>
#include <QUrl>

namespace velmora {

// Where the avatar `name` is downloaded from: a name starting with "https://" is the URL as it is;
// the default avatar ("/files/avatar/3.jpg") lives on the console host; any other name is a path on
// the API host. An empty URL when the name cannot be made one that stays on that host.
QUrl avatarUrl(const ServerConfig &config, const QString &name);

} // namespace velmora
