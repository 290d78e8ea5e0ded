/*
 * An empty draft stays empty, while "a" and "a\n" both give "a\n".
 */
#include "sync/typing_text.h"

namespace velmora {

QString typingText(const QString &draft) {
    if (draft.isEmpty())
        return {};
    QString text = draft;
    if (!text.endsWith(u'\n'))
        text += u'\n';
    return text;
}

} // namespace velmora
