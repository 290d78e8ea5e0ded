/*
 * Feeds hand-built server answers to the section parsers and compares the returned records, or the
 * AnswerError thrown, with the expected ones. Small builders make complete elements, and a test
 * then spoils or replaces single fields, so that a failure points at the field concerned. The
 * section parsers are strict, one bad element failing its whole section, while parseUserOpen keeps
 * what it had read before the fault. Message times become local time during parsing, so the
 * expected blocks hold only in the zone that initTestCase sets before the other tests run. The
 * last test goes the other way and checks JSON text written from records.
 */
#include "document/transcript_markup.h"
#include "service/json_access.h"
#include "sync/answer_parsers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <ctime>

using namespace velmora;

namespace {

// Without a third argument the message has no "toop" key at all, which is what the tests of a
// missing key need. A null passed on purpose is not undefined, so it would still be inserted as
// null.
QJsonObject Message(const QString &dtime, const QString &msg,
                    const QJsonValue &toop = QJsonValue::Undefined) {
    QJsonObject m{{"dtime", dtime}, {"msg", msg}};
    if (!toop.isUndefined())
        m.insert("toop", toop);
    return m;
}

// A complete "dialogs"/"requestdialogs" element.
QJsonObject dialogElement(const QJsonValue &id, const QJsonArray &msgs = {}) {
    // The id goes in as a raw JSON value, so one builder serves numbers, digit strings and invalid
    // ids alike. The other fields all hold different texts, so two keys mixed up by the parser
    // show in dialogFields.
    return QJsonObject{{"id", id},
                       {"newmsgcnt", "3"},
                       {"name", "Иван"},
                       {"phone", "+7 900 000-00-00"},
                       {"email", "ivan@example.org"},
                       {"comment", "постоянный клиент"},
                       {"ip", "10.0.0.7"},
                       {"refferer", "https://search.example/?q=x"},
                       {"urlsite", "shop.example"},
                       {"watch", "https://shop.example/cart"},
                       {"onsitetime", "00:12:40"},
                       {"pageviews", "7"},
                       {"visits", "2"},
                       {"lastmsgtime", "2020-01-02 10:00:00"},
                       {"msgs", msgs}};
}

// Unlike a conversation, a visitor has no "msgs" or "newmsgcnt" but does have "dialogscnt",
// "opname", "opjpg" and "lastvisittime". The values are short because only their place in the
// record matters.
QJsonObject userElement(const QJsonValue &id) {
    return QJsonObject{{"id", id},           {"name", "Мария"},     {"phone", "1"},
                       {"email", "m@e.org"}, {"comment", "c"},      {"ip", "10.0.0.9"},
                       {"refferer", "r"},    {"urlsite", "s"},      {"watch", "w"},
                       {"onsitetime", "60"}, {"pageviews", "4"},    {"visits", "1"},
                       {"dialogscnt", "0"},  {"opname", "Анна"},    {"opjpg", "/a.jpg"},
                       {"lastmsgtime", "t"}, {"lastvisittime", "v"}};
}

QString blockText(const QString &cls, const QString &color, const QString &time, const QString &msg) {
    // The four texts go in through a single arg call, which replaces all markers in one pass, so a
    // "%1" inside a message would stay as text. Marker %3 is used twice: the time is both the
    // tooltip and the visible line above the message.
    return QStringLiteral("<div class=\"%1\" title=\"%3\"><font size=\"2\" color=\"#%2\" "
                          "face=\"Arial\">%3</font><br>%4</div>")
        .arg(cls, color, time, msg);
}

using Section = std::function<void(const QJsonObject &)>;

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in "_data" adds. The
// name and type in each QFETCH must therefore match an addColumn of that partner.
class AnswerParsersTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test function. With this zone 10:00 from the
    // server is expected as 16:00 in the message blocks.
    void initTestCase() {
        // Six hours east of UTC (POSIX sign).
        qputenv("TZ", "UTC-6");
        // The C library keeps the zone it has read, so it must be told to read the changed
        // variable again.
        tzset();
    }

