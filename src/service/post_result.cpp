/*
 * Runs a reading callback and turns the AnswerError it may throw into a value; a plain return
 * gives a default, successful result.
 */
#include "service/post_result.h"

#include "service/json_access.h"

namespace velmora {

PostResult readAnswer(const std::function<void()> &read) {
    try {
        read();
    } catch (const AnswerError &error) {
        PostResult result;
        result.failure = FailureKind::MalformedAnswer;
        result.error = QString::fromStdString(error.what());
        return result;
    }
    return {};
}

} // namespace velmora
