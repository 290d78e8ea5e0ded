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
    // The answer is text: what is not UTF-8 becomes U+FFFD and a leading byte order mark goes. Any
    // other answer's bytes are that text already, and are kept as they came.
    if (!result.ok())
        result.body.clear();
    else if (!QByteArrayView(result.body).isValidUtf8() || result.body.startsWith("\xEF\xBB\xBF"))
        result.body = result.text().toUtf8();
    response_ = result.body;
    RequestDone = true;
    emit idle();
    co_return result;
}

} // namespace velmora
