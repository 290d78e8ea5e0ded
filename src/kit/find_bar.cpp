/*
 * Runs a text search in the transcript's web page from a small bar laid over the view. Typing, the
 * arrow buttons and Enter all lead to find(), which asks the page and gets its answer later in a
 * callback that fills the count. The bar filters events of two objects: its text box, for the
 * keys, and the view, for resizes that move the corner it sits in. Closing has two paths: close()
 * only hides the bar and clears the highlights, while dismiss() also emits closed().
 */
#include "kit/find_bar.h"

#include "kit/transcript_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace velmora {

namespace {

constexpr int kMargin = 6;     // from the transcript's top and right edges
constexpr int kScrollBar = 16; // the page's own scroll bar, which the bar stays clear of

QToolButton *makeButton(QWidget *parent, const QString &name, const QString &glyph, const QString &title) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // the keys work from the text box
    return button;
}

} // namespace

FindBar::FindBar(TranscriptView *view) : QFrame(view), view_(view) {
    setObjectName(QStringLiteral("findBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("findText"));
    text->setPlaceholderText(tr("Найти в диалоге"));
    text->setAccessibleName(tr("Найти в диалоге"));
    text->setMinimumWidth(180);
    text->installEventFilter(this);
    count = new QLabel(this);
    count->setObjectName(QStringLiteral("findCount"));
    count->setMinimumWidth(70);
    count->setAlignment(Qt::AlignCenter);
    previous = makeButton(this, QStringLiteral("findPrevious"), QStringLiteral("▲"), tr("Предыдущее"));
    next = makeButton(this, QStringLiteral("findNext"), QStringLiteral("▼"), tr("Следующее"));
    shut = makeButton(this, QStringLiteral("findClose"), QStringLiteral("✕"), tr("Закрыть"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(text);
    row->addWidget(count);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(shut);
    // Hidden explicitly, so that showing the view does not bring the bar up with it and close()
    // sees it as shut.
    hide();

    connect(text, &QLineEdit::textChanged, this, [this] { find(false); });
    connect(previous, &QToolButton::clicked, this, [this] { find(true); });
    connect(next, &QToolButton::clicked, this, [this] { find(false); });
    connect(shut, &QToolButton::clicked, this, &FindBar::dismiss);
    view_->installEventFilter(this);
    // What it found went with the page; the page that follows starts at the transcript's end.
    connect(view_, &TranscriptView::pageReleased, this, &FindBar::close);
}

void FindBar::open() {
    place();
    show();
    raise();
    text->setFocus(Qt::ShortcutFocusReason);
    text->selectAll();
    // Reopening with the same text changes nothing in the box, so textChanged does not fire and
    // the search has to be started here.
    find(false);
}

void FindBar::close() {
    // isHidden() rather than isVisible(): a bar left open in a window that is itself hidden still
    // has to be closed.
    if (isHidden())
        return;
    hide();
    clearFound();
}

void FindBar::dismiss() {
    close();
    emit closed();
}

void FindBar::clearFound() {
    count->clear();
    // Without a page there are no highlights to remove, and the count is already empty.
    if (view_->hasPage())
        view_->page()->findText(QString()); // the highlights go
}

void FindBar::find(bool backward) {
    // Emptying the box ends the search: the old count and highlights would otherwise outlive the
    // text.
    if (text->text().isEmpty())
        return clearFound();
    const QWebEnginePage::FindFlags flags =
        backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
    // The answer comes back for the text it was asked for; a newer one replaces it.
    QPointer<FindBar> self(this);
    view_->page()->findText(text->text(), flags,
                            [self, asked = text->text()](const QWebEngineFindTextResult &r) {
                                // The answer may arrive after the bar is destroyed, its text
                                // edited or the bar closed. In each case it is dropped, so a late
                                // count does not overwrite a newer or cleared one.
                                if (self && asked == self->text->text() && self->isVisible())
                                    self->showResult(r);
                            });
}

void FindBar::showResult(const QWebEngineFindTextResult &result) {
    if (result.numberOfMatches() == 0)
        count->setText(tr("Не найдено"));
    else
        count->setText(tr("%1 из %2").arg(result.activeMatch()).arg(result.numberOfMatches()));
}

void FindBar::place() {
    adjustSize();
    // In a view 800 px wide, a bar of 400 px goes to x = 800 - 400 - 6 - 16 = 378, y = 6.
    move(view_->width() - width() - kMargin - kScrollBar, kMargin);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event) {
    // The resize is only observed: it goes on to the view as usual.
    if (watched == view_ && event->type() == QEvent::Resize)
        place();
    // Escape and Enter belong to the bar while it has the keys, before any shortcut of the window
    // (Escape also dismisses the notice).
    if (watched == text && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key to the text box as an ordinary
            // KeyPress, which the next block handles.
            event->accept();
            return true;
        }
    }
    if (watched == text && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter searches backward, plain Enter forward.
            find(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace velmora
