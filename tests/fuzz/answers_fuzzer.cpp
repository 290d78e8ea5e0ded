// One server answer through every decoder the console runs on answers: the update answer's sections
// in the poll cycle's order, the visitor-status and conversation-opening answers, and the sign-in's
// token and login answers. A decoder may refuse an answer (AnswerError), nothing else: any other
// exception, crash or sanitizer report is a finding. The update request built from the decoded
// conversations must be JSON that reads back to their ids and message times.
#include "model/app_state.h"
#include "service/json_access.h"
#include "session/login_answer.h"
#include "session/parse_sites.h"
#include "sync/answer_parsers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// Runs one decoding step; a refused answer ends only that step.
template <typename Step> void tryStep(Step step) {
    try {
        step();
    } catch (const AnswerError &) {
    }
}

// The update request's list of open conversations reads back to the conversations it was built from.
void checkUsersMsgTime(const QList<TUserDialog> &dialogs) {
    const QString text = usersMsgTime(dialogs);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        fail("usersmsgtime is not a JSON array");
    const QJsonArray items = document.array();
    if (items.size() != dialogs.size())
        fail("usersmsgtime has the wrong number of items");
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject item = items[i].toObject();
        if (item.size() != 2 || item.value("userid").toString() != QString::number(dialogs[i].id))
            fail("usersmsgtime lost a conversation id");
        // Text goes out as UTF-8, so a lone surrogate arrives as U+FFFD.
        const QString sent = QString::fromUtf8(dialogs[i].msgtime.str().toUtf8());
        if (item.value("lastmsgtime").toString() != sent)
            fail("usersmsgtime lost a message time");
    }
}

void decodeUpdate(const QByteArray &bytes) {
    QJsonObject answer;
    try {
        answer = parseAnswerObject(bytes);
    } catch (const AnswerError &) {
        return;
    }
    tryStep([&] { ParseOps(answer); });
    tryStep([&] { ParseUsers(answer); });
    tryStep([&] { checkUsersMsgTime(ParseDialogs(answer)); });
    tryStep([&] {
        QList<qint32> ids;
        const QList<TUserDialog> waiting = ParseRequestDialogs(answer, [&ids](qint32 id) { ids.append(id); });
        if (ids.size() != waiting.size())
            fail("an id was reported twice or not at all");
        checkUsersMsgTime(waiting);
    });
    tryStep([&] { ParseUserTyping(answer); });
}

void decodeSignIn(const QByteArray &bytes) {
    tryStep([&] { GetJsonString(parseAnswerObject(bytes), QStringLiteral("csrf_token")); });
    const QJsonObject keys = loginAnswerKeys(bytes);
    for (const char *key : {"message", "code", "id", "jpgname", "name"})
        tryStep([&] { GetJsonString(keys, QString::fromLatin1(key)); });
    SitesModel sites;
    qsizetype boxes = 0;
    bool listed = false;
    QObject::connect(&sites, &SitesModel::added, [&boxes] { ++boxes; });
    QObject::connect(&sites, &SitesModel::listed, [&listed] { listed = true; });
    tryStep([&] { insertAnswerSites(sites, bytes); });
    if (boxes != sites.list().size())
        fail("a site box without its site, or a site without its box");
    if (listed && boxes != ParseSites(bytes).size())
        fail("the sites were listed before all of them were");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Answers arrive as text and are decoded from its UTF-8 form, as the poll cycle does.
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray bytes = QString::fromUtf8(raw).toUtf8();
    decodeUpdate(bytes);
    parseUserOpen(bytes);
    decodeSignIn(raw);
    return 0;
}
