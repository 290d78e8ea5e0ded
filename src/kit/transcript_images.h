#pragma once

#include "service/post_result.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

#include <qcoro/qcorotask.h>

#include <functional>

class QWebEngineProfile;

namespace velmora {

// The address of the transcript's page, velmora-transcript://page/: its border images resolve below
// it. (The scheme is registered with the web engine as the program loads.)
QUrl transcriptBaseUrl();

// The transcript page's two border images, served under the page's own scheme. Each is fetched once
// from the product web host through the console's network client (the CA file trusted, TLS verified
// as every other request of the console) and kept: a page made again later gets them from memory,
// and the web engine itself never opens a connection. Any other address, or a fetch that fails or
// brings no image, fails the page's request (the page shows its blocks without the bubble edges);
// a failed image is fetched again for the next page.
class TranscriptImages : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    // Fetches a URL with a GET, as the console's client does.
    using Fetch = std::function<QCoro::Task<PostResult>(QUrl url)>;

    TranscriptImages(QString webHost, Fetch fetch, QObject *parent = nullptr);
    ~TranscriptImages() override;

    // Serves the pages of `profile` (the one the transcript's pages use), in place of any handler
    // installed for them before. (Asking for a profile starts the web engine: the view does it with
    // its first page.)
    void install(QWebEngineProfile *profile);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // The largest image taken.
    static constexpr qint64 kMaxImageBytes = 1024 * 1024;

private:
    struct Image {
        QByteArray contentType;
        QByteArray bytes;
    };
    QCoro::Task<> fetchFor(QPointer<QWebEngineUrlRequestJob> job, QString path);
    static void reply(QWebEngineUrlRequestJob *job, const Image &image);

    QString webHost_;
    Fetch fetch_;
    QHash<QString, Image> images_; // by path, once fetched
    QPointer<QWebEngineProfile> profile_;
};

} // namespace velmora
