// The operator's actions against a small fake of the chat interface, without a window or a server:
// each action with each way its post can end, what the model holds afterwards and what the operator is
// told; an action in flight is not run twice; a session that ended meanwhile is not told of.
#include "actions/conversation_actions.h"
#include "document/transcript_markup.h"
#include "session/session.h"
#include "support/fake_chat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace velmora;
using velmora::test::FakeChat;

namespace {

struct Rig {
    AppState state;
    Session session;
    FakeChat chat{session};
    ConversationActions actions{state, session, chat};
    QSignalSpy lost{&actions, &ConversationActions::connectionLost};
    QSignalSpy pageWanted{&actions, &ConversationActions::visitorsPageWanted};

    Rig() {
        session.setOperatorName(QStringLiteral("Анна"));
        for (qint32 id : {101, 102}) {
            TUserDialog conversation;
            conversation.id = id;
            conversation.name = QStringLiteral("Гость %1").arg(id);
            state.Conversations.InsertUserToDialogs(conversation);
        }
        state.Conversations.show(101);
        state.Sites.InsertSiteToScrollBox(21, TSite{QStringLiteral("21"), QStringLiteral("one.example"), {}});
    }
    bool listed(qint32 id) const { return state.Conversations.find(id) != nullptr; }
};

// The answer of user/open with one message of each kind.
QByteArray openedAnswer() {
    const QJsonArray messages{QJsonObject{{"msg", "вопрос"}, {"dtime", "2024-05-01 10:00:00"}, {"toop", "1"}},
                              QJsonObject{{"msg", "ответ"}, {"dtime", "2024-05-01 10:00:05"}, {"toop", "0"}}};
    return QJsonDocument(QJsonObject{{"dialogs", messages}}).toJson(QJsonDocument::Compact);
}

PostResult opened() {
    PostResult result;
    result.status = 200;
    result.body = openedAnswer();
    return result;
}

TUserSB cardVisitor() {
    TUserSB visitor;
    visitor.id = 103;
    visitor.ip = QStringLiteral("10.0.0.3");
    visitor.msgtime = QStringLiteral("2024-05-01 09:00:00");
    return visitor;
}

using Run = std::function<QCoro::Task<>(Rig &)>;
using Check = std::function<void(Rig &, bool ok)>;

struct Action {
    QString path;       // the one request it makes
    QString call;       // as the fake records it
    bool toldOfFailure; // a failure shows "Отсутствует связь с сервером"
    Run run;
    Check after; // what the model holds once the post has ended
};

// Named coroutines: g++ 12 destroys a braced temporary handed to a coroutine twice.
QCoro::Task<> closeShown(Rig &rig) {
    co_await rig.actions.close(101);
}
QCoro::Task<> banShown(Rig &rig) {
    co_await rig.actions.ban(101);
}
QCoro::Task<> saveShown(Rig &rig) {
    const QString name = QStringLiteral("Пётр"), phone = QStringLiteral("+7"), email = QStringLiteral("p@x"),
                  comment = QStringLiteral("VIP");
    co_await rig.actions.save(101, name, phone, email, comment);
}
QCoro::Task<> transferShown(Rig &rig) {
    co_await rig.actions.transfer(101, 5);
}
QCoro::Task<> deleteSite(Rig &rig) {
    co_await rig.actions.deleteSite(21);
}
QCoro::Task<> sendToShown(Rig &rig) {
    rig.state.Conversations.setDraft(QString());
    const QStringList lines{QStringLiteral("Да")};
    const QString typed = QStringLiteral("Да");
    co_await rig.actions.send(101, lines, typed);
}
QCoro::Task<> openFromCard(Rig &rig) {
    const std::function<QString()> comment = [] { return QStringLiteral("из карточки"); };
    const TUserSB visitor = cardVisitor();
    co_await rig.actions.open(visitor, comment);
}

const QMap<QString, Action> &actions() {
    static const QMap<QString, Action> table{
        {"close",
         {"user/close", "user/close 101", true, closeShown,
          [](Rig &rig, bool ok) {
              QCOMPARE(rig.listed(101), !ok);
              QCOMPARE(rig.state.Conversations.shownId(), ok ? -1 : 101);
              QCOMPARE(rig.pageWanted.size(), ok ? 1 : 0);
          }}},
        {"ban",
         {"ban", "ban 101 3 Не желательный пользователь", true, banShown,
          [](Rig &rig, bool ok) {
              QCOMPARE(rig.listed(101), !ok);
              QVERIFY(rig.listed(102));
          }}},
        {"save details",
         {"saveusercomment.php", "saveusercomment.php 101 Пётр +7 p@x VIP", true, saveShown,
          [](Rig &rig, bool) {
              QCOMPARE(rig.state.Conversations.find(101)->name.str(), QStringLiteral("Гость 101"));
          }}},
        // The conversation leaves this console first; the server is told afterwards, quietly.
        {"transfer",
         {"user/redirect", "user/redirect 101 5", false, transferShown,
          [](Rig &rig, bool) {
              QVERIFY(!rig.listed(101));
              QCOMPARE(rig.pageWanted.size(), 1);
          }}},
        {"delete site",
         {"deletesite.php", "deletesite.php 21", false, deleteSite,
          [](Rig &rig, bool ok) { QCOMPARE(rig.state.Sites.list().size(), ok ? 0 : 1); }}},
        // A message that did not get through is marked where it stands and its text is the draft again.
        {"send",
         {"operator/message", "operator/message 101 Да\n\r", true, sendToShown,
          [](Rig &rig, bool ok) {
              const TUserDialog *entry = rig.state.Conversations.find(101);
              QCOMPARE(entry->messages.size(), 1);
              QCOMPARE(entry->messages.first().delivery, ok ? Delivery::Sent : Delivery::NotDelivered);
              QCOMPARE(entry->messages.first().author, std::optional<QString>(QStringLiteral("Анна")));
              QCOMPARE(rig.state.Conversations.draft(), ok ? QString() : QStringLiteral("Да"));
          }}},
        // The opening's failure stays inside it: the conversation is added all the same, with no messages.
        {"start from the visitor card",
         {"user/open", "user/open 103", false, openFromCard,
          [](Rig &rig, bool ok) {
              const TUserDialog *entry = rig.state.Conversations.find(103);
              QVERIFY(entry);
              QCOMPARE(entry->name.str(), QStringLiteral("10.0.0.3"));
              QCOMPARE(entry->comment, QStringLiteral("из карточки"));
              QCOMPARE(entry->messages.size(), ok ? 2 : 0);
              if (ok)
                  QCOMPARE(entry->messages.last().kind, MessageKind::Operator);
              QCOMPARE(entry->msgtime.str(),
                       ok ? QStringLiteral("2024-05-01 10:00:05") : QStringLiteral("2024-05-01 09:00:00"));
          }}},
    };
    return table;
}

} // namespace