    // The two elements differ on purpose: the first has a numeric id and filled fields, the second
    // an id given as a string, a null status and no sites.
    void ops() {
        const QJsonObject answer{
            {"ops",
             QJsonArray{QJsonObject{{"id", 42},
                                    {"name", "Анна"},
                                    {"jpgname", "/files/avatar/7.jpg"},
                                    {"status", "В сети"},
                                    {"sitesdepts", QJsonArray{QJsonObject{{"domain", QString(60, u'd')}},
                                                              QJsonObject{{"domain", "b.example"}}}}},
                        QJsonObject{{"id", "43"},
                                    {"name", "Олег"},
                                    {"jpgname", ""},
                                    {"status", QJsonValue::Null},
                                    {"sitesdepts", QJsonArray{}}}}}};
        const TOperators ops = ParseOps(answer);
        QCOMPARE(ops.size(), 2);
        QCOMPARE(ops[0].id, 42);
        QCOMPARE(ops[0].name, QStringLiteral("Анна"));
        QCOMPARE(ops[0].jpgname, QStringLiteral("/files/avatar/7.jpg"));
        QCOMPARE(ops[0].status, QStringLiteral("В сети"));
        QCOMPARE(ops[0].sitesdepts.size(), 2);
        // A domain keeps at most 50 characters: the 60 letters sent come back as the first 50.
        QCOMPARE(ops[0].sitesdepts[0].domain.str(), QString(50, u'd'));
        QCOMPARE(ops[0].sitesdepts[1].domain.str(), QStringLiteral("b.example"));
        // The site objects above have no departments key, and that is accepted as an empty list,
        // whereas a missing "domain" fails the section (see sectionErrors_data).
        QVERIFY(ops[0].sitesdepts[0].depts.isEmpty());
        QCOMPARE(ops[1].id, 43);
        // A null is read as empty text here. Leaving the "status" key out is an error instead.
        QCOMPARE(ops[1].status, QString());
        QVERIFY(ops[1].sitesdepts.isEmpty());
    }

    // Checks that a visitor's texts are kept whole where a conversation's are cut: 40 characters
    // of address against 35, and 300 of name against 255.
    void users() {
        const QString ip40 = QStringLiteral("2001:0db8:85a3:0000:0000:8a2e:0370:73344");
        QJsonObject user = userElement("17");
        user.insert("ip", ip40);
        user.insert("name", QString(300, u'n'));
        const TUsersSB users = ParseUsers(QJsonObject{{"users", QJsonArray{user}}});
        QCOMPARE(users.size(), 1);
        const TUserSB &u = users[0];
        QCOMPARE(u.id, 17);
        QCOMPARE(u.ip, ip40); // whole, unlike a conversation's
        QCOMPARE(u.name, QString(300, u'n'));
        // Gathered in one list so that a single comparison covers the remaining fields. The order
        // shows the renaming: "refferer" becomes urlfrom, "urlsite" becomes urlto and "watch"
        // becomes view.
        const QStringList got{u.phone,  u.email,      u.comment,   u.urlfrom,  u.urlto,
                              u.view,   u.onsitetime, u.pageviews, u.visits,   u.dialogscnt,
                              u.opname, u.opjpg,      u.msgtime,   u.visittime};
        QCOMPARE(got, QStringList({"1", "m@e.org", "c", "r", "s", "w", "60", "4", "1", "0", "Анна", "/a.jpg",
                                   "t", "v"}));
    }

