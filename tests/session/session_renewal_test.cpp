// A session the server refuses (it restarted, or the session expired) against the simulator: with
// remembered credentials the console signs in again by itself and goes on polling with the lists and
// drafts as they were; without them, or when signing in again fails, the sign-in window comes with the
// e-mail filled in and the reason, and a sign-in of the same operator finds everything kept.
#include "session/session_rig.h"
#include "support/console_rig.h"
#include "windows/chat_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

constexpr qint32 kVisitor = 101;
const QString kDraft = QStringLiteral("Сейчас посмотрю заказ");
const QString kEnded = QStringLiteral("Сеанс на сервере завершён. Войдите снова.");

} // namespace

class SessionRenewalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConsoleRig> rig;

    Console &console() { return *rig->console; }
    TForm8 &form8() { return console().signInScreen.form8(); }
    qsizetype count(const QString &path) const { return rig->sim.requestsTo(path).size(); }
    // The session id the last update carried.
    QString lastUpdateSession() const {
        return rig->sim.requestsTo(QStringLiteral("operator/update")).constLast().cookie("MibewSessionID");
    }

    // Signs in (remembering the password or not), opens the visitor's conversation and types a draft.
    void start(bool remember) {
        rig = std::make_unique<ConsoleRig>();
        chatsim::Visitor visitor;
        visitor.id = kVisitor;
        rig->sim.world().addVisitor(visitor);
        rig->sim.world().requestDialog(kVisitor, QStringLiteral("Где мой заказ?"));
        console().poll.setIntervalMs(200);
        form8().CheckBox1->setChecked(remember);
        QVERIFY(rig->signIn());
        QTRY_VERIFY_WITH_TIMEOUT(console().state.Conversations.find(kVisitor), 20000);
        rig->form4().Panel14Click(kVisitor);
        rig->form4().chatPage->Memo1->setPlainText(kDraft);
        QTRY_VERIFY_WITH_TIMEOUT(!console().state.Visitors.isEmpty(), 20000);
    }
    // What the operator had before the session was refused is all still there.
    void nothingLost() {
        const TUserDialog *conversation = console().state.Conversations.find(kVisitor);
        QVERIFY(conversation);
        QCOMPARE(conversation->optypemsg, kDraft);
        QVERIFY(!console().state.Visitors.isEmpty());
        QCOMPARE(console().state.Conversations.shownId(), kVisitor);
    }

private slots:
    void init() { sessiontest::forgetEverything(); }
    void cleanup() {
        rig.reset();
        sessiontest::forgetEverything();
    }

    void rememberedCredentialsSignInAgainQuietly() {
        start(true);
        const QString before = console().session.SessionId();
        rig->sim.clearRequests();
        rig->sim.endAllSessions();

        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("login")) == 1, 20000);
        // Polling goes on with the new session.
        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("operator/update")) >= 3 &&
                                     lastUpdateSession() == console().session.SessionId(),
                                 20000);
        QVERIFY(console().session.SessionId() != before);
        QCOMPARE(rig->sim.signedInOperator(console().session.SessionId()), ConsoleRig::kOperatorId);
        QVERIFY(rig->form4().isVisible());
        QVERIFY(!form8().isVisible());
        QCOMPARE(sessiontest::messageTexts(), QStringList());
        nothingLost();
        QCOMPARE(rig->form4().chatPage->Memo1->toPlainText(), kDraft);
    }

    // Nothing remembered: the sign-in window with the e-mail and the reason; the poll stops. Signing
    // in again as the same operator finds the conversation and its draft.
    void withoutRememberedCredentialsTheSignInWindowSaysWhy() {
        start(false);
        rig->sim.endAllSessions();
        QTRY_VERIFY_WITH_TIMEOUT(form8().isVisible(), 20000);
        QCOMPARE(form8().Edit1->text(), ConsoleRig::kLogin);
        QVERIFY(!rig->form4().isVisible());
        QCOMPARE(sessiontest::messageTexts(), QStringList{kEnded});
        QCOMPARE(count(QStringLiteral("login")), 1); // only the first sign-in's
        QTRY_VERIFY(!console().poll.isRunning());
        sessiontest::closeMessages();

        QVERIFY(rig->signIn());
        nothingLost();
        QTRY_VERIFY_WITH_TIMEOUT(lastUpdateSession() == console().session.SessionId(), 20000);
    }

    // Remembered credentials that no longer sign in, or no server: the sign-in window says why.
    void signingInAgainFails_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << true << kEnded + QStringLiteral("\nНеверный логин или пароль");
        QTest::newRow("no connection")
            << false
            << QStringLiteral("Сеанс на сервере завершён, а войти снова не удалось: нет связи с сервером.");
    }
    void signingInAgainFails() {
        QFETCH(bool, refused);
        QFETCH(QString, reason);
        start(true);
        if (refused)
            rig->sim.world().account(ConsoleRig::kLogin)->password = QStringLiteral("changed");
        else
            rig->sim.setFault(QStringLiteral("get-csrf-token"), chatsim::Fault::Status500);
        rig->sim.endAllSessions();
        QTRY_VERIFY_WITH_TIMEOUT(form8().isVisible(), 20000);
        QCOMPARE(sessiontest::messageTexts(), QStringList{reason});
        QCOMPARE(form8().Edit1->text(), ConsoleRig::kLogin);
        QVERIFY(!rig->form4().isVisible());
        QVERIFY(console().session.SignedOut());
        nothingLost();
    }
};

QTEST_MAIN(SessionRenewalTest)
#include "session_renewal_test.moc"
