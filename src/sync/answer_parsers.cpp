/*
 * Turns the sections of a server answer into model records, and builds the one JSON text that is
 * posted back, the list of last message times. Nothing is kept between calls: each parser fills a
 * local list, so an AnswerError thrown while reading an element discards that list and reaches the
 * caller. The exception is the user/open parser, which catches the error and returns what it has.
 * Open and waiting conversations share one path, and a flag decides whether each message's author
 * is read or taken to be the visitor.
 */
#include "sync/answer_parsers.h"

#include "document/transcript_markup.h"
#include "service/json_access.h"
#include "sync/local_time.h"

#include <charconv>
#include <iterator>

namespace velmora {

namespace {

// Appends `text` to `out` as a JSON string literal, quotes included.
void appendJsonString(QString &out, QStringView text) {
    out += u'"';
    // The loop walks UTF-16 units, so a character outside the basic plane arrives as two
    // surrogates; both fall to the default branch and are copied unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

// GetJsonString for the common case of a string member, looked up without building a key; any
// other case takes the general path with its errors.
QString textOf(const QJsonObject &object, QLatin1StringView key) {
    const auto it = object.constFind(key);
    // An empty string is still a string and is returned here as empty text; only a missing key or
    // another JSON type goes on to the general path.
    if (it != object.constEnd() && it->isString())
        return it->toString();
    return GetJsonString(object, QString(key));
}

// The id is read as text first and then converted, so both a missing key and text that is no
// integer end in AnswerError.
qint32 getJsonInt(const QJsonObject &object, const QString &key) {
    return toInt32(GetJsonString(object, key));
}

// The messages of one conversation; `byToop` reads each message's author, otherwise every message is
// the visitor's.
TranscriptMessages parseMessages(const QJsonObject &element, bool byToop) {
    TranscriptMessages messages;
    const QJsonArray msgs = GetJsonArray(element, QStringLiteral("msgs"));
    messages.reserve(msgs.size());
    for (const QJsonValue &value : msgs) {
        const QJsonObject msg = elementObject(value);
        const QString time = localTimeText(textOf(msg, QLatin1StringView("dtime")));
        // Without `byToop` the "toop" key is not looked up at all, so an element lacking it still
        // parses; with it, a missing key fails the whole element.
        const MessageKind kind =
            byToop ? kindFromToop(textOf(msg, QLatin1StringView("toop"))) : MessageKind::Visitor;
        messages.append(receivedMessage(kind, time, textOf(msg, QLatin1StringView("msg"))));
    }
    return messages;
}

// One "dialogs"/"requestdialogs" element after its id; short texts are cut on assignment.
void fillDialog(TUserDialog &dialog, const QJsonObject &element, bool byToop) {
    dialog.newmsgcnt = textOf(element, QLatin1StringView("newmsgcnt"));
    dialog.name = textOf(element, QLatin1StringView("name"));
    dialog.phone = textOf(element, QLatin1StringView("phone"));
    dialog.email = textOf(element, QLatin1StringView("email"));
    dialog.comment = textOf(element, QLatin1StringView("comment"));
    dialog.ip = textOf(element, QLatin1StringView("ip"));
    // Keys and fields differ in name here: "refferer" fills `urlfrom`, "urlsite" fills `urlto` and
    // "watch" fills `view`. The keys must match the answer to the letter, since one that is not
    // found raises AnswerError.
    dialog.urlfrom = textOf(element, QLatin1StringView("refferer"));
    dialog.urlto = textOf(element, QLatin1StringView("urlsite"));
    dialog.view = textOf(element, QLatin1StringView("watch"));
    dialog.onsitetime = textOf(element, QLatin1StringView("onsitetime"));
    dialog.pageviews = textOf(element, QLatin1StringView("pageviews"));
    dialog.visits = textOf(element, QLatin1StringView("visits"));
    // Kept as the server wrote it, unlike the times inside `msgs`, which become local:
    // usersMsgTime sends this text back, and the poll cycle compares it with a listed entry's.
    dialog.msgtime = textOf(element, QLatin1StringView("lastmsgtime"));
    dialog.msgs = parseMessages(element, byToop);
    // A parsed record carries no draft, transcript or visit time of its own.
    dialog.optypemsg.clear();
    dialog.messages.clear();
    dialog.visittime = QString();
}

QList<TUserDialog> parseDialogSection(const QJsonObject &answer, const QString &section, bool byToop,
                                      const std::function<void(qint32)> &onIdRead) {
    QList<TUserDialog> dialogs;
    const QJsonArray elements = GetJsonArray(answer, section);
    for (const QJsonValue &value : elements) {
        const QJsonObject element = elementObject(value);
        TUserDialog dialog;
        dialog.id = getJsonInt(element, QStringLiteral("id"));
        // Reported before fillDialog, which may throw. With elements 5 and 6 where 6 has a
        // malformed message, the callback has received both ids although no list is returned; the
        // poll cycle relies on this to open both on the server.
        if (onIdRead)
            onIdRead(dialog.id);
        fillDialog(dialog, element, byToop);
        dialogs.append(dialog);
    }
    return dialogs;
}

} // namespace

TOperator parseOp(const QJsonValue &value) {
    const QJsonObject element = elementObject(value);
    TOperator op;
    op.id = getJsonInt(element, QStringLiteral("id"));
    op.name = textOf(element, QLatin1StringView("name"));
    op.jpgname = textOf(element, QLatin1StringView("jpgname"));
    op.status = textOf(element, QLatin1StringView("status"));
    const QJsonArray sites = GetJsonArray(element, QStringLiteral("sitesdepts"));
    for (const QJsonValue &site : sites) {
        TSitesDepts sitesDepts;
        sitesDepts.domain = GetJsonString(elementObject(site), QStringLiteral("domain"));
        op.sitesdepts.append(sitesDepts);
    }
    return op;
}

// One malformed operator loses the whole list, because the exception leaves before `operators` is
// returned.
TOperators ParseOps(const QJsonObject &answer) {
    TOperators operators;
    const QJsonArray elements = GetJsonArray(answer, QStringLiteral("ops"));
    for (const QJsonValue &value : elements)
        operators.append(parseOp(value));
    return operators;
}

TUserSB parseUser(const QJsonValue &value) {
    const QJsonObject element = elementObject(value);
    TUserSB user;
    user.id = getJsonInt(element, QStringLiteral("id"));
    user.name = textOf(element, QLatin1StringView("name"));
    user.phone = textOf(element, QLatin1StringView("phone"));
    user.email = textOf(element, QLatin1StringView("email"));
    user.comment = textOf(element, QLatin1StringView("comment"));
    user.ip = textOf(element, QLatin1StringView("ip"));
    user.urlfrom = textOf(element, QLatin1StringView("refferer"));
    user.urlto = textOf(element, QLatin1StringView("urlsite"));
    user.view = textOf(element, QLatin1StringView("watch"));
    user.onsitetime = textOf(element, QLatin1StringView("onsitetime"));
    user.pageviews = textOf(element, QLatin1StringView("pageviews"));
    user.visits = textOf(element, QLatin1StringView("visits"));
    user.dialogscnt = textOf(element, QLatin1StringView("dialogscnt"));
    user.opname = textOf(element, QLatin1StringView("opname"));
    user.opjpg = textOf(element, QLatin1StringView("opjpg"));
    user.msgtime = textOf(element, QLatin1StringView("lastmsgtime"));
    // Both times stay in the server's form here; no local conversion is applied to a visitor
    // record.
    user.visittime = textOf(element, QLatin1StringView("lastvisittime"));
    return user;
}

TUsersSB ParseUsers(const QJsonObject &answer) {
    TUsersSB users;
    const QJsonArray elements = GetJsonArray(answer, QStringLiteral("users"));
    users.reserve(elements.size());
    for (const QJsonValue &value : elements)
        users.append(parseUser(value));
    return users;
}

TUserDialog parseDialog(const QJsonValue &value) {
    const QJsonObject element = elementObject(value);
    TUserDialog dialog;
    // The id is set apart because fillDialog leaves it untouched.
    dialog.id = getJsonInt(element, QStringLiteral("id"));
    fillDialog(dialog, element, false);
    return dialog;
}

QList<TUserDialog> ParseDialogs(const QJsonObject &answer) {
    // The null callback becomes an empty std::function, which the shared parser tests before
    // calling.
    return parseDialogSection(answer, QStringLiteral("dialogs"), false, nullptr);
}

// Also used by the poll cycle on an element whose "msgs" it has already filtered, so the kinds
// must come from "toop" here as well.
TUserDialog parseRequestDialog(const QJsonValue &value) {
    const QJsonObject element = elementObject(value);
    TUserDialog dialog;
    dialog.id = getJsonInt(element, QStringLiteral("id"));
    fillDialog(dialog, element, true);
    return dialog;
}

QList<TUserDialog> ParseRequestDialogs(const QJsonObject &answer,
                                       const std::function<void(qint32)> &onIdRead) {
    return parseDialogSection(answer, QStringLiteral("requestdialogs"), true, onIdRead);
}

TUserTyping ParseUserTyping(const QJsonObject &answer) {
    TUserTyping typing;
    const QJsonArray elements = GetJsonArray(answer, QStringLiteral("usertyping"));
    // Each round overwrites the same record, so of two elements the second remains. The earlier
    // ones are still read in full, and a malformed one raises AnswerError even if a good one
    // follows. An empty array gives a default record.
    for (const QJsonValue &value : elements) {
        const QJsonObject element = elementObject(value);
        typing.watch = GetJsonString(element, QStringLiteral("watch"));
        typing.onsitetime = GetJsonString(element, QStringLiteral("onsitetime"));
        typing.pageviews = GetJsonString(element, QStringLiteral("pageviews"));
        typing.usrtyping = GetJsonString(element, QStringLiteral("usrtyping"));
        typing.visits.clear();
    }
    return typing;
}

TStartOTUD parseUserOpen(const QByteArray &answer) {
    TStartOTUD messages;
    try {
        // Parsing the body sits inside the try, so an answer that is not JSON also ends in the
        // catch, with the list still empty.
        const QJsonArray elements = GetJsonArray(parseAnswerObject(answer), QStringLiteral("dialogs"));
        for (const QJsonValue &value : elements) {
            // The element is kept even when reading it fails part-way.
            messages.append(TStartOTUDItem{});
            const QJsonObject element = elementObject(value);
            // Filled in place, field by field. If the second of three elements lacks "dtime", the
            // result has two items, the second with only its `msg`, and the third is never read.
            messages.last().msg = GetJsonString(element, QStringLiteral("msg"));
            messages.last().dtime = GetJsonString(element, QStringLiteral("dtime"));
            messages.last().toop = GetJsonString(element, QStringLiteral("toop"));
        }
    } catch (const AnswerError &) {
        // What was read before the error stays; the rest is dropped.
    }
    return messages;
}

TranscriptMessages CardMessages(const TStartOTUD &opened) {
    TranscriptMessages messages;
    messages.reserve(opened.size());
    // Kind and local time are worked out only here, since parseUserOpen keeps "toop" and "dtime"
    // as raw text.
    for (const TStartOTUDItem &m : opened)
        messages.append(receivedMessage(kindFromToop(m.toop), localTimeText(m.dtime), m.msg));
    return messages;
}

QString usersMsgTime(const QList<TUserDialog> &dialogs) {
    // Built in one buffer: it is posted with every update.
    QString out;
    // Two brackets plus an estimated 64 characters an entry, 194 for three; a longer text only
    // makes the buffer grow.
    out.reserve(2 + dialogs.size() * 64);
    out += u'[';
    for (const TUserDialog &dialog : dialogs) {
        // A size above 1 means an entry already follows the bracket, so the comma comes before the
        // second and later ones.
        if (out.size() > 1)
            out += u',';
        // The longest qint32, -2147483648, takes 11 characters, so the conversion cannot run out
        // of room. std::to_chars writes no terminator, which is why the length is taken from
        // `end`.
        char digits[12];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), dialog.id).ptr;
        out += QLatin1String("{\"userid\":\""); // digits need no escape
        out += QLatin1StringView(digits, end - digits);
        out += QLatin1String("\",\"lastmsgtime\":");
        // This call adds the quotes around the value itself, so the literal before it stops at the
        // colon. Id 7 with time 10:00:05 gives {"userid":"7","lastmsgtime":"10:00:05"}.
        appendJsonString(out, dialog.msgtime.str());
        out += u'}';
    }
    out += u']';
    return out;
}

} // namespace velmora