    // Oversized values show which fields of a conversation have a fixed capacity and which do not.
    void dialogFields() {
        QJsonObject element = dialogElement(42);
        element.insert("ip", QStringLiteral("2001:0db8:85a3:0000:0000:8a2e:0370:73344"));
        element.insert("newmsgcnt", "123456");
        element.insert("name", QString(300, u'n'));
        element.insert("comment", QString(300, u'c'));
        const QList<TUserDialog> dialogs = ParseDialogs(QJsonObject{{"dialogs", QJsonArray{element}}});
        QCOMPARE(dialogs.size(), 1);
        const TUserDialog &d = dialogs[0];
        QCOMPARE(d.id, 42);
        // The 40 characters sent are cut after 35, which is just behind the last colon, so the
        // closing group "73344" is lost entirely.
        QCOMPARE(d.ip.str(), QStringLiteral("2001:0db8:85a3:0000:0000:8a2e:0370:"));
        // Five characters fit, so "123456" loses its last digit. The count is handled as text and
        // cut, not refused as too large.
        QCOMPARE(d.newmsgcnt.str(), QStringLiteral("12345"));
        QCOMPARE(d.name.str(), QString(255, u'n'));
        // The comment has no such limit: all 300 characters stay, next to a name cut at 255.
        QCOMPARE(d.comment, QString(300, u'c'));
        const QStringList got{d.phone,      d.email,     d.urlfrom, d.urlto,  d.view,
                              d.onsitetime, d.pageviews, d.visits,  d.msgtime};
        // The last value is still 10:00:00 although the test zone is six hours ahead: a
        // conversation's own time is stored as the server sent it, and only the times inside its
        // messages are converted.
        QCOMPARE(got, QStringList({"+7 900 000-00-00", "ivan@example.org", "https://search.example/?q=x",
                                   "shop.example", "https://shop.example/cart", "00:12:40", "7", "2",
                                   "2020-01-02 10:00:00"}));
        // A parsed record carries no draft, transcript or visit time.
        QCOMPARE(d.optypemsg, QString());
        QVERIFY(d.messages.isEmpty());
        QCOMPARE(d.visittime.str(), QString());
        QVERIFY(d.msgs.isEmpty());
    }

