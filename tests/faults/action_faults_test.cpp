// The operator's direct actions while the server fails in each way: the message the console shows
// (or none), the console still working, and after the trouble is over the same model and windows as
// a run in which nothing went wrong.
#include "document/transcript_markup.h"
#include "kit/message_box.h"
#include "kit/transcript_view.h"
#include "support/fault_rig.h"
#include "support/shared_contexts.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/sign_in_window.h"
#include "windows/sites_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <qcoro/qcorotask.h>

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kReply = QStringLiteral("Да, размер M есть.");
const QString kPhone = QStringLiteral("+7 900 123-45-67");

// One action of the operator, as the controls run it, with what stays usable after it failed.
struct Action {
    QString path;        // what it posts to
    QString failureText; // shown when the exchange fails; empty: nothing shown
    std::function<QCoro::Task<>(FaultRig &)> run;
    std::function<bool(FaultRig &)> usable; // its control reacts again
    bool retried;                           // the operator does it again once the trouble is over
    // What a failed exchange leaves on purpose, applied to the faultless result (none: nothing).
    std::function<void(QStringList &)> leftByFailure = {};
};

// A message that did not get through is back in the box, which is its conversation's draft, and its
// block is marked as not delivered.
void undeliveredReply(QStringList &snapshot) {
    constexpr qsizetype kDraftField = 15; // of a "dialog|" line
    for (QString &line : snapshot) {
        if (line == u"draft|")
            line += kReply;
        else if (line.startsWith(u"transcript|") || line.startsWith(u"dialog|")) {
            const qsizetype block = line.lastIndexOf(kReply);
            const qsizetype end = block < 0 ? -1 : line.indexOf(QStringLiteral("</div>"), block);
            if (end < 0)
                continue;
            line.insert(end, undeliveredMark());
            if (QStringList fields = line.split(u'|'); line.startsWith(u"dialog|") &&
                                                       fields.size() > kDraftField &&
                                                       fields.at(kDraftField).isEmpty()) {
                fields[kDraftField] = kReply;
                line = fields.join(u'|');
            }
        }
    }
}

Panel *transferTile(FaultRig &rig, qint32 opid) {
    for (Panel *tile : rig.console->form5.ScrollBox1->content()->findChildren<Panel *>())
        if (tile->Tag == opid)
            return tile;
    return nullptr;
}

const QHash<QString, Action> &actions() {
    static const QHash<QString, Action> table{
        {QStringLiteral("send"),
         {QStringLiteral("operator/message"), connectionLostText(),
          [](FaultRig &rig) {
              rig.form4().chatPage->Memo1->setPlainText(kReply);
              return rig.form4().chatPage->Image2Click();
          },
          [](FaultRig &rig) { return rig.form4().chatPage->Image2->isEnabled(); }, false, undeliveredReply}},
        {QStringLiteral("close"),
         {QStringLiteral("user/close"), connectionLostText(),
          [](FaultRig &rig) { return rig.form4().Label24Click(FaultRig::kConversation); },
          [](FaultRig &rig) {
              Panel *row = rig.form4().dialogsColumn->row(FaultRig::kConversation);
              return row && DialogsColumn::closeLabel(row)->isEnabled();
          },
          true}},
        {QStringLiteral("ban"),
         {QStringLiteral("ban"), connectionLostText(),
          [](FaultRig &rig) { return rig.form4().Label19Click(); },
          [](FaultRig &rig) { return rig.form4().chatPage->Label19->isEnabled(); }, true}},
        {QStringLiteral("save details"),
         {QStringLiteral("saveusercomment.php"), connectionLostText(),
          [](FaultRig &rig) {
              rig.form4().chatPage->Edit2->setText(kPhone);
              return rig.form4().Button2Click();
          },
          [](FaultRig &rig) { return rig.form4().chatPage->Button2->isEnabled(); }, true}},
        {QStringLiteral("delete site"),
         {QStringLiteral("deletesite.php"), QString(),
          [](FaultRig &rig) {
              const QList<Panel *> boxes = rig.form4().sitesPage->siteBoxes();
              return rig.form4().LabelSiteClose(boxes.isEmpty() ? nullptr
                                                                : SitesPage::boxLabel(boxes.first()));
          },
          [](FaultRig &rig) { return rig.form4().sitesPage->siteBoxes().size() == 1; }, true}},
        {QStringLiteral("transfer"),
         {QStringLiteral("/api-chat/user/redirect"), QString(),
          [](FaultRig &rig) -> QCoro::Task<> {
              TForm5 &picker = rig.console->form5;
              if (!picker.isVisible())
                  rig.form4().Label18Click();
              co_await picker.ClickOpWindow(transferTile(rig, 5));
          },
          // The picker stays open with its tiles, so the operator can choose again.
          [](FaultRig &rig) {
              return rig.console->form5.isVisible() && transferTile(rig, 5) &&
                     transferTile(rig, 5)->parentWidget()->isEnabled();
          },
          true}},
        {QStringLiteral("sign-out"),
         {QStringLiteral("logout"), connectionLostText(QStringLiteral("2")),
          [](FaultRig &rig) { return rig.console->sessionFlows.Label5Click(); },
          [](FaultRig &rig) { return rig.console->signInScreen.form8().isVisible(); }, false}},
        {QStringLiteral("start from the visitor card"),
         {QStringLiteral("user/open"), QString(),
          [](FaultRig &rig) {
              for (const TUserSB &visitor : rig.state().Visitors.list())
                  if (visitor.id == FaultRig::kVisitor)
                      rig.console->form7.SetUserInfo(visitor);
              return rig.console->form7.Image1Click();
          },
          [](FaultRig &rig) { return rig.console->form7.Image1->isEnabled(); }, true}},
    };
    return table;
}

