// The operator acts while the console's requests are held in flight by the simulator: each action
// must land on the conversation it was meant for, no request slot carries two posts at once, and
// nothing the operator or the visitors wrote is lost.

#include "support/console_rig.h"
#include "support/nothing_lost.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/sign_in_window.h"
#include "windows/visitors_list.h"
#include "windows/visitors_page.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace velmora;
using namespace velmora::test;
using chatsim::Fault;

namespace {

constexpr qint32 kA = 101; // shown at the start of every case
constexpr qint32 kB = 102; // open, not shown
constexpr qint32 kC = 103; // asks for a conversation during a case
constexpr qint32 kD = 104; // on the site, no conversation
constexpr int kHoldMs = 3000;

const QString kDraftA = QStringLiteral("Сейчас уточню у склада");
const QString kDraftB = QStringLiteral("Заказ 42 отправлен");

enum class Action { CloseShown, CloseOther, Switch, Ban, Transfer };

} // namespace

Q_DECLARE_METATYPE(Action)

class UserActionsInFlightTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConsoleRig> rig;
    std::unique_ptr<NothingLost> watch;
    int exits = 0;
    int ticks = 0;

    chatsim::World &world() { return rig->sim.world(); }
    AppState &state() { return rig->state(); }
    TForm4 &form4() { return rig->form4(); }
    ChatPage &page() { return *rig->form4().chatPage; }

    bool listed(qint32 id) { return GetDialogUserId(state().Conversations.list(), id) >= 0; }
    QString draftOf(qint32 id) {
        const int pos = GetDialogUserId(state().Conversations.list(), id);
        return pos < 0 ? QString() : state().Conversations.entries().at(pos).optypemsg;
    }
    QList<qint32> userIdsPostedTo(const QString &path) {
        QList<qint32> ids;
        for (const chatsim::RecordedRequest &r : rig->sim.requestsTo(path)) {
            const QString field =
                r.hasField(QStringLiteral("userid")) ? QStringLiteral("userid") : QStringLiteral("address");
            ids.append(r.field(field).toInt());
        }
        return ids;
    }
    int count(const QString &path) { return int(rig->sim.requestsTo(path).size()); }

    void writes(qint32 visitor, const QString &text) {
        world().advance(1);
        world().visitorWrites(visitor, text);
    }
    // Waits for `n` more full ticks of the poll cycle.
    bool waitTicks(int n) {
        const int until = ticks + n;
        return QTest::qWaitFor([&] { return ticks >= until; }, 20000);
    }
    void click(QWidget *widget) {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, 2));
    }
    void show(qint32 id) {
        click(form4().dialogsColumn->row(id));
        QCOMPARE(state().Conversations.shownId(), id);
    }
    // Key presses that carry `text`, one character each (Cyrillic included).
    void typeMore(const QString &text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, page().Memo1, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Types `text` into the message box of the shown conversation, as the operator would.
    void type(const QString &text) {
        page().Memo1->clear();
        typeMore(text);
        watch->draftTyped(state().Conversations.shownId(), page().Memo1->toPlainText());
    }
    // The next post to `path` is held by the simulator; returns once it has arrived.
    bool hold(const QString &path, const std::function<void()> &trigger = {}) {
        const int before = count(path);
        rig->sim.setFault(path, Fault::Delay, 1);
        if (trigger)
            trigger();
        return QTest::qWaitFor([&] { return count(path) > before; }, 20000);
    }
    void expectNothingLost() {
        QTRY_VERIFY_WITH_TIMEOUT(watch->caughtUp(), 20000);
        const QStringList faults = watch->check();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

private slots:
    void init() {
        exits = 0;
        ticks = 0;
        rig = std::make_unique<ConsoleRig>();
        rig->sim.setDelayMs(kHoldMs);
        world().setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
        const QStringList names = {QStringLiteral("Ольга"), QStringLiteral("Иван"), QStringLiteral("Пётр"),
                                   QStringLiteral("Мария")};
        for (qint32 id : {kA, kB, kC, kD}) {
            chatsim::Visitor visitor;
            visitor.id = id;
            visitor.name = names.at(id - kA);
            visitor.ip = QStringLiteral("10.0.0.%1").arg(id);
            world().addVisitor(visitor);
        }
        Console &console = *rig->console;
        console.poll.setIntervalMs(200);
        console.poll.setExitProcess([this] { ++exits; });
        connect(&console.poll, &PollCycle::tickFinished, this, [this] { ++ticks; });
        watch = std::make_unique<NothingLost>(rig->sim, console);

        QVERIFY(rig->signIn());
        watch->signedIn(ConsoleRig::kLogin, ConsoleRig::kPassword,
                        console.signInScreen.form8().CheckBox1->isChecked());

        // kA and kB ask for a conversation and the console takes both.
        world().requestDialog(kA, QStringLiteral("Где мой заказ?"));
        world().requestDialog(kB, QStringLiteral("Есть доставка в Тверь?"));
        QTRY_VERIFY_WITH_TIMEOUT(listed(kA) && listed(kB), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(watch->caughtUp(), 20000);
        show(kB);
        type(kDraftB);
        show(kA);
        type(kDraftA);
        QVERIFY(waitTicks(1));
    }
    void cleanup() {
        watch.reset();
        rig.reset();
    }

    // Close or switch a conversation while the update, or an opening of the poll cycle, waits.
    void closeOrSwitchWhileCycleWaits_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<Action>("action");
        for (const QString &held : {QStringLiteral("operator/update"), QStringLiteral("user/open")}) {
            const QByteArray h = held.toUtf8();
            QTest::newRow(h + ": close shown") << held << Action::CloseShown;
            QTest::newRow(h + ": close other") << held << Action::CloseOther;
            QTest::newRow(h + ": switch") << held << Action::Switch;
        }
    }
    void closeOrSwitchWhileCycleWaits() {
        QFETCH(QString, held);
        QFETCH(Action, action);
        // The held answer carries new messages for both conversations (and kC's request).
        writes(kA, QStringLiteral("A: алло?"));
        writes(kB, QStringLiteral("B: жду ответа"));
        if (held == u"user/open")
            world().requestDialog(kC, QStringLiteral("C: здравствуйте"));
        QVERIFY(hold(held));
        QVERIFY(state().Conversations.shownId() == kA && rig->console->poll.isBusy());

        const qint32 target = action == Action::CloseOther ? kB : kA;
        if (action == Action::Switch)
            show(kB);
        else
            click(DialogsColumn::closeLabel(form4().dialogsColumn->row(target)));
        // Visitors keep writing meanwhile.
        writes(kB, QStringLiteral("B: вы тут?"));
        QVERIFY2(rig->console->poll.isBusy(), "the held request was answered before the action");

        if (action == Action::Switch) {
            QCOMPARE(count(QStringLiteral("user/close")), 0);
            QCOMPARE(state().Conversations.shownId(), kB);
            QCOMPARE(page().Memo1->toPlainText(), kDraftB);
            QCOMPARE(draftOf(kA), kDraftA);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!listed(target), 20000);
            QCOMPARE(userIdsPostedTo(QStringLiteral("user/close")), QList<qint32>{target});
            const qint32 kept = target == kA ? kB : kA;
            QVERIFY(listed(kept));
            QCOMPARE(state().Conversations.shownId(), action == Action::CloseShown ? -1 : kA);
            QCOMPARE(form4().PageControl1->currentWidget(),
                     action == Action::CloseShown ? form4().TabSheet3 : form4().TabSheet4);
        }
        QVERIFY(waitTicks(2));
        if (held == u"user/open")
            QVERIFY(listed(kC));
        expectNothingLost();
    }

    // Ban or transfer the shown visitor while the update waits.
    void banOrTransferDuringTick_data() {
        QTest::addColumn<Action>("action");
        QTest::newRow("ban") << Action::Ban;
        QTest::newRow("transfer") << Action::Transfer;
    }
    void banOrTransferDuringTick() {
        QFETCH(Action, action);
        writes(kA, QStringLiteral("A: алло?"));
        writes(kB, QStringLiteral("B: жду ответа"));
        QVERIFY(hold(QStringLiteral("operator/update")));
        if (action == Action::Ban) {
            click(page().Label19);
            QTRY_COMPARE_WITH_TIMEOUT(userIdsPostedTo(QStringLiteral("ban")), QList<qint32>{kA}, 20000);
        } else {
            click(page().Label18);
            TForm5 &picker = rig->console->form5;
            Panel *colleague = nullptr;
            for (Panel *tile : picker.tiles()) {
                if (tile->Tag == 5)
                    colleague = tile;
            }
            click(colleague);
            QTRY_COMPARE_WITH_TIMEOUT(userIdsPostedTo(QStringLiteral("user/redirect")), QList<qint32>{kA},
                                      20000);
            QCOMPARE(
                rig->sim.requestsTo(QStringLiteral("user/redirect")).first().field(QStringLiteral("opid")),
                QStringLiteral("5"));
        }
        QVERIFY2(rig->console->poll.isBusy(), "the held update was answered before the action");
        QTRY_VERIFY_WITH_TIMEOUT(!listed(kA), 20000);
        QCOMPARE(state().Conversations.shownId(), -1);
        QCOMPARE(form4().PageControl1->currentWidget(), form4().TabSheet3);

        // The held answer still carries kA's message: it must not bring kA back or reach kB.
        QVERIFY(waitTicks(2));
        QVERIFY(!listed(kA));
        QVERIFY(listed(kB));
        QCOMPARE(draftOf(kB), kDraftB);
        expectNothingLost();
    }

    // Ban the shown visitor, then switch to another conversation before the ban is answered.
    void switchWhileBanWaits() {
        QVERIFY(hold(QStringLiteral("ban"), [this] { click(page().Label19); }));
        show(kB);
        QTRY_VERIFY_WITH_TIMEOUT(!listed(kA), 20000);
        QCOMPARE(userIdsPostedTo(QStringLiteral("ban")), QList<qint32>{kA});
        QCOMPARE(state().Conversations.shownId(), kB);
        QCOMPARE(form4().PageControl1->currentWidget(), form4().TabSheet4);
        QCOMPARE(page().Memo1->toPlainText(), kDraftB);
        expectNothingLost();
    }

    // Sign out while a tick waits for its update; the cycle must not go on in the ended session.
    void signOutDuringTick() {
        writes(kB, QStringLiteral("B: жду ответа"));
        QVERIFY(hold(QStringLiteral("operator/update")));
        click(form4().Label5);
        QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("logout")), 1, 20000);
        const qsizetype afterLogout = rig->sim.requests().size();
        QTRY_VERIFY_WITH_TIMEOUT(!rig->console->poll.isBusy(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(rig->console->sessionFlows.credentials().storedLogin(), QStringLiteral("0"),
                                  20000);
        watch->signedOut();
        QTest::qWait(600); // a few timer periods: no tick may post any more
        const QStringList late = test::flowRequestPaths(rig->sim.requests().mid(afterLogout));
        QVERIFY2(late.isEmpty(), qPrintable(late.join(u' ')));
        QVERIFY(!rig->console->poll.isRunning());
        QCOMPARE(watch->check(), QStringList{});

        // Signing in again starts one cycle, and the conversations are still there with their drafts.
        QVERIFY(rig->signIn());
        watch->signedIn(ConsoleRig::kLogin, ConsoleRig::kPassword,
                        rig->console->signInScreen.form8().CheckBox1->isChecked());
        QVERIFY(waitTicks(2));
        expectNothingLost();
    }

    // Close the main window while a post is in flight: the logout follows it, the process ends once.
    void closeWindowWhilePostInFlight_data() {
        QTest::addColumn<QString>("held");
        QTest::newRow("update") << QStringLiteral("operator/update");
        QTest::newRow("status") << QStringLiteral("user/status");
        QTest::newRow("send") << QStringLiteral("operator/message");
    }
    void closeWindowWhilePostInFlight() {
        QFETCH(QString, held);
        if (held == u"operator/message")
            QVERIFY(hold(held, [this] { click(page().Image2); }));
        else
            QVERIFY(hold(held));
        form4().close();
        QVERIFY(rig->console->session.ExitRequested());
        QTRY_COMPARE_WITH_TIMEOUT(exits, 1, 20000);
        QCOMPARE(count(QStringLiteral("logout")), 1);
        QVERIFY(!rig->console->poll.isRunning());
        if (held == u"operator/message")
            QCOMPARE(userIdsPostedTo(held), QList<qint32>{kA});
        QTest::qWait(600);
        QCOMPARE(exits, 1);
        QCOMPARE(count(QStringLiteral("logout")), 1);
        const QStringList faults = watch->check();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Sends pressed while an earlier one is still posting wait their turn: every press reaches the
    // server once, in press order, with the text and the conversation it was pressed with, also when
    // the operator switches conversations between the presses.
    void sendsPressedQuicklyAllGoInOrder_data() {
        QTest::addColumn<QString>("typedBetween");
        QTest::addColumn<bool>("switchBetween");
        QTest::newRow("nothing typed") << QString() << false;
        QTest::newRow("next message typed") << QStringLiteral("И ещё вопрос") << false;
        QTest::newRow("switched to B") << QString() << true;
    }
    void sendsPressedQuicklyAllGoInOrder() {
        QFETCH(QString, typedBetween);
        QFETCH(bool, switchBetween);
        const QString first = page().Memo1->toPlainText();
        QVERIFY(hold(QStringLiteral("operator/message"), [this] { click(page().Image2); }));
        QCOMPARE(page().Memo1->toPlainText(), QString());
        if (switchBetween)
            show(kB);
        const qint32 second = switchBetween ? kB : kA;
        const QString secondText = switchBetween ? kDraftB : typedBetween;
        if (!typedBetween.isEmpty())
            type(typedBetween);
        click(page().Image2);
        QCOMPARE(page().Memo1->toPlainText(), QString());
        QTest::keyClick(page().Memo1, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(rig->console->api.messages().isIdle(), 20000);

        const QList<chatsim::RecordedRequest> sent = rig->sim.requestsTo(QStringLiteral("operator/message"));
        QCOMPARE(userIdsPostedTo(QStringLiteral("operator/message")), (QList<qint32>{kA, second, second}));
        const auto msg = [](const QString &typed) {
            return typed.isEmpty() ? QString() : typed + QStringLiteral("\n\r");
        };
        QCOMPARE(sent.at(0).field(QStringLiteral("msg")), msg(first));
        QCOMPARE(sent.at(1).field(QStringLiteral("msg")), msg(secondText));
        QCOMPARE(sent.at(2).field(QStringLiteral("msg")), QString());
        QCOMPARE(page().Memo1->toPlainText(), QString());
        expectNothingLost();
    }

    // kA second start from the visitor card while an opening waits on the second slot.
    void cardStartWhileOpeningWaits_data() {
        QTest::addColumn<bool>("cycleOpening"); // the held opening is the poll cycle's, else the card's
        QTest::newRow("cycle opens C") << true;
        QTest::newRow("card opens D") << false;
    }
    void cardStartWhileOpeningWaits() {
        QFETCH(bool, cycleOpening);
        TForm7 &card = rig->console->form7;
        click(form4().visitorsPage->list->row(kD));
        QVERIFY(card.isVisible());
        QCOMPARE(card.CardUser.id, kD);
        if (cycleOpening) {
            world().requestDialog(kC, QStringLiteral("C: здравствуйте"));
            QVERIFY(hold(QStringLiteral("user/open")));
            click(card.Image1);
        } else {
            QVERIFY(hold(QStringLiteral("user/open"), [&] { click(card.Image1); }));
            QVERIFY(card.opening());
            click(card.Image1); // pressed again while it waits
        }
        QTRY_VERIFY_WITH_TIMEOUT(listed(kD), 20000);
        QCOMPARE(state().Conversations.shownId(), kD);
        QCOMPARE(page().Memo1->toPlainText(), kGreeting);
        QCOMPARE(draftOf(kA), kDraftA);
        QCOMPARE(userIdsPostedTo(QStringLiteral("user/open")).count(kD), 1);
        if (cycleOpening)
            QTRY_VERIFY_WITH_TIMEOUT(listed(kC), 20000);
        QVERIFY(waitTicks(2));
        expectNothingLost();
    }

    // kA visitor writes after the card was filled and before the conversation is started: the message
    // comes with the opening and must not come again with the next update.
    void cardStartKeepsEachMessageOnce() {
        // kD talks in a conversation this console does not list yet.
        world().openDialog(kD, ConsoleRig::kOperatorId);
        writes(kD, QStringLiteral("D: есть кто?"));
        QVERIFY(waitTicks(2));
        TForm7 &card = rig->console->form7;
        click(form4().visitorsPage->list->row(kD));
        QVERIFY(card.isVisible());
        writes(kD, QStringLiteral("D: пишу снова"));
        click(card.Image1);
        QTRY_VERIFY_WITH_TIMEOUT(listed(kD), 20000);
        QCOMPARE(state().Conversations.shownId(), kD);
        QVERIFY(waitTicks(2));
        expectNothingLost();
    }

    // An update answered while kD still waited for an operator comes back after the operator opened kD
    // from the card, wrote to kD and switched away: kD keeps the transcript the console holds.
    void staleWaitingAnswerAfterCardStart() {
        rig->sim.setFault(QStringLiteral("operator/update"), Fault::Delay, 1);
        const int updates = count(QStringLiteral("operator/update"));
        world().requestDialog(kD, QStringLiteral("D: есть кто?"));
        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("operator/update")) > updates, 20000);

        click(form4().visitorsPage->list->row(kD));
        click(rig->console->form7.Image1);
        QTRY_COMPARE_WITH_TIMEOUT(state().Conversations.shownId(), kD, 20000);
        type(QStringLiteral("Сейчас помогу"));
        click(page().Image2);
        QTRY_COMPARE_WITH_TIMEOUT(userIdsPostedTo(QStringLiteral("operator/message")), QList<qint32>{kD},
                                  20000);
        show(kA);
        QVERIFY2(rig->console->poll.isBusy(), "the held update was answered before the operator acted");

        QVERIFY(waitTicks(2));
        QVERIFY(listed(kD));
        expectNothingLost();
    }

    // The operator types while the typing post waits: the draft stays and the flag names the
    // conversation shown.
    void typeWhileTypingPostWaits() {
        QVERIFY(hold(QStringLiteral("operator-typing"), [this] { type(kDraftA + QStringLiteral(" и")); }));
        typeMore(QStringLiteral(" ещё"));
        watch->draftTyped(kA, page().Memo1->toPlainText());
        QVERIFY(rig->console->poll.isBusy());
        QVERIFY(waitTicks(3));
        const QList<chatsim::TypingReport> reports = world().typingReports;
        QVERIFY(!reports.isEmpty());
        QCOMPARE(reports.last().userid, QString::number(kA));
        QCOMPARE(reports.last().optyping, QStringLiteral("0"));
        QCOMPARE(page().Memo1->toPlainText(), kDraftA + QStringLiteral(" и ещё"));
        expectNothingLost();
    }
};

QTEST_MAIN(UserActionsInFlightTest)
#include "user_actions_in_flight_test.moc"