    // Each row gives one message list and the blocks expected from both parsers. They differ only
    // in the style: "dialogs" gives style9 whatever "toop" says, while "requestdialogs" picks
    // style9 for "1", style8 for "0" and style10 for 2.
    void messages_data() {
        QTest::addColumn<QJsonArray>("msgs");
        QTest::addColumn<QString>("inDialogs");
        QTest::addColumn<QString>("inRequestDialogs");
        const QString t = QStringLiteral("2020-01-02 16:00:00");
        // No messages give an empty text, not an empty block.
        QTest::newRow("empty") << QJsonArray{} << QString() << QString();
        QTest::newRow("visitor") << QJsonArray{Message("2020-01-02 10:00:00", "hi", "1")}
                                 << blockText("style9", "A0A0A0", t, "hi")
                                 << blockText("style9", "A0A0A0", t, "hi");
        QTest::newRow("operator") << QJsonArray{Message("2020-01-02 10:00:00", "ok", "0")}
                                  << blockText("style9", "A0A0A0", t, "ok")
                                  << blockText("style8", "F0F0F0", t, "ok");
        // Here "toop" is a number, while the rows above send it as a string; both forms are read.
        QTest::newRow("toop 2") << QJsonArray{Message("2020-01-02 10:00:00", "sys", 2)}
                                << blockText("style9", "A0A0A0", t, "sys")
                                << blockText("style10", "555555", t, "sys");
        // 18:00 plus six hours is exactly 00:00:00 on the next day, and such a time is shown as
        // the date alone, in the tooltip as well as in the visible line.
        QTest::newRow("midnight shows the date") << QJsonArray{Message("2020-01-02 18:00:00", "x", "1")}
                                                 << blockText("style9", "A0A0A0", "2020-01-03", "x")
                                                 << blockText("style9", "A0A0A0", "2020-01-03", "x");
        // The image element goes completely, its script attribute with it, while the bold element
        // and its text pass unchanged.
        QTest::newRow("markup sanitised, bold stays")
            << QJsonArray{Message("2020-01-02 10:00:00", "<b>да</b><img src=x onerror=alert(1)>", "1")}
            << blockText("style9", "A0A0A0", t, "<b>да</b>") << blockText("style9", "A0A0A0", t, "<b>да</b>");
        // A time no reader takes is shown as it came; the section still reads.
        QTest::newRow("odd time") << QJsonArray{Message("02.01.2020 10:00", "x", "1")}
                                  << blockText("style9", "A0A0A0", "02.01.2020 10:00", "x")
                                  << blockText("style9", "A0A0A0", "02.01.2020 10:00", "x");
        // One-digit month, day and minute and absent seconds are filled up, so "2020-1-2 10:0"
        // gives the same 16:00:00 as the full form.
        QTest::newRow("short time fields")
            << QJsonArray{Message("2020-1-2 10:0", "x", "1")} << blockText("style9", "A0A0A0", t, "x")
            << blockText("style9", "A0A0A0", t, "x");
        // Blocks follow each other in the order of the array with nothing between them. The second
        // message also shows that the style is chosen for each message, not for the whole
        // conversation.
        QTest::newRow("in order") << QJsonArray{Message("2020-01-02 10:00:00", "a", "1"),
                                                Message("2020-01-02 10:00:05", "b", "0")}
                                  << blockText("style9", "A0A0A0", t, "a") +
                                         blockText("style9", "A0A0A0", "2020-01-02 16:00:05", "b")
                                  << blockText("style9", "A0A0A0", t, "a") +
                                         blockText("style8", "F0F0F0", "2020-01-02 16:00:05", "b");
    }
    // The same element goes through both parsers under its two section names. Using value(0) means
    // that an empty result yields a default record, so the comparison fails instead of reading
    // past the end of the list.
    void messages() {
        QFETCH(QJsonArray, msgs);
        QFETCH(QString, inDialogs);
        QFETCH(QString, inRequestDialogs);
        const QJsonArray elements{dialogElement(1, msgs)};
        // The blocks the transcript makes of the messages, byte for byte.
        QCOMPARE(messageBlocks(ParseDialogs(QJsonObject{{"dialogs", elements}}).value(0).msgs), inDialogs);
        // The callback for ids is optional: a null one is accepted, and parsing goes on as usual.
        QCOMPARE(messageBlocks(
                     ParseRequestDialogs(QJsonObject{{"requestdialogs", elements}}, nullptr).value(0).msgs),
                 inRequestDialogs);
    }

    void dialogsDoNotReadToop() {
        // Without "toop" the update's own conversations still parse; a waiting one cannot.
        const QJsonArray elements{dialogElement(1, QJsonArray{Message("2020-01-02 10:00:00", "hi")})};
        QCOMPARE(ParseDialogs(QJsonObject{{"dialogs", elements}}).size(), 1);
        QVERIFY_THROWS_EXCEPTION(AnswerError,
                                 ParseRequestDialogs(QJsonObject{{"requestdialogs", elements}}, nullptr));
    }

