// Answers that repeat what the last one said: what the console shows must be what a first reading
// of the same answer would show, whatever was kept from the answer before.
#include "model/visitor_rules.h"
#include "service/json_access.h"
#include "service/sim_fixture.h"
#include "sync/answer_parsers.h"
#include "sync/poll_cycle.h"
#include "windows/visitors_list.h"
#include "windows/visitors_page.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using velmora::test::SimFixture;

namespace {

const QDateTime kNow(QDate(2024, 5, 6), QTime(12, 0, 0), Qt::UTC);

// The visitors are shown by a real visitors page following the model; conversation rows are counted.
class PageView : public PresenceSource {
public:
    explicit PageView(AppState &state) {
        QObject::connect(&state.Conversations, &ConversationsModel::rowChanged, [this] { ++rowLabelCalls; });
    }

    int rowLabelCalls = 0;

    QPoint cursorPos() const override { return {}; }
};

struct Rig : SimFixture {
    VisitorsPage page{state, nullptr};
    PageView view{state};
    PollCycle cycle{state, session, *api, view};
    QDateTime now = kNow;

    Rig() {
        state.Visitors.setClock([this] { return now; });
        page.resize(900, 400);
    }
    // The answer as the cycle gets it: read from its text, as every tick does.
    void apply(const QJsonObject &answer) {
        cycle.applyAnswer(parseAnswerObject(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
    }
    QString label(qint32 id, int index) const {
        return VisitorsList::child(page.list->row(id), index)->text();
    }
    const TUserSB *visitor(qint32 id) const { return state.Visitors.find(id); }
    // One tick of the cycle against the simulator, as the timer runs it.
    void tick() { QCoro::waitFor(cycle.PollTimerProc()); }
    // The update answer the service gives now, for the conversations the console has.
    QByteArray updateAnswer() {
        return QCoro::waitFor(api->update(usersMsgTime(state.Conversations.entries()))).body;
    }
};

// One "users" element; `generation` changes every value but the id.
QJsonObject userElement(int id, int generation = 0, const QString &dialogscnt = QStringLiteral("0"),
                        int ageSeconds = 0) {
    const QString g = QString::number(generation);
    return QJsonObject{
        {"id", QString::number(id)},
        {"name", QStringLiteral("Гость %1/%2").arg(id).arg(g)},
        {"phone", g},
        {"email", g},
        {"comment", g},
        {"ip", QStringLiteral("10.0.0.%1").arg(id)},
        {"refferer", g},
        {"urlsite", "shop.example"},
        {"watch", QStringLiteral("https://shop.example/%1/%2").arg(id).arg(g)},
        {"onsitetime", QStringLiteral("00:0%1").arg(generation % 10)},
        {"pageviews", g},
        {"visits", g},
        {"dialogscnt", dialogscnt},
        {"opname", ""},
        {"opjpg", ""},
        {"lastmsgtime", ""},
        {"lastvisittime", kNow.addSecs(-ageSeconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
}

QJsonObject opElement(int id, const QString &status) {
    return QJsonObject{{"id", id},
                       {"name", QStringLiteral("Оператор %1").arg(id)},
                       {"jpgname", ""},
                       {"status", status},
                       {"sitesdepts", QJsonArray{QJsonObject{{"domain", "shop.example"}}}}};
}

QJsonObject dialogElement(int id, const QJsonArray &msgs) {
    QJsonObject element{
        {"id", id}, {"newmsgcnt", "1"}, {"lastmsgtime", "2024-05-06 11:00:00"}, {"msgs", msgs}};
    for (const char *key : {"name", "phone", "email", "comment", "ip", "refferer", "urlsite", "watch",
                            "onsitetime", "pageviews", "visits"})
        element.insert(QLatin1String(key), QStringLiteral("x"));
    return element;
}

QJsonObject answerOf(const QJsonArray &users, const QJsonArray &ops = {}, const QJsonArray &dialogs = {}) {
    return QJsonObject{
        {"ops", ops}, {"users", users}, {"dialogs", dialogs}, {"requestdialogs", QJsonArray{}}};
}

using Visitors = QList<QPair<int, int>>; // id, generation, in answer order

QJsonArray Users(const Visitors &visitors) {
    QJsonArray users;
    for (const auto &[id, generation] : visitors)
        users.append(userElement(id, generation));
    return users;
}

} // namespace

Q_DECLARE_METATYPE(Visitors)

class RepeatedAnswerTest : public QObject {
    Q_OBJECT
private slots:
    // A service that says the same again, byte for byte: each tick shows what a first reading of the
    // answer shows, whatever changed on this side meanwhile; and an answer that failed part-way fails
    // again when it comes again, it is not taken for the last one that applied.
    void serviceRepeatingItself() {
        Rig rig;
        QVERIFY(rig.signIn());
        rig.tick();
        rig.tick();                                       // the waiting conversation is opened and listed
        QCOMPARE(rig.updateAnswer(), rig.updateAnswer()); // the service repeats itself
        const qsizetype rows = rig.page.list->rowCount();
        QCOMPARE(rows, 3);
        rig.state.Visitors.clear(); // the rows went meanwhile, as with a sign-out
        rig.state.Operators.clear();
        rig.tick();
        QCOMPARE(rig.page.list->rowCount(), rows);
        QCOMPARE(rig.state.Operators.list().size(), 2);
        QCOMPARE(rig.label(102, 0), rig.sim.world().visitor(102)->ip);

        // An answer whose operators changed fails at a visitor; then the service says what it said
        // before: that is shown, not what the failed one left behind.
        const QByteArray before = rig.updateAnswer();
        rig.sim.world().setOperatorStatus(5, QStringLiteral("Отошёл"));
        chatsim::Visitor unreadable;
        unreadable.id = 104;
        unreadable.dialogscnt = 1;
        unreadable.lastvisittime = QStringLiteral("soon");
        rig.sim.world().addVisitor(unreadable);
        QSignalSpy failed(&rig.cycle, &PollCycle::tickFailed);
        for (int tick = 0; tick < 2; ++tick)
            rig.tick();
        QCOMPARE(failed.size(), 2);
        QVERIFY(!rig.visitor(104));
        rig.sim.world().removeVisitor(104);
        rig.sim.world().setOperatorStatus(5, QStringLiteral("В сети"));
        QCOMPARE(rig.updateAnswer(), before);
        rig.tick();
        QCOMPARE(failed.size(), 2);
        QCOMPARE(rig.state.Operators.list().at(1).status, QStringLiteral("В сети"));
    }

    // A visitor offered again unchanged still gets the icon of the visit's present age.
    void iconFollowsTheClock() {
        Rig rig;
        const QJsonObject answer = answerOf({userElement(1, 0, "1", 60)});
        rig.apply(answer);
        const qint64 request = VisitorsList::child(rig.page.list->row(1), 1)->pixmap().cacheKey();
        rig.now = kNow.addSecs(60);
        rig.apply(answer);
        QVERIFY(VisitorsList::child(rig.page.list->row(1), 1)->pixmap().cacheKey() != request);
    }

    // A visitor the filter refused is offered again: the clock may admit it now.
    void refusedVisitorIsOfferedAgain() {
        Rig rig;
        rig.state.Visitors.setFilter({VisitorCategory::Missed, std::nullopt});
        const QJsonObject answer = answerOf({userElement(1, 0, "1", 60)});
        rig.apply(answer);
        QVERIFY(!rig.page.list->row(1));
        rig.now = kNow.addSecs(60);
        rig.apply(answer);
        QVERIFY(rig.page.list->row(1));
        QCOMPARE(rig.visitor(1)->view, QStringLiteral("https://shop.example/1/0"));
    }

    // Whatever moved, came, left or changed, every row and entry shows the second answer.
    void secondAnswerShownWhole_data() {
        QTest::addColumn<Visitors>("second");
        const Visitors first{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
        QTest::newRow("same") << first;
        QTest::newRow("one changed") << Visitors{{1, 0}, {2, 1}, {3, 0}, {4, 0}};
        QTest::newRow("reversed, one changed") << Visitors{{4, 0}, {3, 1}, {2, 0}, {1, 0}};
        QTest::newRow("one came first") << Visitors{{5, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
        QTest::newRow("one left") << Visitors{{1, 0}, {3, 0}, {4, 0}};
        QTest::newRow("all changed") << Visitors{{1, 1}, {2, 1}, {3, 1}, {4, 1}};
    }
    void secondAnswerShownWhole() {
        QFETCH(Visitors, second);
        Rig rig;
        rig.apply(answerOf(Users({{1, 0}, {2, 0}, {3, 0}, {4, 0}})));
        const QJsonArray users = Users(second);
        rig.apply(answerOf(users));
        QCOMPARE(rig.state.Visitors.size(), second.size());
        QCOMPARE(rig.page.list->rowCount(), second.size());
        for (const QJsonValue &element : users) {
            const TUserSB expected = parseUser(element);
            QVERIFY(rig.visitor(expected.id));
            QCOMPARE(*rig.visitor(expected.id), expected);
            QCOMPARE(rig.label(expected.id, 0), expected.name);
            QCOMPARE(rig.label(expected.id, 2), expected.view);
        }
    }

    // A section that failed part-way is read whole the next time, even if it says what the last
    // whole one said.
    void answerAfterAFailedOneIsReadWhole() {
        Rig rig;
        const QJsonObject first = answerOf({userElement(1, 0)});
        rig.apply(first);
        QJsonObject unreadable = userElement(2, 0, "1");
        unreadable.insert("lastvisittime", "soon");
        QVERIFY_THROWS_EXCEPTION(AnswerError, rig.apply(answerOf({userElement(1, 1), unreadable})));
        QCOMPARE(rig.label(1, 2), QStringLiteral("https://shop.example/1/1"));
        rig.apply(first);
        QCOMPARE(rig.label(1, 2), QStringLiteral("https://shop.example/1/0"));
        QCOMPARE(rig.visitor(1)->view, QStringLiteral("https://shop.example/1/0"));
    }

    // The same visitor twice in one answer: the later element is the one shown, every time.
    void repeatedIdShowsTheLaterElement() {
        Rig rig;
        const QJsonObject answer = answerOf({userElement(1, 0), userElement(1, 1)});
        for (int tick = 0; tick < 2; ++tick) {
            rig.apply(answer);
            QCOMPARE(rig.label(1, 2), QStringLiteral("https://shop.example/1/1"));
            QCOMPARE(rig.state.Visitors.size(), 1);
        }
    }

    // Operators offered again are listed again, in the answer's order and state.
    void operatorsListedEachTick_data() {
        QTest::addColumn<QJsonArray>("second");
        QTest::newRow("same") << QJsonArray{opElement(3, "В сети"), opElement(5, "В сети")};
        QTest::newRow("one changed") << QJsonArray{opElement(3, "В сети"), opElement(5, "Отошёл")};
        QTest::newRow("swapped") << QJsonArray{opElement(5, "В сети"), opElement(3, "В сети")};
    }
    void operatorsListedEachTick() {
        QFETCH(QJsonArray, second);
        Rig rig;
        rig.apply(answerOf({}, QJsonArray{opElement(3, "В сети"), opElement(5, "В сети")}));
        rig.apply(answerOf({}, second));
        const TOperators expected = ParseOps(QJsonObject{{"ops", second}});
        const TOperators &listed = rig.state.Operators.list();
        QCOMPARE(listed.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(listed.at(i).id, expected.at(i).id);
            QCOMPARE(listed.at(i).status, expected.at(i).status);
            QCOMPARE(listed.at(i).sitesdepts.size(), 1);
        }
    }

    // A conversation element that brings messages is merged each time it comes; one without
    // messages never is.
    void conversationMergedOnlyWithMessages_data() {
        QTest::addColumn<bool>("withMessages");
        QTest::addColumn<int>("merges");
        QTest::newRow("messages") << true << 2;
        QTest::newRow("none") << false << 0;
    }
    void conversationMergedOnlyWithMessages() {
        QFETCH(bool, withMessages);
        QFETCH(int, merges);
        Rig rig;
        TUserDialog ours;
        ours.id = 7;
        rig.state.Conversations.InsertUserToDialogs(ours);
        const QJsonArray msgs{QJsonObject{{"msg", "Привет"}, {"dtime", "2024-05-06 11:00:00"}}};
        const QJsonObject answer = answerOf({}, {}, {dialogElement(7, withMessages ? msgs : QJsonArray{})});
        rig.apply(answer);
        rig.apply(answer);
        QCOMPARE(rig.view.rowLabelCalls, merges);
    }
};

QTEST_MAIN(RepeatedAnswerTest)
#include "repeated_answer_test.moc"
