// The simulator driven over real TLS on loopback by QNetworkAccessManager, trusting only its CA.
#include "sim/chat_sim.h"

#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QtTest>

#include <memory>

using namespace chatsim;

namespace {

// One form part for post() and startPost(). With utf8 false the value goes through toLatin1(),
// which loses Cyrillic, so such text needs utf8 set to true.
struct Field {
    QString name;
    QString value;
    bool utf8 = false; // free text: charset utf-8, 8bit; otherwise text/plain, quoted-printable
};

// The tests send the session cookie line themselves, exactly as the console does.
class NoCookieJar : public QNetworkCookieJar {
public:
    // With an ordinary jar the manager would store the session cookie and send it by itself, and
    // the test without a cookie would still send one.
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Copy of a finished answer that outlives its QNetworkReply. A status of 0 means that no HTTP
// status arrived, as after a dropped connection or a time-out.
struct Reply {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray setCookie;
    // A body that is not a JSON object gives an empty object, so lookups on it return undefined
    // values and the caller's comparison fails.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Quoted-printable of Latin-1 bytes, every byte outside printable ASCII escaped.
QByteArray qp(const QString &value) {
    QByteArray out;
    for (const char c : value.toLatin1()) {
        // Where char is signed, é (0xE9) would be -23; the range check and the hex digits need
        // 233.
        const auto b = static_cast<unsigned char>(c);
        // The range starts at 33, so a space is escaped too, as =20. "é=1" becomes "=E9=3D1", and
        // a newline is padded from "A" to "=0A".
        if (b >= 33 && b <= 126 && b != '=')
            out.append(c);
        else
            out.append('=').append(QByteArray::number(b, 16).toUpper().rightJustified(2, '0'));
    }
    return out;
}

// QJsonObject returns its keys sorted, so expected lists are written in alphabetical order
// whatever order the server used.
QStringList keys(const QJsonValue &value) {
    return value.toObject().keys();
}

} // namespace

// Runs each test against a new simulator and network client, which init() creates and cleanup()
// destroys. The private helpers share sessionId and csrf: fetchToken() fills them, and startPost()
// sends them with later requests. Most tests therefore begin with signIn(). Only the private slots
// are run as tests, so the login() helper with arguments can stand beside the login() test.
class ChatSimTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ChatSim> sim;
    std::unique_ptr<QNetworkAccessManager> nam;
    QString sessionId;
    QString csrf;

    // Builds a request for the API host unless another host is given. Paths may be short: "logout"
    // is later found in the record as "/api-chat/logout". The simulator must be running, since its
    // CA file is read here.
    QNetworkRequest request(const QString &path, const QString &host = {}, int timeoutMs = 10000) {
        QNetworkRequest r(QUrl((host.isEmpty() ? sim->apiHost() : host) + ChatSim::normalisePath(path)));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // This replaces the list of authorities instead of adding to it, so the system's own roots
        // do not count for these requests.
        tls.setCaCertificates(QSslCertificate::fromPath(sim->caFile()));
        r.setSslConfiguration(tls);
        r.setTransferTimeout(timeoutMs);
        return r;
    }

    static Reply finish(QNetworkReply *reply) {
        // A reply may have finished while another one was awaited. Its signal is then gone, and
        // waiting for it would last the full 30 seconds.
        if (!reply->isFinished()) {
            QSignalSpy done(reply, &QNetworkReply::finished);
            // wait() runs the event loop. Its 30 seconds exceed the default transfer time-out of
            // 10, so a silent server normally ends the request first.
            done.wait(30000);
        }
        // Deletion happens only when control is back in the event loop, so the reply can still be
        // read in the next statement. The multipart body goes with it.
        reply->deleteLater();
        // An aborted reply is closed and must not be read; its missing status attribute converts
        // to 0.
        return Reply{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     reply->isOpen() ? reply->readAll() : QByteArray(), reply->rawHeader("Set-Cookie")};
    }

    // Replacing the manager also drops its kept-alive connections, so the next request needs a new
    // TLS handshake. The manager takes ownership of the jar.
    void newClient() {
        nam = std::make_unique<QNetworkAccessManager>();
        nam->setCookieJar(new NoCookieJar);
    }

