#include "kit/transcript_page.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWebEngineCertificateError>

namespace velmora {

namespace {

bool opensExternally(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto");
}

} // namespace

TranscriptPage::TranscriptPage(QObject *parent) : QWebEnginePage(parent) {
    // The transcript needs no camera, location, notification or any other device.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    // The page loads nothing over the network (its images come from the console): no certificate of
    // anybody's is accepted.
    connect(this, &QWebEnginePage::certificateError, this,
            [](QWebEngineCertificateError error) { error.rejectCertificate(); });
}

bool TranscriptPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
    // The flag falls before the load goes on, so a second main-frame request meets the rules
    // below. Subframe requests do not use it up.
    if (isMainFrame && initialLoadArmed_) {
        initialLoadArmed_ = false;
        return true;
    }
    // A clicked link is handed to the desktop and still refused here, so the transcript stays in
    // place. Script redirects and subframe loads are refused without opening anything.
    if (isMainFrame && type == NavigationTypeLinkClicked && opensExternally(url))
        QDesktopServices::openUrl(url);
    return false;
}

QWebEnginePage *TranscriptPage::createWindow(WebWindowType) {
    // A null page refuses the window.
    return nullptr;
}

void TranscriptPage::javaScriptAlert(const QUrl &, const QString &) {}

bool TranscriptPage::javaScriptConfirm(const QUrl &, const QString &) {
    // Scripts see the same answer as when a user cancels.
    return false;
}

bool TranscriptPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) {
    return false;
}

// The console keeps no log; script messages are dropped.
void TranscriptPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                              const QString &) {}

} // namespace velmora
