#include "session_rig.h"

using namespace sessiontest;

// No Secret Service on the session bus: the console signs in but cannot remember the password.
class KeychainUnavailableTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-no-bus"); }

    void signsInAndSaysSoOnce() {
        Rig rig;
        QWidget mainWindow;
        rig.screen->setMainWindow(&mainWindow);
        rig.type(kLogin, kPassword);

        rig.signIn();

        QVERIFY(rig.target.calls.contains("shown"));
        QCOMPARE(messageTexts(),
                 QStringList{"Системное хранилище паролей недоступно: пароль не будет запомнен."});
        // Said as the sign-in window goes: it stands above the main window that comes instead.
        QTRY_VERIFY([&mainWindow] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("messageBox") && widget->isVisible())
                    return widget->parentWidget() == &mainWindow;
            return false;
        }());
        QCOMPARE(setting("login"), kLogin);
        QVERIFY(!settingsFile().contains(kPassword.toUtf8()));
        CredentialStore store;
        QCOMPARE(QCoro::waitFor(store.storedPassword()), QStringLiteral("0"));

        closeMessages();
        rig.form().showForSignIn();
        rig.signIn();
        QCOMPARE(rig.target.calls.count("shown"), 2);
        QCOMPARE(messageTexts(), QStringList());
    }
};

QTEST_MAIN(KeychainUnavailableTest)
#include "keychain_unavailable_test.moc"
