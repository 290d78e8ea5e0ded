// The session id taken from a hostile answer's header lines never carries a line break or a ";", and
// the cookie line made from it never carries a line break, whatever the header text holds.
#include "service/json_access.h"
#include "service/session_cookie.h"

#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

void check(const QString &headerText) {
    QString id;
    try {
        id = ExtractSessionId(headerText);
    } catch (const AnswerError &) {
        return;
    }
    if (id.contains(u'\r') || id.contains(u'\n') || id.contains(u';'))
        fail("the session id holds CR, LF or ';'");
    const QByteArray line = sessionCookieValue(id);
    if (line.contains('\r') || line.contains('\n'))
        fail("the cookie line holds CR or LF");
    if (!line.startsWith("MibewSessionID=") || !line.endsWith("; "))
        fail("the cookie line lost its frame");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *bytes = reinterpret_cast<const char *>(data);
    // Header values reach the console as Latin-1; UTF-8 adds characters beyond it.
    check(QString::fromLatin1(bytes, qsizetype(size)));
    check(QString::fromUtf8(bytes, qsizetype(size)));
    return 0;
}
