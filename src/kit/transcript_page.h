#pragma once

#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <QWebEnginePage>

namespace velmora {

// The transcript's page: it never navigates. Only the one load the view arms is accepted; a clicked
// http, https or mailto link opens in the desktop's browser; no window, dialog or permission is given.
class TranscriptPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TranscriptPage(QObject *parent);

    // Lets the next main-frame load through (the template's), once.
    void armInitialLoad() { initialLoadArmed_ = true; }
    // A certificate of `origin` (the product web host) that the system does not know is accepted when
    // its chain verifies against `authorities` (a self-hosted server's CA); every other certificate
    // error, and every other origin, is refused.
    void trustForOrigin(const QUrl &origin, const QList<QSslCertificate> &authorities);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    void onCertificateError(QWebEngineCertificateError error);

    bool initialLoadArmed_ = false;
    QUrl trustedOrigin_;
    QList<QSslCertificate> trustedAuthorities_;
};

} // namespace velmora
