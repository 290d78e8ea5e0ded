#include "service/request_slot.h"

#include <qcoro/qcorosignal.h>

namespace velmora {

QCoro::Task<PostResult> RequestSlot::PostOnSlot(QUrl url, MultipartForm form,
                                                std::optional<QString> sessionId) {
    // A post asked for while another is in flight waits for the slot to fall idle, in call order.
    while (!RequestDone) {
        ++waiting_;
        co_await qCoro(this, &RequestSlot::idle);
        --waiting_;
    }
    RequestDone = false;
    RequestUrl = url.toString();
    PostResult result = co_await client_.post(url, std::move(form), std::move(sessionId));
    // The answer is text: its bytes as ResponseText holds them (what is not UTF-8 became U+FFFD).
    ResponseText = result.ok() ? result.text() : QString();
    result.body = ResponseText.toUtf8();
    RequestDone = true;
    emit idle();
    co_return result;
}

} // namespace velmora