bool transportFailure(Trouble trouble) {
    return trouble != Trouble::EmptyBody && trouble != Trouble::MalformedJson;
}

// Plays the script with `name` done once (and again after the trouble when it failed) and returns
// the state after the visitor wrote again.
QStringList play(const QString &name, std::optional<Trouble> trouble) {
    const Action &action = actions()[name];
    FaultRig rig;
    if (!rig.start())
        return {QStringLiteral("the console did not start")};
    if (trouble)
        rig.setTrouble(action.path, *trouble);
    QCoro::waitFor(action.run(rig));
    if (trouble) {
        rig.clearTrouble();
        if (name == QLatin1String("sign-out")) {
            if (!rig.signIn())
                return {QStringLiteral("no second sign-in")};
        } else if (action.retried && transportFailure(*trouble)) {
            QCoro::waitFor(action.run(rig));
        }
    } else if (name == QLatin1String("sign-out") && !rig.signIn()) {
        return {QStringLiteral("no second sign-in")};
    }
    rig.console->form5.hide();
    if (!rig.settle())
        return {QStringLiteral("the ticks stopped")};
    return rig.snapshot();
}

} // namespace

class ActionFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { FaultRig::closeBoxes(); }

    void eachActionFailingShowsItsMessageAndRecovers_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Trouble>("trouble");
        for (const QString &name :
             {QStringLiteral("send"), QStringLiteral("close"), QStringLiteral("ban"),
              QStringLiteral("save details"), QStringLiteral("delete site"), QStringLiteral("transfer"),
              QStringLiteral("sign-out"), QStringLiteral("start from the visitor card")})
            for (Trouble trouble : kAllTroubles)
                QTest::addRow("%s, %s", qPrintable(name), qPrintable(troubleName(trouble)))
                    << name << trouble;
    }

    void eachActionFailingShowsItsMessageAndRecovers() {
        QFETCH(QString, action);
        QFETCH(Trouble, trouble);
        const Action &a = actions()[action];
        const QStringList expectedBoxes = transportFailure(trouble) && !a.failureText.isEmpty()
                                              ? QStringList{a.failureText}
                                              : QStringList{};

        FaultRig rig;
        QVERIFY(rig.start());
        rig.setTrouble(a.path, trouble);
        QCoro::waitFor(a.run(rig));
        QCOMPARE(FaultRig::shownBoxes(), expectedBoxes);

        // The console goes on while the trouble lasts, its control reacts again, and no box piles up.
        if (action != QLatin1String("sign-out"))
            QVERIFY(rig.waitTicks(3));
        if (transportFailure(trouble))
            QVERIFY(a.usable(rig));
        QCOMPARE(FaultRig::shownBoxes(), expectedBoxes);

        rig.clearTrouble();
        FaultRig::closeBoxes();
        if (action == QLatin1String("sign-out"))
            QVERIFY(rig.signIn());
        else if (a.retried && transportFailure(trouble))
            QCoro::waitFor(a.run(rig));
        rig.console->form5.hide();
        QVERIFY(rig.settle());
        QCOMPARE(FaultRig::shownBoxes(), QStringList{});
        QStringList expected = FaultRig::baseline(action, [&] { return play(action, std::nullopt); });
        if (a.leftByFailure && transportFailure(trouble))
            a.leftByFailure(expected);
        QCOMPARE(rig.snapshot(), expected);
    }

    // A dropped answer to a message must not make the console post it again by itself: the server
    // sees the message once, and the operator is told that it may not have arrived.
    void aDroppedMessageIsPostedOnce_data() {
        QTest::addColumn<int>("drops");
        QTest::newRow("every answer dropped") << -1;
        QTest::newRow("only the first answer dropped") << 1;
    }

    void aDroppedMessageIsPostedOnce() {
        QFETCH(int, drops);
        FaultRig rig;
        QVERIFY(rig.start());
        // Reuse a warm connection: the case in which a client may silently send again.
        QVERIFY(rig.waitTicks(1));
        rig.sim.setFault(QStringLiteral("operator/message"), chatsim::Fault::Drop, drops);
        QCoro::waitFor(actions()[QStringLiteral("send")].run(rig));
        QCOMPARE(rig.sim.requestsTo(QStringLiteral("operator/message")).size(), 1);
        QCOMPARE(FaultRig::shownBoxes(), QStringList{connectionLostText()});
    }

    // Closing the main window ends the program after the logout, whether or not the logout gets
    // through, and shows nothing.
    void theExitEndsWhateverTheLogoutMeets_data() {
        QTest::addColumn<Trouble>("trouble");
        for (Trouble trouble : kAllTroubles)
            QTest::addRow("%s", qPrintable(troubleName(trouble))) << trouble;
    }

    void theExitEndsWhateverTheLogoutMeets() {
        QFETCH(Trouble, trouble);
        FaultRig rig;
        bool ended = false;
        rig.console->poll.setExitProcess([&ended] { ended = true; });
        QVERIFY(rig.start());
        rig.setTrouble(QStringLiteral("logout"), trouble);
        rig.form4().close();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        QCOMPARE(FaultRig::shownBoxes(), QStringList{});
    }
};

QTEST_MAIN(ActionFaultsTest)
#include "action_faults_test.moc"