    Reply get(const QString &path, const QString &host = {}) { return finish(nam->get(request(path, host))); }

    Reply post(const QString &path, const QList<Field> &fields, bool withCsrf = true, int timeoutMs = 10000) {
        return finish(startPost(path, fields, withCsrf, timeoutMs));
    }

    // Starts a multipart post without waiting, so a test can look at the simulator while the
    // answer is pending; post() adds the wait. With withCsrf false only the given fields go out,
    // as for a logout without any.
    QNetworkReply *startPost(const QString &path, const QList<Field> &fields, bool withCsrf = true,
                             int timeoutMs = 10000) {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QList<Field> all = fields;
        // The token goes in front of the caller's fields, and the order of recorded field names is
        // checked. Adding it to a copy leaves the caller's list as it was.
        if (withCsrf)
            all.prepend(Field{QStringLiteral("csrf_token"), csrf});
        for (const Field &f : all) {
            QHttpPart part;
            part.setRawHeader("Content-Disposition", "form-data; name=\"" + f.name.toUtf8() + '"');
            part.setRawHeader("Content-Type", f.utf8 ? "text/plain; charset=utf-8" : "text/plain");
            part.setRawHeader("Content-Transfer-Encoding", f.utf8 ? "8bit" : "quoted-printable");
            part.setBody(f.utf8 ? f.value.toUtf8() : qp(f.value));
            multi->append(part);
        }
        QNetworkRequest r = request(path, {}, timeoutMs);
        // With no session id the header is left out entirely instead of being sent with an empty
        // value.
        if (!sessionId.isEmpty())
            r.setRawHeader("Cookie", "MibewSessionID=" + sessionId.toLatin1() + "; ");
        QNetworkReply *reply = nam->post(r, multi);
        // The body is read while the request is being sent, so it has to live as long as the
        // reply; as its child it is deleted with it.
        multi->setParent(reply);
        return reply;
    }

    // Opens a session and stores its id and token for the following requests. A failed check here
    // leaves only this helper: the test is marked as failed, but the caller goes on.
    void fetchToken() {
        const Reply token = get(QStringLiteral("get-csrf-token"));
        QCOMPARE(token.status, 200);
        const QByteArray cookie = token.setCookie;
        QVERIFY2(cookie.startsWith("MibewSessionID=") && cookie.endsWith("; path=/"), cookie.constData());
        // "MibewSessionID=" has 15 characters. For "MibewSessionID=abc; path=/" the semicolon is
        // at 18, so mid(15, 3) gives "abc".
        sessionId = QString::fromLatin1(cookie.mid(15, cookie.indexOf(';') - 15));
        csrf = token.json().value(QStringLiteral("csrf_token")).toString();
        QVERIFY(!sessionId.isEmpty() && !csrf.isEmpty());
    }

    // Places the token itself, after the password, and so passes false for withCsrf; otherwise the
    // token would be sent twice.
    Reply login(const QString &user, const QString &password) {
        return post(QStringLiteral("login"),
                    {{QStringLiteral("login"), user},
                     {QStringLiteral("password"), password},
                     {QStringLiteral("csrf_token"), csrf}},
                    false);
    }

