#include "kit/transcript_view.h"

#include "document/transcript_markup.h"
#include "document/transcript_template.h"
#include "kit/transcript_images.h"
#include "kit/transcript_page.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QWebEngineSettings>

namespace velmora {

namespace {

// `text` as a script string literal: JSON encoding, plus the two line separators that older
// script engines do not accept inside a literal.
QString jsString(const QString &text) {
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    json = json.mid(1, json.size() - 2);
    json.replace(QChar(0x2028), QLatin1String("\\u2028"));
    json.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return json;
}

// Everything the transcript does not use is switched off.
void restrictSettings(QWebEngineSettings *settings) {
    using S = QWebEngineSettings;
    for (S::WebAttribute off : {S::JavascriptCanOpenWindows,
                                S::JavascriptCanAccessClipboard,
                                S::JavascriptCanPaste,
                                S::LocalStorageEnabled,
                                S::LocalContentCanAccessRemoteUrls,
                                S::LocalContentCanAccessFileUrls,
                                S::HyperlinkAuditingEnabled,
                                S::ErrorPageEnabled,
                                S::PluginsEnabled,
                                S::FullScreenSupportEnabled,
                                S::ScreenCaptureEnabled,
                                S::WebGLEnabled,
                                S::Accelerated2dCanvasEnabled,
                                S::AutoLoadIconsForPage,
                                S::TouchIconsEnabled,
                                S::FocusOnNavigationEnabled,
                                S::AllowRunningInsecureContent,
                                S::AllowGeolocationOnInsecureOrigins,
                                S::AllowWindowActivationFromJavaScript,
                                S::DnsPrefetchEnabled,
                                S::PdfViewerEnabled,
                                S::NavigateOnDropEnabled,
                                S::SpatialNavigationEnabled,
                                S::ScrollAnimatorEnabled})
        settings->setAttribute(off, false);
    settings->setAttribute(S::PlaybackRequiresUserGesture, true);
    settings->setAttribute(S::WebRTCPublicInterfacesOnly, true);
}

} // namespace

TranscriptView::TranscriptView(QWidget *parent) : QWebEngineView(parent) {
    setObjectName(QStringLiteral("WebBrowser1"));
    setAcceptDrops(false);
}

QWebEnginePage *TranscriptView::page() {
    if (page_)
        return page_;
    page_ = new TranscriptPage(this);
    restrictSettings(page_->settings());
    if (images_)
        images_->install(page_->profile());
    setPage(page_);
    connect(page_, &QWebEnginePage::loadFinished, this, &TranscriptView::onLoadFinished);
    // The template holds an empty transcript; what the source holds follows once it has loaded.
    if (const QString body = ReadTranscript(); body != kTranscriptOpening + kTranscriptClosing) {
        pending_.append(QStringLiteral("document.body.innerHTML=%1;").arg(jsString(body)));
        pending_.append(QStringLiteral("window.scrollBy(0,100000);"));
    }
    page_->armInitialLoad();
    page_->setHtml(transcriptTemplate(transcriptCsp()), transcriptBaseUrl());
    return page_;
}

void TranscriptView::releasePage() {
    if (!page_)
        return;
    TranscriptPage *old = std::exchange(page_, nullptr);
    loaded_ = false;
    pending_.clear();
    delete old; // the view lets go of it as it is deleted
    emit pageReleased();
}

void TranscriptView::showEvent(QShowEvent *event) {
    page();
    QWebEngineView::showEvent(event);
}

void TranscriptView::hideEvent(QHideEvent *event) {
    // Without a page there is nothing to tell it; the base class would make a plain page to tell.
    if (page_)
        QWebEngineView::hideEvent(event);
    else
        QWidget::hideEvent(event);
}

QString TranscriptView::ReadTranscript() const {
    return source_ ? source_() : kTranscriptOpening + kTranscriptClosing;
}

void TranscriptView::ShowTranscript(const QString &body) {
    push(QStringLiteral("document.body.innerHTML=%1;").arg(jsString(body)));
    ScrollTranscriptToEnd();
}

void TranscriptView::AppendTranscript(const QString &blocks) {
    push(QStringLiteral("(function(){var m=document.getElementById('mainform');"
                        "if(m)m.insertAdjacentHTML('beforeend',%1);})();")
             .arg(jsString(blocks)));
    ScrollTranscriptToEnd();
}

void TranscriptView::replaceBlock(qsizetype index, const QString &block) {
    // The blocks are the mainform block's children, one per message, in the source's order.
    push(QStringLiteral("(function(){var m=document.getElementById('mainform');"
                        "var b=m&&m.children[%1];if(b)b.outerHTML=%2;})();")
             .arg(QString::number(index), jsString(block)));
}

void TranscriptView::ScrollTranscriptToEnd() {
    push(QStringLiteral("window.scrollBy(0,100000);"));
}

void TranscriptView::CallFoo(const QString &S, int I, const QString &T) {
    page(); // its block lives only in the page, so the page must be there to take it
    QString message = S;
    message.replace(u'"', u'\'');
    // One pass over the placeholders, so a "%2" inside the texts stays text.
    push(QStringLiteral("try{doupdate(%1,%2,%3);}catch(e){}")
             .arg(jsString(message), QString::number(I), jsString(T)));
}

void TranscriptView::push(const QString &script) {
    if (!page_)
        return; // the source holds the change; the page starts from the source
    if (loaded_)
        page_->runJavaScript(script);
    else
        pending_.append(script);
}

void TranscriptView::onLoadFinished() {
    if (loaded_)
        return;
    loaded_ = true;
    const QStringList queued = std::exchange(pending_, {});
    for (const QString &script : queued)
        page_->runJavaScript(script);
    // Scripts run in the order they were given: this answer comes after the queued ones have run.
    // The answer may come while the view is being destroyed (the page ends its callbacks then): the
    // flag, cleared first thing in the view's destructor, says whether `this` is still a view.
    page_->runJavaScript(QStringLiteral("0"), [this, alive = std::weak_ptr<bool>(alive_),
                                               page = QPointer<QWebEnginePage>(page_)](const QVariant &) {
        if (!alive.expired() && page && page == page_)
            emit pageReady();
    });
}

// Only copying: the page has nothing to go back to, reload or save.
void TranscriptView::contextMenuEvent(QContextMenuEvent *event) {
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(pageAction(QWebEnginePage::Copy));
    menu->addAction(pageAction(QWebEnginePage::SelectAll));
    menu->popup(event->globalPos());
}

} // namespace velmora
