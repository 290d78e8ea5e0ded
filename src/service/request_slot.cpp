#include "service/request_slot.h"

#include <qcoro/qcorosignal.h>

namespace velmora {

QCoro::Task<QString> RequestSlot::PostOnSlot(QUrl url, MultipartForm form, std::optional<QString> sessionId) {
    // A post asked for while another is in flight waits for the slot to fall idle, in call order.
    while (!RequestDone) {
        ++waiting_;
        co_await qCoro(this, &RequestSlot::idle);
        --waiting_;
    }
    RequestDone = false;
    RequestUrl = url.toString();
    const HttpResult result = co_await client_.post(url, std::move(form), std::move(sessionId));
    ResponseText = result.ok ? QString::fromUtf8(result.body) : QString();
    RequestDone = true;
    const QString answer = ResponseText;
    emit idle();
    co_return answer;
}

} // namespace velmora
