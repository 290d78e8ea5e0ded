/*
 * Confines the page to the one document its view loads and answers what web content may ask for
 * with a refusal. The view arms the initial load just before it sets the template, and
 * acceptNavigationRequest() uses that up on the next main-frame request. Certificate errors are
 * refused unless they come from the trusted origin and its authorities vouch for the chain.
 */
#include "kit/transcript_page.h"

#include "service/authority_check.h"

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
    connect(this, &QWebEnginePage::certificateError, this, &TranscriptPage::onCertificateError);
}

void TranscriptPage::trustForOrigin(const QUrl &origin, const QList<QSslCertificate> &authorities) {
    trustedOrigin_ = origin;
    trustedAuthorities_ = authorities;
}

void TranscriptPage::onCertificateError(QWebEngineCertificateError error) {
    const QUrl url = error.url();
    const bool trustedOrigin = !trustedAuthorities_.isEmpty() && url.scheme() == u"https" &&
                               trustedOrigin_.scheme() == u"https" && url.host() == trustedOrigin_.host() &&
                               url.port(443) == trustedOrigin_.port(443);
    // Only an unknown issuer can be overridden; an expired certificate, for example, is rejected
    // even on the trusted origin. The chain is then checked against the given authorities for this
    // host.
    if (trustedOrigin && error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
        error.isOverridable() &&
        chainVerifiesAgainst(error.certificateChain(), trustedAuthorities_, url.host()))
        error.acceptCertificate();
    else
        error.rejectCertificate();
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
