/*
 * Checks the sign-in window on its own, without a session or server: layout, fonts, colours, focus
 * order, keys, closing and the demo hint. Test functions build a fresh TForm8 and reach its
 * controls as members or by object name, so renaming a control breaks the lookups. Clicks and
 * closing are observed as signals through QSignalSpy. The tests on focus and keys first show the
 * window and wait until it is active, because Qt hands out keyboard focus only in an active
 * window.
 */
#include "windows/sign_in_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;

class SignInWindowTest : public QObject {
    Q_OBJECT
private slots:
    void controlsArePlaced_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // Rectangles are x, y, width and height. The column keeps gaps of 6 pixels: Edit1 ends at
        // 278 + 22 = 300 and Edit2 starts at 306, then 328 to 334 and 351 to 357.
        QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 1144, 41);
        QTest::newRow("Image2") << "Image2" << QRect(499, 9, 123, 26);
        QTest::newRow("Edit1") << "Edit1" << QRect(481, 278, 169, 22);
        QTest::newRow("Edit2") << "Edit2" << QRect(481, 306, 169, 22);
        QTest::newRow("CheckBox1") << "CheckBox1" << QRect(481, 334, 97, 17);
        QTest::newRow("Image1") << "Image1" << QRect(517, 357, 113, 25);
    }
    void controlsArePlaced() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TForm8 form;
        auto *control = form.findChild<QWidget *>(name);
        // findChild() gives null for an unknown name, and this check leaves the test before the
        // pointer is used.
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
    }

    void fontsAndTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::newRow("Form8") << "Form8"
                               << "Tahoma" << 11;
        QTest::newRow("Edit1") << "Edit1"
                               << "Tahoma" << 12;
        QTest::newRow("Edit2") << "Edit2"
                               << "Tahoma" << 12;
        QTest::newRow("CheckBox1") << "CheckBox1"
                                   << "Arial" << 12;
    }
    void fontsAndTexts() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        TForm8 form;
        // findChild() looks only among descendants, so the form's own name needs a case of its
        // own.
        QWidget *control = name == form.objectName() ? &form : form.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->font().family(), family);
        // pixelSize() is -1 for a font set in points, so these values also require that the size
        // was given in pixels.
        QCOMPARE(control->font().pixelSize(), pixels);
    }

    void windowLooksAsDesigned() {
        TForm8 form;
        QCOMPARE(form.objectName(), QStringLiteral("Form8"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Velmora 1.43"));
        QCOMPARE(form.size(), QSize(1144, 641));
        // Equal minimum and maximum sizes keep the user from resizing the window, which the fixed
        // control positions rely on.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(form.Panel1->palette().color(QPalette::Window), QColor(0x4D, 0x64, 0x74));

        QCOMPARE(form.Edit1->placeholderText(), QStringLiteral("Email"));
        QVERIFY(form.Edit1->toolTip().isEmpty());
        QVERIFY(!form.Edit1->hasFrame());
        QCOMPARE(form.Edit2->placeholderText(), QStringLiteral("Пароль"));
        QCOMPARE(form.Edit2->echoMode(), QLineEdit::Password);
        QCOMPARE(form.CheckBox1->text(), QStringLiteral("Запомнить"));
        QVERIFY(form.CheckBox1->isChecked());
        QCOMPARE(form.CheckBox1->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(form.Edit1->text().isEmpty());
        QVERIFY(form.Edit2->text().isEmpty());

        form.showForSignIn();
        // The whole screen is used, with its offset for a second monitor. On a 1920 x 1080 screen
        // at 0,0 the position is (1920 - 1144) / 2 = 388 and (1080 - 641) / 2 = 219, rounded down.
        const QRect screen = form.screen()->geometry();
        QCOMPARE(form.pos(),
                 QPoint(screen.x() + (screen.width() - 1144) / 2, screen.y() + (screen.height() - 641) / 2));
    }

    // The boxes take the focus backwards from "Запомнить"; the sign-in button comes after them.
    void activationFocusesCheckBoxAndTabsBackwards() {
        TForm8 form;
        // Focus is first put on another control, so finding it on CheckBox1 later proves that
        // showing and activating the window moved it.
        form.Edit1->setFocus();
        form.showForSignIn();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_COMPARE(QApplication::focusWidget(), form.CheckBox1);

        QTest::keyClick(form.CheckBox1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Edit2);
        QTest::keyClick(form.Edit2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Edit1);
        QTest::keyClick(form.Edit1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Image1);
    }

    void onlyTheButtonSignsIn() {
        TForm8 form;
        QSignalSpy clicks(&form, &TForm8::Image1Click);
        form.showForSignIn();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClicks(form.Edit1, "op@example.com");
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        QTest::keyClicks(form.Edit2, "secret");
        QTest::keyClick(form.Edit2, Qt::Key_Return);
        QTest::keyClick(form.Edit2, Qt::Key_Enter);
        // Three presses of Return and Enter inside the boxes must not reach the button, as they
        // could if it acted as a dialog's default button.
        QCOMPARE(clicks.count(), 0);

        // The focused widget is noted before the click, since the click must not move it.
        QWidget *focused = QApplication::focusWidget();
        QTest::mouseClick(form.Image1, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(QApplication::focusWidget(), focused); // a click leaves the focus where it was

        // Focused, the button signs in by Space or Enter.
        form.Edit1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.Edit1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Image1);
        // The counts add up from the mouse click: Space makes 2, Return 3 and the keypad's Enter
        // 4.
        QTest::keyClick(form.Image1, Qt::Key_Space);
        QCOMPARE(clicks.count(), 2);
        QTest::keyClick(form.Image1, Qt::Key_Return);
        QCOMPARE(clicks.count(), 3);
        QTest::keyClick(form.Image1, Qt::Key_Enter);
        QCOMPARE(clicks.count(), 4);
    }

    void closingEndsTheProgram() {
        TForm8 form;
        QSignalSpy closed(&form, &TForm8::FormClose);
        form.showForSignIn();
        // close() returns true only when the window accepted the close event; FormClose must be
        // emitted exactly once for it.
        QVERIFY(form.close());
        QCOMPARE(closed.count(), 1);
    }

    void showForSignInFillsTheEmail() {
        TForm8 form;
        // Text is put into Edit2 before the window is shown to prove that showForSignIn() writes
        // the e-mail and leaves the password box alone.
        form.Edit2->setText("typed");
        form.showForSignIn("op@example.com");
        QVERIFY(form.isVisible());
        QCOMPARE(form.Edit1->text(), QStringLiteral("op@example.com"));
        QCOMPARE(form.Edit2->text(), QStringLiteral("typed"));
    }

    void demoCredentialsOnlyWhenAsked() {
        TForm8 form;
        // The label must not exist until showDemoCredentials() is called; a hidden one would be
        // found here too.
        QVERIFY(!form.findChild<QLabel *>(QStringLiteral("DemoHint")));
        form.showDemoCredentials(QStringLiteral("demo@velmora.test"), QStringLiteral("demo"));
        form.showForSignIn();
        const auto *hint = form.findChild<QLabel *>(QStringLiteral("DemoHint"));
        // isVisible() is true only when the parents are shown as well, so the window has to be
        // shown before this check.
        QVERIFY(hint && hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Демо: demo@velmora.test / demo"));
        // Below the button, inside the window.
        QVERIFY(hint->geometry().top() >= form.Image1->geometry().bottom());
        // The button's last row is 357 + 25 - 1 = 381 and the window's is 640, so the hint has to
        // fit between them.
        QVERIFY(form.rect().contains(hint->geometry()));
    }
};

QTEST_MAIN(SignInWindowTest)
#include "sign_in_window_test.moc"
