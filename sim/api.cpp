/*
 * Answers the simulated chat service's HTTP requests as JSON or pictures, out of an in-memory
 * world and a table of sessions keyed by cookie. A client first fetches a token, which creates a
 * session, then logs in with that session's cookie and token; until then its other posts are
 * refused. Once signed in, posts are told apart by endpoint name and read or change the shared
 * world directly, so one operator's action shows up in what another operator's next update
 * reports. The update request is the main read path: it sends operators and visitors whole, but
 * can limit messages to those newer than the times the client names.
 */
#include "sim/api.h"

#include "sim/bubble_images.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace chatsim {

namespace {

// The closing slash belongs to the prefix, so cutting these 10 characters off "/api-chat/login"
// leaves the bare endpoint name "login".
const QString apiPrefix = QStringLiteral("/api-chat/");

// The buffer starts uninitialized and is filled in whole 32-bit words, so `bytes` must be a
// multiple of 4. A call with 16 fills 4 words and returns 32 hex digits.
QString randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

HttpAnswer ok() {
    return jsonAnswer(QJsonObject{{QStringLiteral("result"), QStringLiteral("ok")}});
}

// The status goes out twice, as the HTTP status and as "code" in the body. The refusals for a
// wrong password or a refused account in login() don't come through here: they leave the HTTP
// status at jsonAnswer's default and carry the code in the body alone.
HttpAnswer refused(int status, const QString &message) {
    return jsonAnswer(QJsonObject{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}},
                      status);
}

// Text that is not a number gives 0, so the caller's lookup then runs with id 0 instead of failing
// here.
int userId(const RecordedRequest &request) {
    return request.field(QStringLiteral("userid")).trimmed().toInt();
}

// The keys a visitor brings into "users", "dialogs" and "requestdialogs".
void putVisitor(QJsonObject &object, const Visitor &v) {
    // The id is left to the callers, because its JSON type differs between the lists.
    object.insert(QStringLiteral("name"), v.name);
    object.insert(QStringLiteral("phone"), v.phone);
    object.insert(QStringLiteral("email"), v.email);
    object.insert(QStringLiteral("comment"), v.comment);
    object.insert(QStringLiteral("ip"), v.ip);
    object.insert(QStringLiteral("refferer"), v.refferer);
    object.insert(QStringLiteral("urlsite"), v.urlsite);
    object.insert(QStringLiteral("watch"), v.watch);
    object.insert(QStringLiteral("onsitetime"), v.onsitetime);
    object.insert(QStringLiteral("pageviews"), v.pageviews);
    object.insert(QStringLiteral("visits"), v.visits);
}

// Looks at the whole conversation, so the result doesn't depend on the order of the messages. A
// conversation without messages gives an empty string.
QString newestTime(const Conversation &c) {
    QString newest;
    for (const Message &m : c.messages)
        newest = qMax(newest, m.dtime); // "yyyy-MM-dd hh:mm:ss" orders as text
    return newest;
}

// userid -> lastmsgtime from the update request's `usersmsgtime`; ids may come as text or numbers.
QHash<int, QString> lastTimes(const QString &usersmsgtime) {
    // Text that is not a JSON array gives an empty hash, and update() then sends messages without
    // a lower time bound. If a userid comes twice, the later element wins.
    QHash<int, QString> times;
    const QJsonArray items = QJsonDocument::fromJson(usersmsgtime.toUtf8()).array();
    for (const QJsonValue &item : items) {
        const QJsonValue id = item[QStringLiteral("userid")];
        // QJsonValue::toInt() returns 0 for a text value, so an id sent as "7" has to be converted
        // through QString.
        const int userid = id.isDouble() ? id.toInt() : id.toString().toInt();
        times.insert(userid, item[QStringLiteral("lastmsgtime")].toString());
    }
    return times;
}

