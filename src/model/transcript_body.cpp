/*
 * Edits transcript markup as plain strings: new blocks go in ahead of the fixed closing tags, and
 * the undelivered note goes inside a block, ahead of that block's own closing tag. MarkUndelivered
 * takes its place from UndeliveredMarkPosition, so a caller asking for the position gets the same
 * one.
 */
#include "model/transcript_body.h"

#include <QCoreApplication>

namespace velmora {

QString undeliveredMark() {
    const QString note = QCoreApplication::translate("Transcript", "не доставлено").toHtmlEscaped();
    return QStringLiteral("<br><span class=\"undelivered\">") + note + QStringLiteral("</span>");
}

QString AppendToTranscript(const QString &body, const QString &blocks) {
    // Cuts by length without comparing, so a body must already end with the closing tags.
    return body.left(qMax<qsizetype>(0, body.size() - kTranscriptClosing.size())) + blocks +
           kTranscriptClosing;
}

qsizetype UndeliveredMarkPosition(const QString &transcript, const QString &block, qsizetype *blockIndex) {
    static const QString close = QStringLiteral("</div>");
    if (!block.endsWith(close))
        return -1;
    // A marked copy no longer matches, as the note stands before its closing tag; a repeated call
    // therefore reaches an earlier identical copy.
    const qsizetype at = transcript.lastIndexOf(block);
    if (at < 0)
        return -1;
    if (blockIndex) {
        // Message text never holds a div of its own (the sanitiser drops them), so every operator
        // block's opening tag counts.
        *blockIndex = QStringView(transcript).left(at).count(QLatin1String("<div class=\"style8\""));
    }
    // A 30-character block found at 100 gives 100 + 30 - 6 = 124, just before its closing tag.
    return at + block.size() - close.size();
}

QString MarkUndelivered(const QString &transcript, const QString &block) {
    const qsizetype at = UndeliveredMarkPosition(transcript, block, nullptr);
    if (at < 0)
        return transcript;
    QString marked = transcript;
    marked.insert(at, undeliveredMark());
    return marked;
}

} // namespace velmora
