#pragma once

#include "model/transcript_body.h"

#include <QString>

namespace velmora {

// Who wrote a message; picks the block's class and the colour of its time line.
enum class MessageKind { Visitor, Operator, Other };

// The kind for a message's "toop": "1" the visitor, "0" an operator, anything else other.
MessageKind KindFromToop(const QString &toop);

// One message of the transcript; the message markup is sanitised, the time text escaped.
QString MessageBlock(MessageKind kind, const QString &timeText, const QString &message);
// The operator's own message as shown right after sending, with the operator's name in bold.
QString OperatorBlock(const QString &timeText, const QString &name, const QString &message);

// The first line, as plain text, of the newest visitor message in `blocks` (MessageBlock's output);
// empty when the blocks hold none.
QString NewestVisitorLine(const QString &blocks);

} // namespace velmora
