#include "kit/transcript_images.h"

#include "document/transcript_template.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace velmora {

namespace {

// The page's scheme has to be known to the web engine before anything of the engine starts, in the
// program and in every test alike: registered as the program loads.
void registerTranscriptScheme() {
    QWebEngineUrlScheme scheme(kTranscriptScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // A secure origin like https, whose content security policy holds.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}
Q_CONSTRUCTOR_FUNCTION(registerTranscriptScheme)

// The images the template's styles name, and nothing else.
bool isTranscriptImage(const QString &path) {
    return path == u"/img/l2.png" || path == u"/img/l3.png";
}

// The media type of the answer whose header lines are `headers`, without its parameters.
QByteArray contentTypeOf(const QString &headers) {
    for (const QStringView line : QStringView(headers).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && line.left(colon).trimmed().compare(u"Content-Type", Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).split(u';').value(0).trimmed().toLatin1().toLower();
    }
    return {};
}

} // namespace

QUrl transcriptBaseUrl() {
    return QUrl(QLatin1String(kTranscriptScheme) + QLatin1String("://") + QLatin1String(kTranscriptHost) +
                QLatin1Char('/'));
}

TranscriptImages::TranscriptImages(QString webHost, Fetch fetch, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), webHost_(std::move(webHost)), fetch_(std::move(fetch)) {}

TranscriptImages::~TranscriptImages() {
    if (profile_ && profile_->urlSchemeHandler(kTranscriptScheme) == this)
        profile_->removeUrlSchemeHandler(this);
}

void TranscriptImages::install(QWebEngineProfile *profile) {
    const QWebEngineUrlSchemeHandler *before = profile->urlSchemeHandler(kTranscriptScheme);
    if (before == this)
        return;
    if (before)
        profile->removeUrlScheme(kTranscriptScheme);
    profile->installUrlSchemeHandler(kTranscriptScheme, this);
    profile_ = profile;
}

void TranscriptImages::requestStarted(QWebEngineUrlRequestJob *job) {
    const QUrl url = job->requestUrl();
    const QString path = url.path();
    if (job->requestMethod() != "GET" || url.host() != QLatin1String(kTranscriptHost) ||
        !isTranscriptImage(path)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (const auto kept = images_.constFind(path); kept != images_.cend()) {
        reply(job, *kept);
        return;
    }
    fetchFor(job, path);
}

QCoro::Task<> TranscriptImages::fetchFor(QPointer<QWebEngineUrlRequestJob> job, QString path) {
    const std::optional<QUrl> source = webHostImageUrl(webHost_, path);
    if (!source) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        co_return;
    }
    const PostResult answer = co_await fetch_(*source);
    if (!job)
        co_return; // the page went meanwhile
    const QByteArray type = contentTypeOf(answer.rawHeaders);
    if (!answer.ok() || answer.body.isEmpty() || !type.startsWith("image/")) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        co_return;
    }
    const Image image{type, answer.body};
    images_.insert(path, image);
    reply(job, image);
}

void TranscriptImages::reply(QWebEngineUrlRequestJob *job, const Image &image) {
    auto *device = new QBuffer(job); // the job owns what it reads from
    device->setData(image.bytes);
    job->reply(image.contentType, device);
}

} // namespace velmora
