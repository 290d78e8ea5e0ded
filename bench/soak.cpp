// A long run of the whole console against the simulator with a share of requests faulted at random:
// visitors come, ask, type and write; the operator switches, types drafts, sends, closes, bans and
// transfers. Every minute the faults pause until the console has caught up, and the "nothing lost"
// checker looks at messages, drafts, credentials, request slots and the shown row. Exit code 1 when
// anything was lost, duplicated or mixed up.
//
//   soak [--minutes N] [--fault-rate R] [--seed S] [--day]
//
// --day is a compressed working day: an hour at ten times the usual traffic (3000 visitors arriving
// and leaving, about 10 visitor messages a second, conversations asked for, answered and closed in
// turn) with 2 % of the requests faulted; --minutes and --fault-rate given after it still hold.

#include "support/console_rig.h"
#include "support/nothing_lost.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/operator_picker.h"
#include "windows/sign_in_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

using namespace velmora;
using namespace velmora::test;

namespace {

// How busy a moment of the run is: chances in percent per 250 ms step.
struct Traffic {
    int arrive = 8;          // a visitor arrives
    int maxPresent = 40;     // no more visitors on the sites than this
    int leave = 4;           // one leaves
    int ask = 5;             // one asks for a conversation
    int messagesPer100 = 25; // visitor messages per 100 steps
    int close = 2;           // the operator closes a conversation (of the actions roll)
};

struct Options {
    int minutes = 30;
    double faultRate = 0.05;
    quint32 seed = 7;
    Traffic traffic;
};

Options parseOptions(const QStringList &args) {
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--day") {
            o.minutes = 60;
            o.faultRate = 0.02;
            // 3000 arrivals an hour is 0.83 a second; 10 messages a second is 250 per 100 steps.
            o.traffic = Traffic{21, 200, 21, 10, 250, 4};
        }
    }
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--minutes")
            o.minutes = args[i + 1].toInt();
        else if (args[i] == u"--fault-rate")
            o.faultRate = args[i + 1].toDouble();
        else if (args[i] == u"--seed")
            o.seed = args[i + 1].toUInt();
    }
    return o;
}

const QStringList kVisitorLines = {QStringLiteral("Здравствуйте, есть в наличии?"),
                                   QStringLiteral("А доставка сколько стоит?"),
                                   QStringLiteral("Спасибо!"),
                                   QStringLiteral("<b>Срочно</b> & быстро"),
                                   QStringLiteral("Можно оплатить картой?"),
                                   QStringLiteral("Когда привезут заказ 1042?")};

class Soak : public QObject {
public:
    explicit Soak(const Options &options) : options_(options), random_(options.seed) {}

    int run() {
        Console &console = *rig_.console;
        console.poll.setExitProcess([] {});
        watch_ = std::make_unique<NothingLost>(rig_.sim, console);
        if (!rig_.signIn()) {
            std::fprintf(stderr, "soak: sign-in failed\n");
            return 2;
        }
        watch_->signedIn(ConsoleRig::kLogin, ConsoleRig::kPassword,
                         console.signInScreen.form8().CheckBox1->isChecked());
        rig_.sim.setRandomFaults(options_.faultRate, options_.seed);

        QElapsedTimer clock;
        clock.start();
        const qint64 endMs = qint64(options_.minutes) * 60 * 1000;
        qint64 nextCheck = 60 * 1000;
        while (clock.elapsed() < endMs) {
            step();
            QTest::qWait(250);
            if (clock.elapsed() >= nextCheck) {
                checkpoint(clock.elapsed());
                nextCheck += 60 * 1000;
            }
        }
        checkpoint(clock.elapsed());
        std::printf(
            "soak: %d min, seed %u, requests %lld, faulted %d, visitor messages %d, operator sends %d, "
            "drafts %d, closes %d, bans %d, transfers %d, checks %d, violations %lld\n",
            options_.minutes, options_.seed, qlonglong(rig_.sim.requests().size()),
            rig_.sim.randomFaultCount(), visitorMessages_, sends_, drafts_, closes_, bans_, transfers_,
            checks_, qlonglong(violations_.size()));
        for (const QString &v : violations_)
            std::printf("  %s\n", qPrintable(v));
        std::fflush(stdout); // a sanitizer report while tearing down must not swallow the figures
        return violations_.isEmpty() ? 0 : 1;
    }

private:
    chatsim::World &world() { return rig_.sim.world(); }
    AppState &state() { return rig_.state(); }
    ChatPage &page() { return *rig_.form4().chatPage; }
    int chance() { return int(random_.bounded(100)); }

    QList<qint32> openIds() {
        QList<qint32> ids;
        for (const TUserDialog &entry : state().Conversations.entries())
            ids.append(entry.id);
        return ids;
    }