    // The callback gets one call per conversation, in array order, with the id already converted:
    // the string "6" arrives as the number 6.
    void requestDialogsReportIds() {
        QList<qint32> ids;
        const QJsonObject answer{{"requestdialogs", QJsonArray{dialogElement(5), dialogElement("6")}}};
        const QList<TUserDialog> dialogs = ParseRequestDialogs(answer, [&ids](qint32 id) { ids.append(id); });
        QCOMPARE(ids, QList<qint32>({5, 6}));
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs[1].id, 6);
    }

    // Pins down what a caller is left with when the second of three elements fails: the callbacks
    // made so far stay made, but the records are lost.
    void requestDialogFailingAfterItsId() {
        QJsonObject broken = dialogElement(8);
        // The id of this element is fine, so it is reported before the missing key is noticed.
        broken.remove("visits");
        QList<qint32> ids;
        // The list starts with one default record to tell an untouched variable from an assigned
        // one. The exception leaves before the assignment, so the size is still 1 at the end.
        // Element 9 is never reached, hence no third id.
        QList<TUserDialog> dialogs{TUserDialog{}};
        const QJsonObject answer{{"requestdialogs", QJsonArray{dialogElement(7), broken, dialogElement(9)}}};
        QVERIFY_THROWS_EXCEPTION(
            AnswerError, dialogs = ParseRequestDialogs(answer, [&ids](qint32 id) { ids.append(id); }));
        // Both ids were reported (so both were opened), and no record came back.
        QCOMPARE(ids, QList<qint32>({7, 8}));
        QCOMPARE(dialogs.size(), 1);
    }

    // An id must be a whole number that fits a signed 32-bit integer, sent as a JSON number or as
    // digits in a string. In the invalid rows the value column is a mere filler, since the parser
    // throws before anything is compared.
    void ids_data() {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << QJsonValue(42) << true << 42;
        QTest::newRow("string") << QJsonValue("42") << true << 42;
        // The sign is allowed, so negative ids are valid.
        QTest::newRow("negative") << QJsonValue("-3") << true << -3;
        // Null is harmless in a text field such as "status", but not in an id.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << 0;
        QTest::newRow("empty") << QJsonValue("") << false << 0;
        QTest::newRow("word") << QJsonValue("abc") << false << 0;
        QTest::newRow("fraction") << QJsonValue(4.5) << false << 0;
        // The largest signed 32-bit value is 2147483647; this is one more and must be refused, not
        // wrapped round to a negative id.
        QTest::newRow("beyond 32 bits") << QJsonValue("2147483648") << false << 0;
        QTest::newRow("array") << QJsonValue(QJsonArray{1}) << false << 0;
    }
    // Runs the row's id through all four sections that carry one, so that they cannot drift apart
    // in what they accept.
    void ids() {
        QFETCH(QJsonValue, id);
        QFETCH(bool, valid);
        QFETCH(int, value);
        QJsonObject op{
            {"id", id}, {"name", ""}, {"jpgname", ""}, {"status", ""}, {"sitesdepts", QJsonArray{}}};
        // Every closure builds a complete answer in which the id is the only thing that can be
        // wrong, so an AnswerError can come only from the id. The closures ignore their argument,
        // which is why the loop passes an empty object.
        const QList<Section> sections{
            [&](const QJsonObject &) {
                QCOMPARE(ParseOps(QJsonObject{{"ops", QJsonArray{op}}}).value(0).id, value);
            },
            [&](const QJsonObject &) {
                QCOMPARE(ParseUsers(QJsonObject{{"users", QJsonArray{userElement(id)}}}).value(0).id, value);
            },
            [&](const QJsonObject &) {
                QCOMPARE(ParseDialogs(QJsonObject{{"dialogs", QJsonArray{dialogElement(id)}}}).value(0).id,
                         value);
            },
            [&](const QJsonObject &) {
                QCOMPARE(
                    ParseRequestDialogs(QJsonObject{{"requestdialogs", QJsonArray{dialogElement(id)}}}, {})
                        .value(0)
                        .id,
                    value);
            }};
        for (const Section &section : sections) {
            if (valid)
                section({});
            else
                QVERIFY_THROWS_EXCEPTION(AnswerError, section({}));
        }
    }

    // A row names a section and gives the value to put under that key. Each of them must make the
    // section's parser throw.
    void sectionErrors_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QJsonValue>("value");
        // The shared starting point is a valid operator; each copy below spoils one thing, so the
        // error has a single cause.
        const QJsonObject op{
            {"id", 1}, {"name", ""}, {"jpgname", ""}, {"status", ""}, {"sitesdepts", QJsonArray{}}};
        QJsonObject opNullSites = op;
        // An empty array means no sites and is valid; null in its place is not.
        opNullSites.insert("sitesdepts", QJsonValue::Null);
        QJsonObject opSiteWithoutDomain = op;
        opSiteWithoutDomain.insert("sitesdepts", QJsonArray{QJsonObject{}});
        QJsonObject opWithoutStatus = op;
        opWithoutStatus.remove("status");
        QJsonObject userWithoutVisitTime = userElement(1);
        userWithoutVisitTime.remove("lastvisittime");
        QJsonObject dialogNullMsgs = dialogElement(1);
        dialogNullMsgs.insert("msgs", QJsonValue::Null);
        QJsonObject dialogWithoutMsgs = dialogElement(1);
        dialogWithoutMsgs.remove("msgs");
        // An object cannot be turned into text, unlike a null, number or boolean, which the text
        // fields elsewhere in these tests accept.
        QJsonObject dialogObjectName = dialogElement(1);
        dialogObjectName.insert("name", QJsonObject{});

        // Five sections with four wrong shapes each make twenty rows. An undefined value stands
        // for a missing key, and the array holding a 1 is a proper section whose element is not an
        // object.
        for (const char *name : {"ops", "users", "dialogs", "requestdialogs", "usertyping"}) {
            QTest::addRow("%s missing", name) << QByteArray(name) << QJsonValue(QJsonValue::Undefined);
            QTest::addRow("%s null", name) << QByteArray(name) << QJsonValue(QJsonValue::Null);
            QTest::addRow("%s an object", name) << QByteArray(name) << QJsonValue(QJsonObject{});
            QTest::addRow("%s element a number", name) << QByteArray(name) << QJsonValue(QJsonArray{1});
        }
        QTest::newRow("ops sitesdepts null") << QByteArray("ops") << QJsonValue(QJsonArray{opNullSites});
        QTest::newRow("ops site without domain")
            << QByteArray("ops") << QJsonValue(QJsonArray{opSiteWithoutDomain});
        QTest::newRow("ops without status") << QByteArray("ops") << QJsonValue(QJsonArray{opWithoutStatus});
        QTest::newRow("users without lastvisittime")
            << QByteArray("users") << QJsonValue(QJsonArray{userWithoutVisitTime});
        for (const char *name : {"dialogs", "requestdialogs"}) {
            QTest::addRow("%s msgs null", name) << QByteArray(name) << QJsonValue(QJsonArray{dialogNullMsgs});
            QTest::addRow("%s without msgs", name)
                << QByteArray(name) << QJsonValue(QJsonArray{dialogWithoutMsgs});
            QTest::addRow("%s name an object", name)
                << QByteArray(name) << QJsonValue(QJsonArray{dialogObjectName});
            // The message still has its time and "toop", so the missing text alone must fail the
            // section.
            QTest::addRow("%s message without msg", name)
                << QByteArray(name)
                << QJsonValue(QJsonArray{
                       dialogElement(1, {QJsonObject{{"dtime", "2020-01-02 10:00:00"}, {"toop", "1"}}})});
            // A valid first element does not save the section: there is no partial list, the call
            // throws as a whole.
            QTest::addRow("%s good element then a bad one", name)
                << QByteArray(name) << QJsonValue(QJsonArray{dialogElement(1), dialogNullMsgs});
        }
        // The element also lacks "visits", but that is not the cause: userTyping_data has elements
        // without it that parse.
        QTest::newRow("usertyping without usrtyping")
            << QByteArray("usertyping")
            << QJsonValue(QJsonArray{QJsonObject{{"watch", "w"}, {"onsitetime", "1"}, {"pageviews", "2"}}});
    }
    void sectionErrors() {
        QFETCH(QByteArray, section);
        QFETCH(QJsonValue, value);
        QJsonObject answer;
        // An undefined value leaves the answer empty, which is how the "missing" rows get a
        // section that is not there.
        if (!value.isUndefined())
            answer.insert(QString::fromLatin1(section), value);
        // Each parser is given only the answer for its own section. The final branch takes any
        // name not listed, so a new section needs its own branch here besides its rows.
        if (section == "ops")
            QVERIFY_THROWS_EXCEPTION(AnswerError, ParseOps(answer));
        else if (section == "users")
            QVERIFY_THROWS_EXCEPTION(AnswerError, ParseUsers(answer));
        else if (section == "dialogs")
            QVERIFY_THROWS_EXCEPTION(AnswerError, ParseDialogs(answer));
        else if (section == "requestdialogs")
            QVERIFY_THROWS_EXCEPTION(AnswerError, ParseRequestDialogs(answer, nullptr));
        else
            QVERIFY_THROWS_EXCEPTION(AnswerError, ParseUserTyping(answer));
    }

    // Each parser looks up its own key in the shared answer, so a caller can handle the sections
    // one by one and lose only the broken one.
    void sectionsAreIndependent() {
        // A broken "requestdialogs" does not stop the other sections of the same answer.
        const QJsonObject answer{{"ops", QJsonArray{}},
                                 {"users", QJsonArray{userElement(3)}},
                                 {"dialogs", QJsonArray{dialogElement(4)}},
                                 {"requestdialogs", QJsonValue::Null}};
        QCOMPARE(ParseUsers(answer).size(), 1);
        QCOMPARE(ParseDialogs(answer).size(), 1);
        QVERIFY_THROWS_EXCEPTION(AnswerError, ParseRequestDialogs(answer, nullptr));
    }

    // The section is an array but yields a single record, so the rows cover no element, one
    // element and several.
    void userTyping_data() {
        QTest::addColumn<QJsonArray>("elements");
        QTest::addColumn<QStringList>("fields"); // watch, onsitetime, pageviews, visits, usrtyping
        // This element does send "visits", yet the expected field stays empty: the parser does not
        // take it over.
        const QJsonObject first{
            {"watch", "/a"}, {"onsitetime", "10"}, {"pageviews", 1}, {"usrtyping", "1"}, {"visits", "9"}};
        const QJsonObject second{{"watch", "/b"}, {"onsitetime", "20"}, {"pageviews", 2}, {"usrtyping", "0"}};
        QTest::newRow("empty") << QJsonArray{} << QStringList{"", "", "", "", ""};
        QTest::newRow("one") << QJsonArray{first} << QStringList{"/a", "10", "1", "", "1"};
        // The second element replaces the first in every field that is read, so only the newest
        // state remains.
        QTest::newRow("last wins") << QJsonArray{first, second} << QStringList{"/b", "20", "2", "", "0"};
        // A null becomes empty text and a boolean becomes the word "true", so the fields are
        // always plain text.
        QTest::newRow("null is empty")
            << QJsonArray{QJsonObject{
                   {"watch", QJsonValue::Null}, {"onsitetime", "1"}, {"pageviews", "2"}, {"usrtyping", true}}}
            << QStringList{"", "1", "2", "", "true"};
    }
    void userTyping() {
        QFETCH(QJsonArray, elements);
        QFETCH(QStringList, fields);
        // The additional key beside the section must not disturb the parser.
        const TUserTyping t = ParseUserTyping(QJsonObject{{"usertyping", elements}, {"other", 1}});
        QCOMPARE(QStringList({t.watch, t.onsitetime, t.pageviews, t.visits, t.usrtyping}), fields);
    }

    // This parser starts from raw bytes and does not throw for bad input: an empty body, an HTML
    // page or a wrong shape all give an empty list. Texts stay as sent, with markup left in and
    // times not converted.
    void userOpen_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("messages"); // msg|dtime|toop per element
        QTest::newRow("two")
            << QByteArray(
                   "{\"dialogs\":[{\"msg\":\"<b>hi</b>\",\"dtime\":\"2020-01-02 10:00:00\",\"toop\":\"1\"},"
                   "{\"msg\":\"ok\",\"dtime\":\"2020-01-02 10:01:00\",\"toop\":0,\"x\":1}],\"y\":2}")
            << QStringList{"<b>hi</b>|2020-01-02 10:00:00|1", "ok|2020-01-02 10:01:00|0"};
        QTest::newRow("empty array") << QByteArray("{\"dialogs\":[]}") << QStringList{};
        QTest::newRow("empty answer") << QByteArray() << QStringList{};
        QTest::newRow("not JSON") << QByteArray("<html>502 Bad Gateway</html>") << QStringList{};
        QTest::newRow("no dialogs") << QByteArray("{\"error\":\"no\"}") << QStringList{};
        QTest::newRow("dialogs null") << QByteArray("{\"dialogs\":null}") << QStringList{};
        // The second element has no "dtime". Its text was read before the fault and is kept, its
        // "toop" was not read although present, and the third element is never reached, so the
        // result is "a|d1|1" and then "b||".
        QTest::newRow("failing element keeps what was read")
            << QByteArray("{\"dialogs\":[{\"msg\":\"a\",\"dtime\":\"d1\",\"toop\":\"1\"},{\"msg\":\"b\","
                          "\"toop\":\"0\"},"
                          "{\"msg\":\"c\",\"dtime\":\"d3\",\"toop\":\"1\"}]}")
            << QStringList{"a|d1|1", "b||"};
        // The 7 still leaves an item behind, with all three fields empty.
        QTest::newRow("element not an object")
            << QByteArray("{\"dialogs\":[{\"msg\":\"a\",\"dtime\":\"d1\",\"toop\":\"2\"},7]}")
            << QStringList{"a|d1|2", "||"};
    }
    // Joining the fields with a bar turns each item into one string, so a half-read item is
    // visible as bars with nothing between them.
    void userOpen() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, messages);
        QStringList got;
        for (const TStartOTUDItem &item : parseUserOpen(answer))
            got.append(item.msg + u'|' + item.dtime + u'|' + item.toop);
        QCOMPARE(got, messages);
    }

    // Covers the list of conversation ids with their last message times, written as compact JSON.
    // Ids are written as quoted strings, and a conversation without a time gets an empty one
    // instead of being left out.
    void usersMsgTime_data() {
        QTest::addColumn<QList<TUserDialog>>("dialogs");
        QTest::addColumn<QString>("json");
        TUserDialog a;
        a.id = 12;
        a.msgtime = QStringLiteral("2020-01-02 10:00:00");
        TUserDialog b;
        b.id = -7;
        TUserDialog quoted;
        quoted.id = 3;
        // Pasted in without escaping, this text would end its own string and open a second object
        // with a "userid" of its own. The backslash and line break at its end need escaping too.
        quoted.msgtime = QStringLiteral("x\"},{\"userid\":\"1\\\n");
        QTest::newRow("none") << QList<TUserDialog>{} << "[]";
        QTest::newRow("two") << QList<TUserDialog>{a, b}
                             << "[{\"userid\":\"12\",\"lastmsgtime\":\"2020-01-02 "
                                "10:00:00\"},{\"userid\":\"-7\",\"lastmsgtime\":\"\"}]";
        QTest::newRow("quote escaped")
            << QList<TUserDialog>{quoted}
            << "[{\"userid\":\"3\",\"lastmsgtime\":\"x\\\"},{\\\"userid\\\":\\\"1\\\\\\n\"}]";
    }
    void usersMsgTime() {
        QFETCH(QList<TUserDialog>, dialogs);
        QFETCH(QString, json);
        // The namespace is needed because this slot has the same name and would otherwise hide the
        // function under test.
        const QString text = velmora::usersMsgTime(dialogs);
        QCOMPARE(text, json);
        // Whatever the values, the text stays one array with one object per conversation.
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        // Reading the text back checks its meaning besides its exact spelling: the number of
        // objects must match, and every time must return unchanged, the one with quotes included.
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().size(), dialogs.size());
        for (qsizetype i = 0; i < dialogs.size(); ++i)
            QCOMPARE(doc.array().at(i).toObject().value("lastmsgtime").toString(), dialogs[i].msgtime.str());
    }
};

// No window is needed, so only a core application is created and the test runs without a display.
// The moc output is included below because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(AnswerParsersTest)
#include "answer_parsers_test.moc"
