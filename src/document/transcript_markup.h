#pragma once

#include "model/transcript.h"

#include <QString>

namespace velmora {

// The one place where a conversation's transcript becomes markup: the page's body, each message's
// block, and the records made from what the server or the operator wrote.

// The start of every transcript body: the transcript box and its scrolled inner block.
inline const QString kTranscriptOpening = QStringLiteral(
    "<div class=\"style7\" id=\"chatform\"><div id=\"mainform\" style=\"transform: translateY(0px);\" "
    "height=\"100%\">");
// The end of every transcript body, always these 12 characters.
inline const QString kTranscriptClosing = QStringLiteral("</div></div>");

// The kind for a message's "toop": "1" the visitor, "0" an operator, anything else the system.
MessageKind kindFromToop(const QString &toop);

// A message the server sent, shown at `timeText`; its markup is sanitised here.
TranscriptMessage receivedMessage(MessageKind kind, const QString &timeText, const QString &markup);
// The operator's own message as it is sent: `operatorName` above the prepared `text`, on its way.
TranscriptMessage ownMessage(const QString &timeText, const QString &operatorName, const QString &text);

// The block of one message: its class and time line by its kind, the operator's name in bold above the
// console's own messages, and the note of a message that was not delivered.
QString messageBlock(const TranscriptMessage &message);
// The blocks of `messages` from position `from` on, in order.
QString messageBlocks(const TranscriptMessages &messages, qsizetype from = 0);
// A conversation's transcript body: the opening, the block of every message, the closing.
QString innerHTML(const TranscriptMessages &messages);

// The block of a message the server sent (receivedMessage's).
QString messageBlock(MessageKind kind, const QString &timeText, const QString &markup);
// The block of the operator's own message as sent (ownMessage's).
QString ownBlock(const QString &timeText, const QString &operatorName, const QString &text);

// What a block that was not delivered shows before its end: a short note in the style the transcript's
// own sheet gives "undelivered".
QString undeliveredMark();

// The first line, as plain text, of the newest visitor message among `messages`; empty when none is.
QString newestVisitorLine(const TranscriptMessages &messages);

} // namespace velmora
