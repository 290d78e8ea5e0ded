#pragma once

#include "kit/transcript_images.h"

#include <QPointer>
#include <QStringList>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace velmora {

class TranscriptPage;

// The transcript view (WebBrowser1): the template is loaded once; afterwards only the body's markup
// changes. The view keeps no copy of the body: what it shows is its source's (the shown conversation's
// transcript as the model holds it), and each change of the source is pushed to the page as it
// happens. The page, and with it the web engine and its processes, is made when the view is first
// shown (or its page asked for): a console that shows no conversation never starts them; the page
// then starts from the source. Changes made before the page has loaded are queued and applied, in
// order, once it has. The page can be let go while the view is out of sight (its renderer process
// ends with it); the next show makes a new one from the source, scrolled to its end.
class TranscriptView : public QWebEngineView {
    Q_OBJECT
public:
    // The template's border images come from the web engine profile's TranscriptImages.
    explicit TranscriptView(QWidget *parent = nullptr);
    ~TranscriptView() override { alive_.reset(); }

    // Where the body comes from: the page starts from it, and ReadTranscript reads it. Without a
    // source the view shows the empty transcript.
    void setSource(std::function<QString()> body) { source_ = std::move(body); }
    // The body markup the view shows: its source's.
    QString ReadTranscript() const;
    // The source now holds `body`: the page's body becomes it, then scrolls to the end.
    void ShowTranscript(const QString &body);
    // The source grew by `blocks` at its end: the page adds them at the end of the mainform block,
    // then scrolls to the end.
    void AppendTranscript(const QString &blocks);
    // The source's block at `index` (0 the first) now reads `block`: the page's block there follows.
    void replaceBlock(qsizetype index, const QString &block);
    // Scrolls the page 100000 pixels down.
    void ScrollTranscriptToEnd();
    // Runs the page's doupdate(S, I, T) with every double quote of S turned into an apostrophe;
    // errors of the call are swallowed.
    void CallFoo(const QString &S, int I, const QString &T);

    // Serves the border images of the view's pages (installed on their profile with the first page).
    void setImages(TranscriptImages *images) { images_ = images; }

    // The template has finished loading and queued changes have been applied.
    bool isLoaded() const { return loaded_; }
    // The page, made now if it was not yet. Hides QWebEngineView::page(), which would make a plain one.
    QWebEnginePage *page();
    bool hasPage() const { return page_ != nullptr; }
    // Destroys the page, and with it the engine's renderer for it; queued changes go too, since the
    // next page starts from the source. For a view nobody sees: a hidden one makes its page again when
    // next shown; one that stays visible (its window minimised) when its page is next asked for.
    void releasePage();

signals:
    // The page was let go (releasePage).
    void pageReleased();
    // A page has loaded and its queued changes have run in it: it shows the source, at its end.
    void pageReady();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void push(const QString &script);
    void onLoadFinished();

    TranscriptPage *page_ = nullptr;
    QPointer<TranscriptImages> images_;
    std::function<QString()> source_;
    QStringList pending_;
    bool loaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // gone once the view is destroyed
};

} // namespace velmora
