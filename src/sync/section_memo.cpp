/*
 * Reads an answer element's id, turning the AnswerError of an unreadable one into no value.
 */
#include "sync/section_memo.h"

#include "service/json_access.h"

namespace velmora {

std::optional<qint32> ElementId(const QJsonValue &element) {
    try {
        return toInt32(GetJsonString(elementObject(element), QStringLiteral("id")));
    } catch (const AnswerError &) {
        return std::nullopt;
    }
}

} // namespace velmora