    // Leaves the client signed in as operator 3. The token has to be fetched first, because the
    // login sends it along with the session cookie.
    void signIn() {
        fetchToken();
        const Reply answer = login(QStringLiteral("op@test"), QStringLiteral("pw"));
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.json().contains(QStringLiteral("id")));
    }

private slots:
    void init() {
        sim = std::make_unique<ChatSim>();
        newClient();
        sessionId.clear();
        csrf.clear();
        World &w = sim->world();
        // A fixed clock lets tests compare exact times: messages start at 10:00:00, and
        // advance(60) moves the next one to 10:01:00.
        w.setNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
        w.addSite(QStringLiteral("12"), QStringLiteral("shop.example"), {QStringLiteral("Sales")});
        w.addSite(QStringLiteral("14"), QStringLiteral("other.example"));
        w.addOperator(3, QStringLiteral("Анна"), QStringLiteral("В сети"), QString(),
                      {QStringLiteral("shop.example")});
        w.addOperator(5, QStringLiteral("Борис"), QStringLiteral("Отошёл"),
                      QStringLiteral("/files/avatar/5.jpg"));
        // The account serves site 12 only. Site 14 and its visitor exist to show that answers
        // leave out what the operator does not serve.
        w.addAccount(QStringLiteral("op@test"), QStringLiteral("pw"), 3).siteIds = {QStringLiteral("12")};
        Account &refused = w.addAccount(QStringLiteral("blocked@test"), QStringLiteral("pw"), 5);
        // The password of this account is right; it is these two values that turn the login down,
        // and the answer returns them as set.
        refused.refusalCode = QStringLiteral("7");
        refused.refusalMessage = QStringLiteral("Учётная запись заблокирована");
        // One object is reused for three visitors, so fields not set again carry over: 43 stays on
        // site 12, and 44 keeps the name of 43.
        Visitor v;
        v.id = 42;
        v.name = QStringLiteral("Ирина");
        v.siteId = QStringLiteral("12");
        w.addVisitor(v);
        v.id = 43;
        v.name = QStringLiteral("Пётр");
        w.addVisitor(v);
        v.id = 44;
        v.siteId = QStringLiteral("14"); // on a site this operator does not serve
        w.addVisitor(v);
        QVERIFY(sim->start());
        QVERIFY(QFile::exists(sim->caFile()));
    }

    void cleanup() {
        // The path is copied first because the simulator is gone when its CA file is checked. The
        // client is destroyed before the server it is connected to.
        const QString ca = sim->caFile();
        nam.reset();
        sim.reset();
        QVERIFY(!QFile::exists(ca));
    }

