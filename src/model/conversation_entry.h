#pragma once

#include "model/records.h"
#include "model/ui_text.h"

namespace velmora {

// What the card's fields and a waiting conversation's entry show while the visitor has given no phone
// or comment.
inline const UiText kPhonePlaceholder{"TForm7", QT_TRANSLATE_NOOP("TForm7", "Телефон")};
inline const UiText kCommentPlaceholder{"TForm7", QT_TRANSLATE_NOOP("TForm7", "Добавить комментарий")};

// The name a conversation's row, notice and notification show: the visitor's, or the address while
// the visitor has given none (the record keeps what the server sent).
QString dialogDisplayName(const TUserDialog &entry);

// The entry that starts a conversation from the visitor card: the visitor's name (the IP when there is
// none), `comment`, the messages so far as its transcript, the greeting as the draft, the rest from
// `user`.
TUserDialog cardDialog(const TUserSB &user, const QString &comment, const TranscriptMessages &messages);

} // namespace velmora
