#include "sync/answer_parsers.h"

#include "document/transcript_markup.h"
#include "service/json_access.h"
#include "sync/local_time.h"

#include <charconv>
#include <iterator>

namespace velmora {

namespace {

// Appends `text` to `out` as a JSON string literal, quotes included.
void AppendJsonString(QString &out, QStringView text) {
    out += u'"';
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
QString Field(const QJsonObject &object, QLatin1StringView key) {
    const auto it = object.constFind(key);
    if (it != object.constEnd() && it->isString())
        return it->toString();
    return GetJsonString(object, QString(key));
}

qint32 GetJsonInt(const QJsonObject &object, const QString &key) {
    return ToInt32(GetJsonString(object, key));
}

// The messages of one conversation; `byToop` reads each message's author, otherwise every message is
// the visitor's.
TranscriptMessages ParseMessages(const QJsonObject &element, bool byToop) {
    TranscriptMessages messages;
    const QJsonArray msgs = GetJsonArray(element, QStringLiteral("msgs"));
    messages.reserve(msgs.size());
    for (const QJsonValue &value : msgs) {
        const QJsonObject msg = ElementObject(value);
        const QString time = LocalTimeText(Field(msg, QLatin1StringView("dtime")));
        const MessageKind kind =
            byToop ? kindFromToop(Field(msg, QLatin1StringView("toop"))) : MessageKind::Visitor;
        messages.append(receivedMessage(kind, time, Field(msg, QLatin1StringView("msg"))));
    }
    return messages;
}

// One "dialogs"/"requestdialogs" element after its id; short texts are cut on assignment.
void FillDialog(TUserDialog &dialog, const QJsonObject &element, bool byToop) {
    dialog.newmsgcnt = Field(element, QLatin1StringView("newmsgcnt"));
    dialog.name = Field(element, QLatin1StringView("name"));
    dialog.phone = Field(element, QLatin1StringView("phone"));
    dialog.email = Field(element, QLatin1StringView("email"));
    dialog.comment = Field(element, QLatin1StringView("comment"));
    dialog.ip = Field(element, QLatin1StringView("ip"));
    dialog.urlfrom = Field(element, QLatin1StringView("refferer"));
    dialog.urlto = Field(element, QLatin1StringView("urlsite"));
    dialog.view = Field(element, QLatin1StringView("watch"));
    dialog.onsitetime = Field(element, QLatin1StringView("onsitetime"));
    dialog.pageviews = Field(element, QLatin1StringView("pageviews"));
    dialog.visits = Field(element, QLatin1StringView("visits"));
    dialog.msgtime = Field(element, QLatin1StringView("lastmsgtime"));
    dialog.msgs = ParseMessages(element, byToop);
    // A parsed record carries no draft, transcript or visit time of its own.
    dialog.optypemsg.clear();
    dialog.messages.clear();
    dialog.visittime = QString();
}

QList<TUserDialog> ParseDialogSection(const QJsonObject &answer, const QString &section, bool byToop,
                                      const std::function<void(qint32)> &onIdRead) {
    QList<TUserDialog> dialogs;
    const QJsonArray elements = GetJsonArray(answer, section);
    for (const QJsonValue &value : elements) {
        const QJsonObject element = ElementObject(value);
        TUserDialog dialog;
        dialog.id = GetJsonInt(element, QStringLiteral("id"));
        if (onIdRead)
            onIdRead(dialog.id);
        FillDialog(dialog, element, byToop);
        dialogs.append(dialog);
    }
    return dialogs;
}

} // namespace

TOperator ParseOp(const QJsonValue &value) {
    const QJsonObject element = ElementObject(value);
    TOperator op;
    op.id = GetJsonInt(element, QStringLiteral("id"));
    op.name = Field(element, QLatin1StringView("name"));
    op.jpgname = Field(element, QLatin1StringView("jpgname"));
    op.status = Field(element, QLatin1StringView("status"));
    const QJsonArray sites = GetJsonArray(element, QStringLiteral("sitesdepts"));
    for (const QJsonValue &site : sites) {
        TSitesDepts sitesDepts;
        sitesDepts.domain = GetJsonString(ElementObject(site), QStringLiteral("domain"));
        op.sitesdepts.append(sitesDepts);
    }
    return op;
}

TOperators ParseOps(const QJsonObject &answer) {
    TOperators operators;
    const QJsonArray elements = GetJsonArray(answer, QStringLiteral("ops"));
    for (const QJsonValue &value : elements)
        operators.append(ParseOp(value));
    return operators;
}

TUserSB ParseUser(const QJsonValue &value) {
    const QJsonObject element = ElementObject(value);
    TUserSB user;
    user.id = GetJsonInt(element, QStringLiteral("id"));
    user.name = Field(element, QLatin1StringView("name"));
    user.phone = Field(element, QLatin1StringView("phone"));
    user.email = Field(element, QLatin1StringView("email"));
    user.comment = Field(element, QLatin1StringView("comment"));
    user.ip = Field(element, QLatin1StringView("ip"));
    user.urlfrom = Field(element, QLatin1StringView("refferer"));
    user.urlto = Field(element, QLatin1StringView("urlsite"));
    user.view = Field(element, QLatin1StringView("watch"));
    user.onsitetime = Field(element, QLatin1StringView("onsitetime"));
    user.pageviews = Field(element, QLatin1StringView("pageviews"));
    user.visits = Field(element, QLatin1StringView("visits"));
    user.dialogscnt = Field(element, QLatin1StringView("dialogscnt"));
    user.opname = Field(element, QLatin1StringView("opname"));
    user.opjpg = Field(element, QLatin1StringView("opjpg"));
    user.msgtime = Field(element, QLatin1StringView("lastmsgtime"));
    user.visittime = Field(element, QLatin1StringView("lastvisittime"));
    return user;
}

TUsersSB ParseUsers(const QJsonObject &answer) {
    TUsersSB users;
    const QJsonArray elements = GetJsonArray(answer, QStringLiteral("users"));
    users.reserve(elements.size());
    for (const QJsonValue &value : elements)
        users.append(ParseUser(value));
    return users;
}

TUserDialog ParseDialog(const QJsonValue &value) {
    const QJsonObject element = ElementObject(value);
    TUserDialog dialog;
    dialog.id = GetJsonInt(element, QStringLiteral("id"));
    FillDialog(dialog, element, false);
    return dialog;
}

QList<TUserDialog> ParseDialogs(const QJsonObject &answer) {
    return ParseDialogSection(answer, QStringLiteral("dialogs"), false, nullptr);
}

TUserDialog ParseRequestDialog(const QJsonValue &value) {
    const QJsonObject element = ElementObject(value);
    TUserDialog dialog;
    dialog.id = GetJsonInt(element, QStringLiteral("id"));
    FillDialog(dialog, element, true);
    return dialog;
}

QList<TUserDialog> ParseRequestDialogs(const QJsonObject &answer,
                                       const std::function<void(qint32)> &onIdRead) {
    return ParseDialogSection(answer, QStringLiteral("requestdialogs"), true, onIdRead);
}

TUserTyping ParseUserTyping(const QJsonObject &answer) {
    TUserTyping typing;
    const QJsonArray elements = GetJsonArray(answer, QStringLiteral("usertyping"));
    for (const QJsonValue &value : elements) {
        const QJsonObject element = ElementObject(value);
        typing.watch = GetJsonString(element, QStringLiteral("watch"));
        typing.onsitetime = GetJsonString(element, QStringLiteral("onsitetime"));
        typing.pageviews = GetJsonString(element, QStringLiteral("pageviews"));
        typing.usrtyping = GetJsonString(element, QStringLiteral("usrtyping"));
        typing.visits.clear();
    }
    return typing;
}

TStartOTUD ParseUserOpen(const QByteArray &answer) {
    TStartOTUD messages;
    try {
        const QJsonArray elements = GetJsonArray(ParseAnswerObject(answer), QStringLiteral("dialogs"));
        for (const QJsonValue &value : elements) {
            // The element is kept even when reading it fails part-way.
            messages.append(TStartOTUDItem{});
            const QJsonObject element = ElementObject(value);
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
    for (const TStartOTUDItem &m : opened)
        messages.append(receivedMessage(kindFromToop(m.toop), LocalTimeText(m.dtime), m.msg));
    return messages;
}

QString UsersMsgTime(const QList<TUserDialog> &dialogs) {
    // Built in one buffer: it is posted with every update.
    QString out;
    out.reserve(2 + dialogs.size() * 64);
    out += u'[';
    for (const TUserDialog &dialog : dialogs) {
        if (out.size() > 1)
            out += u',';
        char digits[12];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), dialog.id).ptr;
        out += QLatin1String("{\"userid\":\""); // digits need no escape
        out += QLatin1StringView(digits, end - digits);
        out += QLatin1String("\",\"lastmsgtime\":");
        AppendJsonString(out, dialog.msgtime.str());
        out += u'}';
    }
    out += u']';
    return out;
}

} // namespace velmora
