/*
 * Loads avatars by name into labels, with a cache of the bytes and one running download per name.
 * DownloadJPG answers from cache_, joins a download already in waiting_, or starts one. Each label
 * carries the name it asked for last, so a finished download skips labels that have since been
 * cleared or given another name.
 */
#include "windows/avatar_loader.h"

#include "service/avatar_address.h"

#include <QLabel>
#include <QPixmap>

namespace velmora {

namespace {

const char *const kProportionalProperty = "proportional";
const char *const kWantedProperty = "avatarWanted"; // the name of the picture the control asked for last

bool wants(const QLabel *image, const QString &name) {
    return image->property(kWantedProperty).toString() == name;
}

} // namespace

void setProportional(QLabel *image, bool proportional) {
    image->setProperty(kProportionalProperty, proportional);
}

void clearPicture(QLabel *image) {
    image->setProperty(kWantedProperty, QString());
    image->setPixmap(QPixmap());
}

bool showPictureBytes(QLabel *image, const QByteArray &bytes) {
    QPixmap pixmap;
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes) || pixmap.isNull())
        return false;
    if (image->property(kProportionalProperty).toBool()) {
        // Scaled from the file's own pixels to the screen's, so that it stays sharp at any ratio.
        image->setAlignment(Qt::AlignCenter);
        // A label of 32 by 32 at ratio 1.5 gets 48 by 48 pixels, which the ratio set below draws
        // at 32 again.
        const qreal ratio = image->devicePixelRatioF();
        pixmap = pixmap.scaled(image->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    } else {
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    image->setPixmap(pixmap);
    return true;
}

AvatarLoader::AvatarLoader(ChatApi &api, QObject *parent) : QObject(parent), api_(api) {}

QCoro::Task<> AvatarLoader::DownloadJPG(QString name, QLabel *image) {
    // The label may be deleted while the download runs; the QPointer then turns null.
    QPointer<QLabel> target(image);
    if (target)
        target->setProperty(kWantedProperty, name);
    if (const QByteArray *bytes = cache_.find(name)) {
        if (target)
            showPictureBytes(target, *bytes);
        co_return;
    }
    if (auto pending = waiting_.find(name); pending != waiting_.end()) {
        if (!pending->contains(target))
            pending->append(target);
        co_return;
    }
    const QUrl url = avatarUrl(api_.client().config(), name);
    if (url.isEmpty())
        co_return;
    // Entered before the wait, so that requests made meanwhile join this download.
    waiting_.insert(name, {target});
    QPointer<AvatarLoader> self(this);
    const PostResult result = co_await api_.download(url, kMaxAvatarBytes);
    // The loader itself may be gone after the wait, so no member is touched before this test.
    if (!self)
        co_return;
    // Taken out before the result is judged, so a failed download leaves the name free for another
    // try.
    const QList<QPointer<QLabel>> images = waiting_.take(name);
    if (!result.ok() || result.body.isEmpty())
        co_return;
    // Decoded once here to keep bytes that are no picture out of the cache.
    QPixmap probe;
    if (!probe.loadFromData(result.body))
        co_return;
    cache_.insert(name, result.body);
    for (const QPointer<QLabel> &picture : images)
        if (picture && wants(picture, name))
            showPictureBytes(picture, result.body);
}

} // namespace velmora
