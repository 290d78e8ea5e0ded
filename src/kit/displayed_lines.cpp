#include "kit/displayed_lines.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace velmora {

QStringList linesAsShown(QTextEdit *box) {
    QTextDocument *document = box->document();
    // Asking for the size finishes the layout of every block, not only of the visible ones.
    document->documentLayout()->documentSize();
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const bool last = !block.next().isValid();
        if (text.isEmpty()) {
            if (!last)
                lines.append(QString());
            continue;
        }
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines.append(text);
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString shown = text.mid(line.textStart(), line.textLength());
            // A line break typed with Shift+Enter ends its line like any other: it is not text.
            if (shown.endsWith(QChar::LineSeparator))
                shown.chop(1);
            lines.append(shown);
        }
    }
    return lines;
}

} // namespace velmora
