#pragma once

#include "model/avatar_cache.h"
#include "service/chat_api.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

class QLabel;

namespace velmora {

// Shows `bytes` as the picture of `image`, scaled into it proportionally when the image asks for it
// (setProportional) and otherwise unscaled from its top-left corner. Returns false, leaving the
// picture unchanged, when the bytes are not a picture.
bool showPictureBytes(QLabel *image, const QByteArray &bytes);
// Makes `image` scale its pictures proportionally into its size.
void setProportional(QLabel *image, bool proportional);
// Empties `image`: no picture, and none that a download still on its way may bring.
void clearPicture(QLabel *image);

// The largest avatar download taken; a bigger one is dropped as it arrives.
constexpr qint64 kMaxAvatarBytes = 2 * 1024 * 1024;

// Puts avatars into picture controls, downloading each name once (from avatarUrl) and keeping its bytes
// in its AvatarCache. Requests for a name whose download is in flight wait for that download.
class AvatarLoader : public QObject {
    Q_OBJECT
public:
    explicit AvatarLoader(ChatApi &api, QObject *parent = nullptr);

    // The pictures downloaded so far.
    const velmora::AvatarCache &AvatarCache() const { return cache_; }

    // Shows the avatar `name` in `image`; a cached name sends no request. A failed GET, an empty
    // body, bytes that are no picture or more than kMaxAvatarBytes leave the picture unchanged and
    // cache nothing. `image` may be destroyed meanwhile, and a download that ends after `image` was
    // asked for another picture (or cleared) does not paint it.
    QCoro::Task<> DownloadJPG(QString name, QLabel *image);

private:
    ChatApi &api_;
    velmora::AvatarCache cache_;
    QHash<QString, QList<QPointer<QLabel>>> waiting_; // names in flight and the pictures that wait
};

} // namespace velmora
