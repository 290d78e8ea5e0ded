#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;

namespace velmora {

class TranscriptView;

// The find bar over the transcript: what the operator types is found by the web engine's own find
// (every match highlighted, the page itself unchanged), Enter and Shift+Enter go to the next and the
// previous match, the bar says which match of how many is current, Escape closes it.
class FindBar : public QFrame {
    Q_OBJECT
public:
    // Sits in the top right corner of `view`.
    explicit FindBar(TranscriptView *view);

    // Shows the bar with its text selected and the focus in it, and finds that text again.
    void open();
    // Hides the bar and takes the highlights away.
    void close();

    QLineEdit *text;       // what to find
    QLabel *count;         // "3 из 12"; "Не найдено" when nothing matches
    QToolButton *previous; // the previous match
    QToolButton *next;     // the next match
    QToolButton *shut;     // closes the bar

signals:
    // The operator closed the bar: the focus goes back where he writes.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The operator closed it: closed() gives the focus back.
    void dismiss();
    // No count and no highlights.
    void clearFound();
    void find(bool backward);
    void showResult(const QWebEngineFindTextResult &result);
    void place();

    TranscriptView *view_;
};

} // namespace velmora
