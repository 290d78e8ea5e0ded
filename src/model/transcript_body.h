#pragma once

#include <QString>

namespace velmora {

// The start of every transcript body: the transcript box and its scrolled inner block.
inline const QString kTranscriptOpening = QStringLiteral(
    "<div class=\"style7\" id=\"chatform\"><div id=\"mainform\" style=\"transform: translateY(0px);\" "
    "height=\"100%\">");
// The end of every transcript body, always these 12 characters.
inline const QString kTranscriptClosing = QStringLiteral("</div></div>");

// `body` with `blocks` added at the end of its inner block. A body too short to hold the closing
// becomes the blocks alone.
QString AppendToTranscript(const QString &body, const QString &blocks);

// What a block that was not delivered gets before its closing tag: a short note in the style the
// transcript's own sheet gives "undelivered".
QString undeliveredMark();
// `transcript` with the last unmarked copy of `block` marked as not delivered; unchanged when the block
// is not in it.
QString MarkUndelivered(const QString &transcript, const QString &block);
// Where MarkUndelivered inserts the mark into `transcript`, or -1; `blockIndex` receives how many
// operator blocks stand before that block (its index among them).
qsizetype UndeliveredMarkPosition(const QString &transcript, const QString &block, qsizetype *blockIndex);

} // namespace velmora