// One "dialogs"/"requestdialogs" element: the visitor's keys, messages newer than `since`.
QJsonObject dialogElement(const Conversation &c, const Visitor &v, const std::optional<QString> &since,
                          bool withToop) {
    QJsonObject object;
    QJsonArray msgs;
    for (const Message &m : c.messages) {
        if (!withToop && m.toop != QLatin1String("1"))
            continue; // an open conversation reports only what the visitor wrote
        // The bound is exclusive: with `since` at 10:00:05, a message of 10:00:05 is left out and
        // one of 10:00:06 is sent. Without a bound no message is dropped for its age.
        if (since && m.dtime <= *since)
            continue;
        QJsonObject msg{{QStringLiteral("dtime"), m.dtime}, {QStringLiteral("msg"), m.msg}};
        // Only a list that can hold both sides' messages needs the direction; without `withToop`,
        // the messages that got this far all have "1".
        if (withToop)
            msg.insert(QStringLiteral("toop"), m.toop);
        msgs.append(msg);
    }
    putVisitor(object, v);
    // The count is text, and no messages give an empty string, not "0".
    object.insert(QStringLiteral("newmsgcnt"), msgs.isEmpty() ? QString() : QString::number(msgs.size()));
    // Taken over the whole conversation, including messages filtered out above. If the visitor
    // wrote at 10:00:00 and the operator at 10:00:05, an open conversation reports 10:00:05 here,
    // though "msgs" can hold only the visitor's message.
    object.insert(QStringLiteral("lastmsgtime"), newestTime(c));
    object.insert(QStringLiteral("msgs"), msgs);
    return object;
}

} // namespace

HttpAnswer jsonAnswer(const QJsonObject &object, int status) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return answer;
}