    void click(QWidget *widget) {
        if (widget && widget->isVisible())
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, 2));
    }

    // One moment of the working day: a few visitor events and at most one operator action.
    void step() {
        const Traffic &t = options_.traffic;
        if (chance() < t.arrive && present_.size() < t.maxPresent) {
            chatsim::Visitor visitor;
            visitor.id = nextVisitor_++;
            visitor.name = QStringLiteral("Гость %1").arg(visitor.id);
            visitor.ip = QStringLiteral("10.1.%1.%2").arg(visitor.id / 250).arg(visitor.id % 250);
            world().addVisitor(visitor);
            present_.append(visitor.id);
        }
        for (const qint32 id : openIds())
            served_.insert(id);
        // A visitor without a conversation, or whose conversation has ended, leaves.
        if (chance() < t.leave && !present_.isEmpty()) {
            const qint32 id = present_.at(random_.bounded(int(present_.size())));
            if (!openIds().contains(id) && (!asked_.contains(id) || served_.contains(id))) {
                world().removeVisitor(id);
                present_.removeOne(id);
            }
        }
        if (chance() < t.ask && !present_.isEmpty()) {
            const qint32 id = present_.at(random_.bounded(int(present_.size())));
            if (!openIds().contains(id) && !asked_.contains(id)) {
                world().advance(1);
                world().requestDialog(id, kVisitorLines.at(random_.bounded(int(kVisitorLines.size()))));
                asked_.insert(id);
                ++visitorMessages_;
            }
        }
        int messages = t.messagesPer100 / 100 + (chance() < t.messagesPer100 % 100 ? 1 : 0);
        const QList<qint32> open = openIds();
        for (; messages > 0 && !open.isEmpty(); --messages) {
            const qint32 id = open.at(random_.bounded(int(open.size())));
            world().setVisitorTyping(id, false);
            world().advance(1);
            world().visitorWrites(id, kVisitorLines.at(random_.bounded(int(kVisitorLines.size()))));
            ++visitorMessages_;
        }
        if (chance() < 10) {
            const QList<qint32> ids = openIds();
            if (!ids.isEmpty())
                world().setVisitorTyping(ids.at(random_.bounded(int(ids.size()))), true);
        }
        operatorAction();
    }

    void operatorAction() {
        const QList<qint32> ids = openIds();
        const int roll = chance();
        if (ids.isEmpty())
            return;
        if (roll < 15) { // switch
            click(rig_.form4().dialogsColumn->row(ids.at(random_.bounded(int(ids.size())))));
        } else if (roll < 30 && state().Conversations.shownId() >= 0) { // type a draft
            page().Memo1->setFocus();
            const QString text =
                QStringLiteral("Ответ %1 для %2").arg(++drafts_).arg(state().Conversations.shownId());
            page().Memo1->clear();
            for (const QChar ch : text)
                QTest::sendKeyEvent(QTest::Click, page().Memo1, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            watch_->draftTyped(state().Conversations.shownId(), page().Memo1->toPlainText());
        } else if (roll < 40 && state().Conversations.shownId() >= 0 &&
                   !page().Memo1->toPlainText().isEmpty()) {
            QTest::keyClick(page().Memo1, Qt::Key_Return, Qt::ControlModifier);
            ++sends_;
        } else if (roll < 40 + options_.traffic.close && ids.size() > 3) { // close one
            click(DialogsColumn::closeLabel(
                rig_.form4().dialogsColumn->row(ids.at(random_.bounded(int(ids.size()))))));
            ++closes_;
        } else if (roll < 41 + options_.traffic.close && state().Conversations.shownId() >= 0 &&
                   ids.size() > 3) {
            click(page().Label19);
            ++bans_;
        } else if (roll < 42 + options_.traffic.close && state().Conversations.shownId() >= 0 &&
                   ids.size() > 3) {
            click(page().Label18);
            for (Panel *tile : rig_.console->form5.tiles()) {
                if (tile->Tag == 5) {
                    click(tile);
                    ++transfers_;
                    break;
                }
            }
        }
    }

    // Faults pause until every open conversation has caught up with its visitor; then the checker runs.
    void checkpoint(qint64 elapsedMs) {
        rig_.sim.setRandomFaults(0);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                box->close();
        }
        const bool caught =
            QTest::qWaitFor([&] { return watch_->caughtUp() && !rig_.console->poll.isBusy(); }, 60000);
        QStringList found = watch_->check();
        if (!caught)
            found.prepend(QStringLiteral("the console did not catch up within 60 s"));
        ++checks_;
        for (const QString &v : found)
            violations_.append(QStringLiteral("[%1 s] %2").arg(elapsedMs / 1000).arg(v));
        std::printf("soak: %3lld s, open %lld, requests %lld, faulted %d, violations %lld\n",
                    elapsedMs / 1000, qlonglong(state().Conversations.entries().size()),
                    qlonglong(rig_.sim.requests().size()), rig_.sim.randomFaultCount(),
                    qlonglong(violations_.size()));
        for (const QString &v : found)
            std::printf("  %s\n", qPrintable(v));
        std::fflush(stdout);
        rig_.sim.setRandomFaults(options_.faultRate, options_.seed + quint32(checks_));
    }

    Options options_;
    QRandomGenerator random_;
    ConsoleRig rig_;
    std::unique_ptr<NothingLost> watch_;
    QList<qint32> present_;
    QSet<qint32> asked_;  // asked for a conversation
    QSet<qint32> served_; // had a conversation open in the console
    qint32 nextVisitor_ = 1000;
    int visitorMessages_ = 0, sends_ = 0, drafts_ = 0, closes_ = 0, bans_ = 0, transfers_ = 0, checks_ = 0;
    QStringList violations_;
};

} // namespace

int main(int argc, char **argv) {
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Velmora Soak"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const Options options = parseOptions(app.arguments());
    Soak soak(options);
    return soak.run();
}