class ActionsAgainstFakeTest : public QObject {
    Q_OBJECT
private slots:
    void eachActionWithEachEnding_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("status");
        const QList<std::tuple<const char *, FailureKind, int>> endings{
            {"taken", FailureKind::None, 200},
            {"no connection", FailureKind::Transport, 0},
            {"time-out", FailureKind::TimeOut, 0},
            {"status 500", FailureKind::HttpStatus, 500},
            {"status 403", FailureKind::HttpStatus, 403}};
        for (auto it = actions().cbegin(); it != actions().cend(); ++it)
            for (const auto &[name, kind, status] : endings)
                QTest::addRow("%s, %s", qPrintable(it.key()), name) << it.key() << int(kind) << status;
    }
    void eachActionWithEachEnding() {
        QFETCH(QString, action);
        QFETCH(int, failure);
        QFETCH(int, status);
        const Action &a = actions()[action];
        const bool ok = FailureKind(failure) == FailureKind::None;
        Rig rig;
        if (!ok)
            rig.chat.answers.insert(a.path, FakeChat::failure(FailureKind(failure), status));
        else if (a.path == u"user/open")
            rig.chat.answers.insert(a.path, opened());
        QCoro::waitFor(a.run(rig));
        QCOMPARE(rig.chat.calls, QStringList{a.call});
        QCOMPARE(rig.lost.size(), !ok && a.toldOfFailure ? 1 : 0);
        a.after(rig, ok);
    }

    // A second close of the same conversation while the first is in flight is not run: one request,
    // and the control is off meanwhile.
    void anActionInFlightIsNotRunTwice() {
        Rig rig;
        rig.chat.held.insert(QStringLiteral("user/close"));
        QCoro::Task<ActionOutcome> first = rig.actions.close(102);
        QVERIFY(rig.actions.inFlight(ActionKind::Close, 102));
        QCOMPARE(QCoro::waitFor(rig.actions.close(102)), ActionOutcome::Skipped);
        QVERIFY(!rig.actions.inFlight(ActionKind::Close, 101)); // another conversation may close
        rig.chat.release();
        QCOMPARE(QCoro::waitFor(std::move(first)), ActionOutcome::Done);
        QVERIFY(!rig.actions.inFlight(ActionKind::Close, 102));
        QCOMPARE(rig.chat.calls, QStringList{"user/close 102"});
    }

    // A failure that ends after a sign-out tells no one; an opening that ends after another sign-in
    // brings nothing into it.
    void aSessionThatEndedMeanwhileIsNotToldOf() {
        Rig rig;
        rig.chat.held = {QStringLiteral("ban"), QStringLiteral("user/open")};
        rig.chat.answers.insert(QStringLiteral("ban"), FakeChat::failure(FailureKind::Transport));
        QCoro::Task<ActionOutcome> ban = rig.actions.ban(101);
        QCoro::Task<ActionOutcome> open = openFromCardOutcome(rig);
        QTRY_COMPARE(rig.chat.waiting(), 2);
        rig.session.signOut();
        rig.chat.release();
        QCOMPARE(QCoro::waitFor(std::move(ban)), ActionOutcome::Failed);
        QCOMPARE(QCoro::waitFor(std::move(open)), ActionOutcome::Stale);
        QCOMPARE(rig.lost.size(), 0);
        QVERIFY(rig.listed(101));
        QVERIFY(!rig.listed(103));
    }

private:
    static QCoro::Task<ActionOutcome> openFromCardOutcome(Rig &rig) {
        const std::function<QString()> comment = [] { return QString(); };
        const TUserSB visitor = cardVisitor();
        co_return co_await rig.actions.open(visitor, comment);
    }
};

QTEST_GUILESS_MAIN(ActionsAgainstFakeTest)
#include "actions_against_fake_test.moc"