    void login_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code"); // empty: signed in
        QTest::addColumn<QString>("message");
        QTest::newRow("known") << "op@test"
                               << "pw"
                               << ""
                               << "";
        QTest::newRow("wrong password") << "op@test"
                                        << "nope"
                                        << "401"
                                        << "Неверный логин или пароль";
        QTest::newRow("refused account") << "blocked@test"
                                         << "pw"
                                         << "7"
                                         << "Учётная запись заблокирована";
    }

    void login() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(QString, message);
        fetchToken();
        const Reply answer = login(user, password);
        // A refused login also has HTTP status 200; the code in the body is what marks it.
        QCOMPARE(answer.status, 200);
        const QJsonObject json = answer.json();
        if (!code.isEmpty()) {
            // Going through QVariant accepts the code as a JSON number or as a string.
            QCOMPARE(json.value(QStringLiteral("code")).toVariant().toString(), code);
            QCOMPARE(json.value(QStringLiteral("message")).toString(), message);
            // 0 means that no operator is signed in on this session.
            QCOMPARE(sim->signedInOperator(sessionId), 0);
            return;
        }
        // toInt() gives 0 for a JSON string, so the id has to arrive as a number.
        QCOMPARE(json.value(QStringLiteral("id")).toInt(), 3);
        QCOMPARE(json.value(QStringLiteral("name")).toString(), QStringLiteral("Анна"));
        QCOMPARE(json.value(QStringLiteral("jpgname")).toString(), QString());
        const QJsonArray sites = json.value(QStringLiteral("sites")).toArray();
        QCOMPARE(sites.size(), 1); // only the account's site
        // Comparing JSON values compares their types as well: the site id must be the string "12",
        // and the number 12 would fail.
        QCOMPARE(sites[0][QStringLiteral("id")], QJsonValue(QStringLiteral("12")));
        QCOMPARE(sites[0][QStringLiteral("site")].toString(), QStringLiteral("shop.example"));
        QCOMPARE(sites[0][QStringLiteral("departments")][0][QStringLiteral("department")].toString(),
                 QStringLiteral("Sales"));
        QCOMPARE(sim->signedInOperator(sessionId), 3);
    }

    void sessionIsChecked_data() {
        QTest::addColumn<QString>("cookie"); // "live", "none", "unknown"
        QTest::addColumn<bool>("goodCsrf");
        QTest::addColumn<int>("status");
        QTest::newRow("live session") << "live" << true << 200;
        QTest::newRow("no cookie") << "none" << true << 403;
        QTest::newRow("unknown cookie") << "unknown" << true << 403;
        QTest::newRow("wrong token") << "live" << false << 403;
    }

    void sessionIsChecked() {
        QFETCH(QString, cookie);
        QFETCH(bool, goodCsrf);
        QFETCH(int, status);
        // A valid session is made first and then one part of it is spoiled, so a 403 can come only
        // from that part.
        signIn();
        if (cookie == QLatin1String("none"))
            sessionId.clear();
        else if (cookie == QLatin1String("unknown"))
            sessionId = QStringLiteral("0123");
        if (!goodCsrf)
            csrf = QStringLiteral("forged");
        const Reply answer = post(QStringLiteral("keep-away"), {});
        QCOMPARE(answer.status, status);
        // The status shows whether the request took effect: keep-away changes it when accepted,
        // and a refused request must leave operator 3 as he was.
        QCOMPARE(sim->world().op(3)->status,
                 status == 200 ? QStringLiteral("Отошёл") : QStringLiteral("В сети"));
        if (status == 403)
            QCOMPARE(answer.json().value(QStringLiteral("code")).toInt(), 403);
    }

    void logoutEndsTheSessionWithTheCookieAlone() {
        signIn();
        QCOMPARE(post(QStringLiteral("logout"), {}, false).status, 200);
        const RecordedRequest logout = sim->requestsTo(QStringLiteral("/api-chat/logout")).value(0);
        QVERIFY(logout.parts.isEmpty());
        QCOMPARE(logout.header("cookie"), "MibewSessionID=" + sessionId.toLatin1() + "; ");
        // The client still sends the same cookie and token as before, so the 403 shows that the
        // server itself has ended the session.
        QCOMPARE(post(QStringLiteral("operator/update"), {{QStringLiteral("usersmsgtime"), "[]"}}).status,
                 403);
    }

    void updateAnswersFourSections() {
        World &w = sim->world();
        // Visitor 42 gets an open dialog with messages at 10:00, 10:01 and 10:02, the middle one
        // from the operator. Visitor 43 is left with an unanswered request, so the two end up in
        // different sections.
        w.requestDialog(42, QStringLiteral("Здравствуйте"));
        w.openDialog(42, 3);
        w.advance(60);
        w.operatorWrites(42, QStringLiteral("Добрый день"));
        w.advance(60);
        w.visitorWrites(42, QStringLiteral("<b>Есть</b> диван?")); // 10:02:00
        w.requestDialog(43, QStringLiteral("Помогите"));
        signIn();

        const Reply answer =
            post(QStringLiteral("operator/update"), {{QStringLiteral("usersmsgtime"), "[]"}});
        QCOMPARE(answer.status, 200);
        const QJsonObject json = answer.json();
        QCOMPARE(json.keys(), (QStringList{"dialogs", "ops", "requestdialogs", "users"}));

        const QJsonArray ops = json[QStringLiteral("ops")].toArray();
        QCOMPARE(ops.size(), 2);
        QCOMPARE(keys(ops[0]), (QStringList{"id", "jpgname", "name", "sitesdepts", "status"}));
        // Operator ids are JSON numbers, whereas the ids in the users section are strings.
        QVERIFY(ops[0][QStringLiteral("id")].isDouble());
        QCOMPARE(ops[0][QStringLiteral("sitesdepts")][0][QStringLiteral("domain")].toString(),
                 QStringLiteral("shop.example"));
        QCOMPARE(ops[1][QStringLiteral("status")].toString(), QStringLiteral("Отошёл"));

        const QJsonArray users = json[QStringLiteral("users")].toArray();
        QCOMPARE(users.size(), 2); // visitor 44 is on a site the operator does not serve
        QCOMPARE(keys(users[0]),
                 (QStringList{"comment", "dialogscnt", "email", "id", "ip", "lastmsgtime", "lastvisittime",
                              "name", "onsitetime", "opjpg", "opname", "pageviews", "phone", "refferer",
                              "urlsite", "visits", "watch"}));
        QCOMPARE(users[0][QStringLiteral("id")], QJsonValue(QStringLiteral("42")));
        QCOMPARE(users[0][QStringLiteral("opname")].toString(), QStringLiteral("Анна"));
        QCOMPARE(users[0][QStringLiteral("dialogscnt")].toString(), QStringLiteral("1"));
        // Two steps of 60 seconds after 10:00:00 give 10:02:00 for the last message, while the
        // last visit keeps its starting time.
        QCOMPARE(users[0][QStringLiteral("lastmsgtime")].toString(), QStringLiteral("2024-03-05 10:02:00"));
        QCOMPARE(users[0][QStringLiteral("lastvisittime")].toString(), QStringLiteral("2024-03-05 10:00:00"));
        // No operator has opened the dialog with 43 yet, so the name is empty.
        QCOMPARE(users[1][QStringLiteral("opname")].toString(), QString());

        const QJsonArray dialogs = json[QStringLiteral("dialogs")].toArray();
        QCOMPARE(dialogs.size(), 1);
        const QStringList dialogKeys{"comment", "email",    "id",        "ip",         "lastmsgtime",
                                     "msgs",    "name",     "newmsgcnt", "onsitetime", "pageviews",
                                     "phone",   "refferer", "urlsite",   "visits",     "watch"};
        QCOMPARE(keys(dialogs[0]), dialogKeys);
        // In an open dialog the id is a number, but for the same visitor among the users, and for
        // a waiting request, it is a string.
        QCOMPARE(dialogs[0][QStringLiteral("id")], QJsonValue(42));
        QCOMPARE(dialogs[0][QStringLiteral("lastmsgtime")].toString(), QStringLiteral("2024-03-05 10:02:00"));
        const QJsonArray msgs = dialogs[0][QStringLiteral("msgs")].toArray();
        QCOMPARE(msgs.size(), 2); // the visitor's two messages, not the operator's
        QCOMPARE(keys(msgs[1]), (QStringList{"dtime", "msg"}));
        // Markup comes back exactly as the visitor wrote it, without escaping.
        QCOMPARE(msgs[1][QStringLiteral("msg")].toString(), QStringLiteral("<b>Есть</b> диван?"));
        QCOMPARE(dialogs[0][QStringLiteral("newmsgcnt")].toString(), QStringLiteral("2"));

        const QJsonArray requests = json[QStringLiteral("requestdialogs")].toArray();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0][QStringLiteral("id")], QJsonValue(QStringLiteral("43")));
        QCOMPARE(keys(requests[0]), dialogKeys);
        // Messages of a waiting request also carry toop: "1" for a visitor's message, as opposed
        // to "0" for an operator's.
        QCOMPARE(keys(requests[0][QStringLiteral("msgs")][0]), (QStringList{"dtime", "msg", "toop"}));
        QCOMPARE(requests[0][QStringLiteral("msgs")][0][QStringLiteral("toop")].toString(),
                 QStringLiteral("1"));
    }

    void updateReportsOnlyNewerMessages_data() {
        QTest::addColumn<QString>("usersmsgtime");
        QTest::addColumn<QStringList>("msgs");
        QTest::addColumn<QString>("newmsgcnt");
        // The field holds JSON text listing, for each user, the time of the last message the
        // client already has. An empty list asks for everything.
        QTest::newRow("none sent") << "[]" << QStringList{"a", "b"} << "2";
        QTest::newRow("other user") << R"([{"userid":"7","lastmsgtime":"2024-03-05 10:01:00"}])"
                                    << QStringList{"a", "b"} << "2";
        // Only later messages count, not those of the same second: "a" is from 10:00:00 and drops
        // out, "b" from 10:01:00 stays.
        QTest::newRow("after first") << R"([{"userid":"42","lastmsgtime":"2024-03-05 10:00:00"}])"
                                     << QStringList{"b"} << "1";
        QTest::newRow("numeric id") << R"([{"userid":42,"lastmsgtime":"2024-03-05 10:00:00"}])"
                                    << QStringList{"b"} << "1";
        // With nothing new the count is an empty string and not "0".
        QTest::newRow("up to date") << R"([{"userid":"42","lastmsgtime":"2024-03-05 10:01:00"}])"
                                    << QStringList{} << "";
    }

    void updateReportsOnlyNewerMessages() {
        QFETCH(QString, usersmsgtime);
        QFETCH(QStringList, msgs);
        QFETCH(QString, newmsgcnt);
        World &w = sim->world();
        w.requestDialog(42, QStringLiteral("a"));
        w.openDialog(42, 3);
        w.advance(60);
        w.visitorWrites(42, QStringLiteral("b"));
        signIn();
        const QJsonObject dialog =
            post(QStringLiteral("operator/update"), {{QStringLiteral("usersmsgtime"), usersmsgtime}})
                .json()[QStringLiteral("dialogs")][0]
                .toObject();
        QStringList texts;
        for (const QJsonValue &m : dialog[QStringLiteral("msgs")].toArray())
            texts.append(m[QStringLiteral("msg")].toString());
        QCOMPARE(texts, msgs);
        QCOMPARE(dialog[QStringLiteral("newmsgcnt")].toString(), newmsgcnt);
        // The time of the last message is the same in every row, even when no message is returned.
        QCOMPARE(dialog[QStringLiteral("lastmsgtime")].toString(), QStringLiteral("2024-03-05 10:01:00"));
    }

    // Takes one dialog through its life: request, opening, operator's answer, redirect and close.
    // The steps build on each other, so their order matters.
    void openingStatusAndMessages() {
        World &w = sim->world();
        w.requestDialog(43, QStringLiteral("Помогите"));
        w.setVisitorTyping(43, true);
        signIn();
        const QJsonArray opened = post(QStringLiteral("user/open"), {{QStringLiteral("userid"), "43"}})
                                      .json()[QStringLiteral("dialogs")]
                                      .toArray();
        // Here "dialogs" holds the messages of the opened dialog, one entry for the single request
        // text, and not a list of dialogs.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(keys(opened[0]), (QStringList{"dtime", "msg", "toop"}));
        QCOMPARE(w.conversation(43)->state, DialogState::Open);

        QCOMPARE(
            post(QStringLiteral("operator/message"),
                 {{QStringLiteral("userid"), "43"}, {QStringLiteral("msg"), QStringLiteral("Слушаю"), true}})
                .status,
            200);
        QCOMPARE(w.conversation(43)->messages.last().msg, QStringLiteral("Слушаю"));
        QCOMPARE(w.conversation(43)->messages.last().toop, QStringLiteral("0"));

        const QJsonObject update =
            post(QStringLiteral("operator/update"), {{QStringLiteral("usersmsgtime"), "[]"}}).json();
        // Opening moves the dialog from the waiting requests to the open ones; it must not appear
        // in both.
        QCOMPARE(update[QStringLiteral("requestdialogs")].toArray().size(), 0);
        QCOMPARE(update[QStringLiteral("dialogs")][0][QStringLiteral("id")].toInt(), 43);

        const QJsonArray typing = post(QStringLiteral("user/status"), {{QStringLiteral("userid"), "43"}})
                                      .json()[QStringLiteral("usertyping")]
                                      .toArray();
        QCOMPARE(keys(typing[0]), (QStringList{"onsitetime", "pageviews", "usrtyping", "watch"}));
        QCOMPARE(typing[0][QStringLiteral("usrtyping")].toString(), QStringLiteral("1"));

        QCOMPARE(post(QStringLiteral("user/redirect"),
                      {{QStringLiteral("userid"), "43"}, {QStringLiteral("opid"), "5"}})
                     .status,
                 200);
        QCOMPARE(w.conversation(43)->operatorId, 5);
        QCOMPARE(post(QStringLiteral("user/close"), {{QStringLiteral("userid"), "43"}}).status, 200);
        // Closing removes the conversation altogether, so the lookup returns null and not a closed
        // state.
        QCOMPARE(w.conversation(43), nullptr);
    }

    void partsAreRecordedAndDecoded() {
        signIn();
        // The spy is created after the sign-in, so it counts only the one request that follows.
        QSignalSpy seen(sim.get(), &ChatSim::requestReceived);
        const Reply answer = post(QStringLiteral("saveusercomment.php"),
                                  {{QStringLiteral("userid"), "42"},
                                   {QStringLiteral("name"), QStringLiteral("Ирина Петровна"), true},
                                   {QStringLiteral("phone"), QStringLiteral("+7 900"), true},
                                   {QStringLiteral("email"), QStringLiteral("café=1@x"), false},
                                   {QStringLiteral("comment"), QStringLiteral("постоянный клиент"), true}});
        QCOMPARE(answer.status, 200);
        QCOMPARE(seen.size(), 1);
        const RecordedRequest r = sim->requestsTo(QStringLiteral("saveusercomment.php")).value(0);
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(r.fieldNames(), (QStringList{"csrf_token", "userid", "name", "phone", "email", "comment"}));
        // The token is part 0, which puts userid at 1, name at 2, phone at 3 and email at 4.
        const RecordedPart plain = r.parts[4];
        QCOMPARE(plain.contentType, QStringLiteral("text/plain"));
        QCOMPARE(plain.transferEncoding, QStringLiteral("quoted-printable"));
        // The raw body keeps the encoding as sent: é is the Latin-1 byte E9 and the equals sign is
        // 3D. The decoded value is checked separately.
        QCOMPARE(plain.rawBody, QByteArray("caf=E9=3D1@x"));
        QCOMPARE(plain.value, QStringLiteral("café=1@x"));
        const RecordedPart free = r.parts[2];
        QCOMPARE(free.contentType, QStringLiteral("text/plain; charset=utf-8"));
        QCOMPARE(free.transferEncoding, QStringLiteral("8bit"));
        QCOMPARE(free.rawBody, QStringLiteral("Ирина Петровна").toUtf8());
        QCOMPARE(r.field(QStringLiteral("name")), QStringLiteral("Ирина Петровна"));
        const Visitor *v = sim->world().visitor(42);
        QCOMPARE(v->name, QStringLiteral("Ирина Петровна"));
        QCOMPARE(v->email, QStringLiteral("café=1@x"));
        QCOMPARE(v->comment, QStringLiteral("постоянный клиент"));
    }

    void quotedPrintableDecoding_data() {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("decoded");
        // An equals sign at the end of a line only marks a break made for transport, so it
        // vanishes together with the line end.
        QTest::newRow("soft break") << QByteArray("ab=\r\ncd") << QByteArray("abcd");
        // Hex digits are accepted in lower case too: =3D gives the equals sign and =e9 the single
        // byte E9.
        QTest::newRow("escapes") << QByteArray("=3D=e9") << QByteArray("=\xe9");
        // "zz" is not a pair of hex digits, so the text stays unchanged and nothing is dropped.
        QTest::newRow("stray equals") << QByteArray("a=zz") << QByteArray("a=zz");
    }

    void quotedPrintableDecoding() {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, decoded);
        QCOMPARE(decodeQuotedPrintable(encoded), decoded);
    }

    void faults_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<int>("status");
        QTest::newRow("500") << Fault::Status500 << QNetworkReply::InternalServerError << 500;
        QTest::newRow("drop") << Fault::Drop << QNetworkReply::RemoteHostClosedError << 0;
        // An empty or malformed body is no network error: status and error look like success, and
        // only the body shows the fault.
        QTest::newRow("empty") << Fault::EmptyBody << QNetworkReply::NoError << 200;
        QTest::newRow("malformed") << Fault::MalformedJson << QNetworkReply::NoError << 200;
        QTest::newRow("delay past the time-out")
            << Fault::Delay << QNetworkReply::OperationCanceledError << 0;
    }

    void faults() {
        QFETCH(Fault, fault);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(int, status);
        signIn();
        // Set for every row but needed only by the delay: 60 seconds against the time-out of 500
        // ms, so the client gives up first.
        sim->setDelayMs(60000);
        // Until cleared: a client may resend once after a connection it reused was dropped.
        sim->setFault(QStringLiteral("/api-chat/operator/update"), fault);
        const QList<Field> fields{{QStringLiteral("usersmsgtime"), "[]"}};
        const Reply faulted = post(QStringLiteral("operator/update"), fields, true, 500);
        QCOMPARE(faulted.error, error);
        QCOMPARE(faulted.status, status);
        if (fault == Fault::Status500)
            QVERIFY(faulted.body.contains("<html>"));
        if (fault == Fault::EmptyBody)
            QVERIFY(faulted.body.isEmpty());
        if (fault == Fault::MalformedJson) {
            QJsonParseError parseError;
            QJsonDocument::fromJson(faulted.body, &parseError);
            QVERIFY(!faulted.body.isEmpty());
            QVERIFY(parseError.error != QJsonParseError::NoError);
        }
        // The fault was set without a count and would hit the next request as well. That request
        // then shows that the session outlived the fault.
        sim->clearFaults();
        const Reply next = post(QStringLiteral("operator/update"), fields);
        QCOMPARE(next.status, 200);
        QVERIFY(next.json().contains(QStringLiteral("ops")));
    }

    void delayedAnswerArrives() {
        signIn();
        // 200 ms lies well within the default time-out of 10 seconds, so the answer comes late but
        // whole.
        sim->setDelayMs(200);
        sim->setFault(QStringLiteral("keep-away"), Fault::Delay);
        QCOMPARE(post(QStringLiteral("keep-away"), {}).status, 200);
    }

    void heldAnswersWaitForRelease() {
        signIn();
        sim->setFault(QStringLiteral("keep-away"), Fault::Hold, 1);
        sim->setFault(QStringLiteral("keep-online"), Fault::Hold, 1);
        // Each request reaches the world when it comes; only its answer waits.
        QNetworkReply *away = startPost(QStringLiteral("keep-away"), {});
        // The first request must have been handled before the second is started; otherwise the two
        // status changes could happen in the other order.
        QTRY_COMPARE(sim->heldCount(), 1);
        QCOMPARE(sim->world().op(3)->status, QStringLiteral("Отошёл"));
        QNetworkReply *online = startPost(QStringLiteral("keep-online"), {});
        QTRY_COMPARE(sim->heldCount(), 2);
        QCOMPARE(sim->world().op(3)->status, QStringLiteral("В сети"));
        QVERIFY(!away->isFinished() && !online->isFinished());

        sim->releaseHeld();
        QCOMPARE(sim->heldCount(), 0);
        // While the first reply is awaited the second may finish too, which finish() allows for.
        for (QNetworkReply *reply : {away, online}) {
            const Reply answer = finish(reply);
            QCOMPARE(answer.status, 200);
            QCOMPARE(answer.json().value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
        }
        QCOMPARE(post(QStringLiteral("keep-away"), {}).status, 200); // each hold was used up
    }

    void faultCountsDown() {
        signIn();
        // The last argument is the number of requests the fault takes, so the third one gets the
        // normal answer.
        sim->setFault(QStringLiteral("keep-online"), Fault::Status500, 2);
        QCOMPARE(post(QStringLiteral("keep-online"), {}).status, 500);
        QCOMPARE(post(QStringLiteral("keep-online"), {}).status, 500);
        QCOMPARE(post(QStringLiteral("keep-online"), {}).status, 200);
    }

    void answerOverride() {
        signIn();
        // Status 200 and a count of one: the first answer is this text byte for byte, the second
        // is built from the world again.
        sim->setAnswerOverride(QStringLiteral("operator/update"), "{\"ops\":null}", 200, 1);
        QCOMPARE(post(QStringLiteral("operator/update"), {}).body, QByteArray("{\"ops\":null}"));
        QVERIFY(post(QStringLiteral("operator/update"), {}).json().contains(QStringLiteral("users")));
    }

    void avatarOnConsoleHost() {
        const Reply avatar = get(QStringLiteral("/files/avatar/3.jpg"), sim->consoleHost());
        QCOMPARE(avatar.status, 200);
        QImage image;
        QVERIFY(image.loadFromData(avatar.body, "JPEG"));
        QCOMPARE(image.size(), QSize(32, 32));
        QCOMPARE(sim->requests().last().host, QStringLiteral("localhost"));
    }

    void untrustedCertificateIsRefused() {
        sim->setUntrustedCertificate(true);
        const Reply refused = get(QStringLiteral("get-csrf-token"));
        QCOMPARE(refused.error, QNetworkReply::SslHandshakeFailedError);
        // The client breaks off during the handshake, before any HTTP request is sent, so nothing
        // is recorded.
        QVERIFY(sim->requests().isEmpty());
        sim->setUntrustedCertificate(false);
        newClient(); // no connection kept from before
        QCOMPARE(get(QStringLiteral("get-csrf-token")).status, 200);
    }
};

// Only a QCoreApplication is created, so the test runs without a display; QImage does not need
// one.
QTEST_GUILESS_MAIN(ChatSimTest)
#include "chat_sim_test.moc"