// The colour comes from the path's hash, so within a run the same path gives the same picture
// without any stored image. The lower 12 of the 32 rows are drawn darker.
QByteArray avatarJpeg(const QString &path) {
    const uint seed = qHash(path);
    QImage image(32, 32, QImage::Format_RGB32);
    // The remainder keeps the hue within the 0 to 359 that fromHsv accepts; a hash of 725 gives
    // hue 5.
    const QColor base = QColor::fromHsv(int(seed % 360), 120, 200);
    image.fill(base);
    for (int y = 20; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            image.setPixelColor(x, y, base.darker(140));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

HttpAnswer Api::handle(const RecordedRequest &request) {
    if (!request.path.startsWith(apiPrefix)) {
        // Pictures are served before any session check. This test is also the first one, so a GET
        // for a .jpg outside the API prefix gets a generated avatar whatever its name, never a
        // 404.
        if (request.method == QLatin1String("GET") && request.path.endsWith(QLatin1String(".jpg"))) {
            HttpAnswer answer;
            answer.contentType = "image/jpeg";
            answer.body = avatarJpeg(request.path);
            return answer;
        }
        // The product web host's pictures of the transcript's speech bubbles.
        if (request.method == QLatin1String("GET") && request.path.startsWith(QLatin1String("/img/")) &&
            request.path.endsWith(QLatin1String(".png"))) {
            // Drops the 5 characters of "/img/" and the 4 of ".png", so "/img/a.png" asks for "a".
            // An empty result falls through to the 404 below.
            const QByteArray png = bubbleImagePng(request.path.mid(5).chopped(4));
            if (!png.isEmpty()) {
                HttpAnswer answer;
                answer.contentType = "image/png";
                answer.body = png;
                return answer;
            }
        }
        return refused(404, QStringLiteral("Not found"));
    }
    const QString endpoint = request.path.mid(apiPrefix.size());
    // Handled ahead of the POST and session checks, since it is a GET and is what creates the
    // session.
    if (endpoint == QLatin1String("get-csrf-token"))
        return request.method == QLatin1String("GET") ? token() : refused(405, QStringLiteral("GET only"));
    if (request.method != QLatin1String("POST"))
        return refused(405, QStringLiteral("POST only"));
    // Must come before the session check below, which would refuse it: the session still has
    // operator id 0 at this point.
    if (endpoint == QLatin1String("login"))
        return login(request);

    // Every other post needs a signed-in session and, when the field is sent, its CSRF token.
    const QString sessionId = request.cookie("MibewSessionID");
    // A cookie from the token request is not enough, because its session keeps operator id 0 until
    // login() succeeds.
    const auto it = sessions_.constFind(sessionId);
    if (sessionId.isEmpty() || it == sessions_.constEnd() || it->operatorId == 0)
        return refused(403, QStringLiteral("Сессия недействительна"));
    if (request.hasField(QStringLiteral("csrf_token")) &&
        request.field(QStringLiteral("csrf_token")) != it->csrf)
        return refused(403, QStringLiteral("Неверный CSRF-токен"));
    return signedIn(endpoint, request, sessionId);
}

HttpAnswer Api::token() {
    // Each call makes a new session, whatever cookie the request carried; earlier ones stay until
    // their logout.
    const QString sessionId = randomHex(16);
    const QString csrf = randomHex(16);
    // The empty login and operator id 0 mark a session that is not signed in yet.
    sessions_.insert(sessionId, Session{csrf, {}, 0});
    HttpAnswer answer = jsonAnswer(QJsonObject{{QStringLiteral("csrf_token"), csrf}});
    answer.headers.append({"Set-Cookie", "MibewSessionID=" + sessionId.toLatin1() + "; path=/"});
    return answer;
}

HttpAnswer Api::login(const RecordedRequest &request) {
    // The login continues the session of the token request: its cookie and its token.
    const auto it = sessions_.find(request.cookie("MibewSessionID"));
    // The end() test has to come first, since `it` can't be dereferenced without a session. Unlike
    // the later posts, a login without the token field is refused too, because an empty value
    // doesn't equal the stored token.
    if (it == sessions_.end() || request.field(QStringLiteral("csrf_token")) != it->csrf)
        return refused(403, QStringLiteral("Сессия недействительна"));
    const Account *account = world_.account(request.field(QStringLiteral("login")));
    // An unknown login and a wrong password get the same answer. The session is left as it was, so
    // the client can try again with the same cookie and token.
    if (!account || account->password != request.field(QStringLiteral("password")))
        return jsonAnswer(
            QJsonObject{{QStringLiteral("code"), 401},
                        {QStringLiteral("message"), QStringLiteral("Неверный логин или пароль")}});
    // Reached only with the right password, and it returns before the session is given an
    // operator, so later posts on it are still refused.
    if (!account->refusalCode.isEmpty()) { // a refusal is a normal answer that the console shows
        return jsonAnswer(QJsonObject{{QStringLiteral("code"), account->refusalCode},
                                      {QStringLiteral("message"), account->refusalMessage}});
    }
    // The session counts as signed in from here on. This is done before the canned answer below is
    // considered, so the session is valid whatever body that answer holds.
    it->login = account->login;
    it->operatorId = account->operatorId;
    world_.setOperatorStatus(account->operatorId, QStringLiteral("В сети"));
    // The account's own answer replaces the built one and is sent as it stands, without being
    // parsed.
    if (account->loginAnswer) {
        HttpAnswer answer;
        answer.body = *account->loginAnswer;
        return answer;
    }
    // May be null when the world has no operator with this id; the answer then uses the login as
    // the name and an empty picture name.
    const Operator *op = world_.op(account->operatorId);
    QJsonArray sites;
    for (const Site &site : world_.sites) {
        // An empty site list on the account means all sites, the same rule as in servesSite().
        if (!account->siteIds.isEmpty() && !account->siteIds.contains(site.id))
            continue;
        QJsonArray departments;
        for (const QString &d : site.departments)
            departments.append(QJsonObject{{QStringLiteral("department"), d}});
        sites.append(QJsonObject{{QStringLiteral("id"), site.id},
                                 {QStringLiteral("site"), site.site},
                                 {QStringLiteral("departments"), departments}});
    }
    return jsonAnswer(QJsonObject{{QStringLiteral("id"), account->operatorId},
                                  {QStringLiteral("name"), op ? op->name : account->login},
                                  {QStringLiteral("jpgname"), op ? op->jpgname : QString()},
                                  {QStringLiteral("sites"), sites}});
}

HttpAnswer Api::signedIn(const QString &endpoint, const RecordedRequest &request, const QString &sessionId) {
    // A copy, not a reference into the hash: logout removes the entry and still needs its operator
    // id on the following line.
    const Session session = sessions_.value(sessionId);
    if (endpoint == QLatin1String("logout")) {
        sessions_.remove(sessionId);
        world_.setOperatorStatus(session.operatorId, QStringLiteral("Не в сети"));
        return ok();
    }
    if (endpoint == QLatin1String("keep-online")) {
        world_.setOperatorStatus(session.operatorId, QStringLiteral("В сети"));
        return ok();
    }
    if (endpoint == QLatin1String("keep-away")) {
        world_.setOperatorStatus(session.operatorId, QStringLiteral("Отошёл"));
        return ok();
    }
    if (endpoint == QLatin1String("operator/update"))
        return update(request, session);
    if (endpoint == QLatin1String("operator-typing")) {
        // The fields are recorded as the text that was sent, without conversion.
        world_.typingReports.append(TypingReport{session.operatorId, request.field(QStringLiteral("userid")),
                                                 request.field(QStringLiteral("optyping"))});
        return ok();
    }
    if (endpoint == QLatin1String("user/status"))
        return userStatus(request);
    if (endpoint == QLatin1String("user/open"))
        return userOpen(request, session);
    if (endpoint == QLatin1String("operator/message")) {
        const int id = userId(request);
        // A message to a visitor without a conversation opens one for the sender first, so that
        // there is something to write into. openDialog is not called when a conversation exists.
        if (!world_.conversation(id))
            world_.openDialog(id, session.operatorId);
        world_.operatorWrites(id, request.field(QStringLiteral("msg")));
        return ok();
    }
    if (endpoint == QLatin1String("user/close")) {
        world_.closeDialog(userId(request));
        return ok();
    }
    if (endpoint == QLatin1String("ban")) {
        world_.bans.append(Ban{request.field(QStringLiteral("address")),
                               request.field(QStringLiteral("days")),
                               request.field(QStringLiteral("comment"))});
        return ok();
    }
    if (endpoint == QLatin1String("saveusercomment.php")) {
        Visitor *v = world_.visitor(userId(request));
        if (!v)
            return refused(404, QStringLiteral("Посетитель не найден"));
        v->name = request.field(QStringLiteral("name"));
        v->phone = request.field(QStringLiteral("phone"));
        v->email = request.field(QStringLiteral("email"));
        v->comment = request.field(QStringLiteral("comment"));
        return ok();
    }
    if (endpoint == QLatin1String("deletesite.php")) {
        world_.removeSite(request.field(QStringLiteral("siteid")).trimmed());
        return ok();
    }
    if (endpoint == QLatin1String("user/redirect")) {
        const int opid = request.field(QStringLiteral("opid")).trimmed().toInt();
        Conversation *c = world_.conversation(userId(request));
        // Both the conversation and the target operator are checked before anything changes, so a
        // failed redirect leaves the conversation untouched. An `opid` that is not a number
        // becomes 0 and is looked up as such.
        if (!c || !world_.op(opid))
            return refused(404, QStringLiteral("Диалог не найден"));
        // Setting the state as well lets a waiting request be handed over directly: it leaves
        // "requestdialogs" and appears in the target operator's "dialogs" on their next update.
        c->state = DialogState::Open;
        c->operatorId = opid;
        return ok();
    }
    return refused(404, QStringLiteral("Not found"));
}

// Doubtful cases count as served: a visitor without a site, a login without an account, or an
// account without a site list. Only a non-empty list that lacks the site excludes it, as {"1",
// "2"} does for "3".
bool Api::servesSite(const Session &session, const QString &siteId) {
    const Account *account = world_.account(session.login);
    return siteId.isEmpty() || !account || account->siteIds.isEmpty() || account->siteIds.contains(siteId);
}

// Operators and visitors are sent in full each time, visitors limited to the account's sites; only
// the messages are cut down by the times in the request.
HttpAnswer Api::update(const RecordedRequest &request, const Session &session) {
    const QHash<int, QString> since = lastTimes(request.field(QStringLiteral("usersmsgtime")));

    QJsonArray ops;
    for (const Operator &o : world_.operators) {
        QJsonArray sitesdepts;
        for (const QString &domain : o.domains)
            sitesdepts.append(QJsonObject{{QStringLiteral("domain"), domain}});
        ops.append(QJsonObject{{QStringLiteral("id"), o.id},
                               {QStringLiteral("name"), o.name},
                               {QStringLiteral("jpgname"), o.jpgname},
                               {QStringLiteral("status"), o.status},
                               {QStringLiteral("sitesdepts"), sitesdepts}});
    }

    QJsonArray users;
    for (const Visitor &v : world_.visitors) {
        if (!servesSite(session, v.siteId))
            continue;
        const Conversation *c = world_.conversation(v.id);
        // A conversation that is still only requested has no serving operator to show, so the name
        // and picture below stay empty, as they do when the operator is unknown.
        const Operator *serving = c && c->state == DialogState::Open ? world_.op(c->operatorId) : nullptr;
        QJsonObject user{{QStringLiteral("id"), QString::number(v.id)}};
        putVisitor(user, v);
        user.insert(QStringLiteral("dialogscnt"), QString::number(v.dialogscnt));
        user.insert(QStringLiteral("opname"), serving ? serving->name : QString());
        user.insert(QStringLiteral("opjpg"), serving ? serving->jpgname : QString());
        user.insert(QStringLiteral("lastmsgtime"), c ? newestTime(*c) : QString());
        user.insert(QStringLiteral("lastvisittime"), v.lastvisittime);
        users.append(user);
    }

    QJsonArray dialogs, requestdialogs;
    for (const Conversation &c : world_.conversations) {
        const Visitor *v = world_.visitor(c.visitorId);
        if (!v)
            continue;
        // No entry for the visitor means no bound at all, so a client that has nothing yet
        // receives the messages from the beginning.
        const std::optional<QString> after =
            since.contains(c.visitorId) ? std::optional<QString>(since.value(c.visitorId)) : std::nullopt;
        // An open conversation goes only to the operator who holds it, while a request goes to
        // each operator whose account serves the site. Another operator's open conversation
        // therefore appears in neither list.
        if (c.state == DialogState::Open && c.operatorId == session.operatorId) {
            QJsonObject element = dialogElement(c, *v, after, false);
            element.insert(QStringLiteral("id"), v->id); // a number here, text elsewhere
            dialogs.append(element);
        } else if (c.state == DialogState::Requested && servesSite(session, v->siteId)) {
            QJsonObject element = dialogElement(c, *v, after, true);
            element.insert(QStringLiteral("id"), QString::number(v->id));
            requestdialogs.append(element);
        }
    }
    return jsonAnswer(QJsonObject{{QStringLiteral("ops"), ops},
                                  {QStringLiteral("users"), users},
                                  {QStringLiteral("dialogs"), dialogs},
                                  {QStringLiteral("requestdialogs"), requestdialogs}});
}

// An unknown visitor is not an error: the answer is then an empty "usertyping" array.
HttpAnswer Api::userStatus(const RecordedRequest &request) {
    QJsonArray typing;
    if (const Visitor *v = world_.visitor(userId(request))) {
        typing.append(QJsonObject{
            {QStringLiteral("watch"), v->watch},
            {QStringLiteral("onsitetime"), v->onsitetime},
            {QStringLiteral("pageviews"), v->pageviews},
            {QStringLiteral("usrtyping"), v->typing ? QStringLiteral("1") : QStringLiteral("0")}});
    }
    return jsonAnswer(QJsonObject{{QStringLiteral("usertyping"), typing}});
}

// Opens the dialog for the calling operator and returns its whole history from both sides, without
// the time and direction filters of update(). An unknown visitor gets an empty list and no dialog
// is opened.
HttpAnswer Api::userOpen(const RecordedRequest &request, const Session &session) {
    const int id = userId(request);
    QJsonArray messages;
    if (world_.visitor(id)) {
        const Conversation &c = world_.openDialog(id, session.operatorId);
        for (const Message &m : c.messages) {
            messages.append(QJsonObject{{QStringLiteral("msg"), m.msg},
                                        {QStringLiteral("dtime"), m.dtime},
                                        {QStringLiteral("toop"), m.toop}});
        }
    }
    return jsonAnswer(QJsonObject{{QStringLiteral("dialogs"), messages}});
}

} // namespace chatsim
