// Signing in while the server fails in each way: the message the sign-in window shows, the window
// staying usable, and a later sign-in bringing the console to where a run without trouble stands.
#include "kit/message_box.h"
#include "support/fault_rig.h"
#include "support/shared_contexts.h"
#include "windows/sign_in_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// The message of an error that ended the sign-in is the error's own description.
const QString kDescribedError = QStringLiteral("(an error box with its description)");

QStringList settledStart() {
    FaultRig rig;
    if (!rig.start() || !rig.settle())
        return {QStringLiteral("the console did not start")};
    return rig.snapshot();
}

QStringList baseline() {
    static const QStringList made = settledStart();
    return made;
}

} // namespace

class SignInFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { FaultRig::closeBoxes(); }

    void aFailedSignInSaysWhyAndTheNextOneWorks_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<QString>("message");
        const QString token = QStringLiteral("get-csrf-token");
        const QString login = QStringLiteral("login");
        const QString noToken = connectionLostText(QStringLiteral("3"));
        const QString noLogin = connectionLostText(QStringLiteral("4"));
        const QList<std::tuple<QString, Trouble, QString>> rows{
            {token, Trouble::Status500, noToken},
            {token, Trouble::Delay, noToken},
            {token, Trouble::Drop, noToken},
            {token, Trouble::Untrusted, noToken},
            {token, Trouble::EmptyBody, kDescribedError},
            {token, Trouble::MalformedJson, kDescribedError},
            {login, Trouble::Status500, noLogin},
            {login, Trouble::Delay, noLogin},
            {login, Trouble::Drop, noLogin},
            // A certificate changed between the two requests cannot reach the connection the token
            // came on; the login's untrusted case is the token's.
            {login, Trouble::EmptyBody, QStringLiteral("Пользователь не найден!")},
            {login, Trouble::MalformedJson, kDescribedError},
        };
        for (const auto &[path, trouble, message] : rows)
            QTest::addRow("%s, %s", qPrintable(path), qPrintable(troubleName(trouble)))
                << path << trouble << message;
    }

    void aFailedSignInSaysWhyAndTheNextOneWorks() {
        QFETCH(QString, path);
        QFETCH(Trouble, trouble);
        QFETCH(QString, message);
        FaultRig rig;
        rig.setTrouble(path, trouble);
        TForm8 &form8 = rig.console->signInScreen.form8();
        form8.show();
        form8.Edit1->setText(ConsoleRig::kLogin);
        form8.Edit2->setText(ConsoleRig::kPassword);
        QCoro::waitFor(rig.console->signInScreen.Image1Click());

        const QStringList boxes = FaultRig::shownBoxes();
        QCOMPARE(boxes.size(), 1);
        if (message == kDescribedError)
            QVERIFY(!boxes.first().isEmpty() && !boxes.first().startsWith(QStringLiteral("Отсутствует")));
        else
            QCOMPARE(boxes.first(), message);
        // The sign-in window stays, ready for another try; nothing polls.
        QVERIFY(form8.isVisible());
        QVERIFY(!rig.form4().isVisible());
        QVERIFY(form8.Image1->isEnabled());
        QVERIFY(!rig.console->poll.isRunning());

        rig.clearTrouble();
        FaultRig::closeBoxes();
        QVERIFY(rig.start());
        QVERIFY(rig.settle());
        QCOMPARE(FaultRig::shownBoxes(), QStringList{});
        QCOMPARE(rig.snapshot(), baseline());
    }
};

QTEST_MAIN(SignInFaultsTest)
#include "sign_in_faults_test.moc"
