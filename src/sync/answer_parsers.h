#pragma once

#include "model/records.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <functional>

namespace velmora {

// Decoders of one section of an answer object each. A missing section, an element of the wrong
// shape, a missing key or a non-integer id raise AnswerError, and nothing of the section is returned.
// A message time no reader takes is shown as it came (localTimeText).

// The "ops" section of the update answer, and one element of it.
TOperators ParseOps(const QJsonObject &answer);
TOperator parseOp(const QJsonValue &element);
// The "users" section of the update answer, and one element of it; every text whole.
TUsersSB ParseUsers(const QJsonObject &answer);
TUserSB parseUser(const QJsonValue &element);
// The "dialogs" section, and one element of it: the operator's open conversations, every message a
// visitor block.
QList<TUserDialog> ParseDialogs(const QJsonObject &answer);
TUserDialog parseDialog(const QJsonValue &element);
// The "requestdialogs" section: waiting conversations, blocks by "toop". `onIdRead` (may be empty)
// gets each element's id as soon as it is read, before the rest of the element.
QList<TUserDialog> ParseRequestDialogs(const QJsonObject &answer,
                                       const std::function<void(qint32)> &onIdRead);
// One "requestdialogs" element, blocks by "toop".
TUserDialog parseRequestDialog(const QJsonValue &element);
// The user/status answer's "usertyping": the last element wins; `visits` stays empty.
TUserTyping ParseUserTyping(const QJsonObject &answer);
// The user/open answer's messages. Never fails: keeps what was read before an error (the failing
// element with the fields read so far); an answer that is not JSON gives an empty list.
TStartOTUD parseUserOpen(const QByteArray &answer);

// The messages the user/open answer gave, as the transcript of the conversation the visitor card
// starts: each message's kind by its "toop", its time in local time.
TranscriptMessages CardMessages(const TStartOTUD &opened);

// The update request's `usersmsgtime`: [{"userid":"<id>","lastmsgtime":"<msgtime>"},...] for every
// open conversation in order, no blanks, values JSON-escaped; "[]" when there is none.
QString usersMsgTime(const QList<TUserDialog> &dialogs);

} // namespace velmora
