#pragma once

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
    bool initialLoadArmed_ = false;
};

} // namespace velmora
