#include "service/avatar_address.h"

namespace velmora {

QUrl avatarUrl(const ServerConfig &config, const QString &name) {
    if (name.startsWith(QLatin1String("https://"))) {
        QUrl url(name, QUrl::StrictMode);
        return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() ? url
                                                                                                : QUrl();
    }
    // The default avatar always lives on the console host, whichever form names it.
    if (name == QLatin1String("/files/avatar/3.jpg"))
        return QUrl(config.defaultAvatarUrl());
    // A path always starts with "/" so that nothing in the name can reach into the host part.
    const QString path = name.startsWith(u'/') ? name : u'/' + name;
    QUrl url = config.apiUrl(path);
    if (!url.isValid() || url.host() != QUrl(config.apiHost).host())
        return QUrl();
    return url;
}

} // namespace velmora
