// The caret stops blinking a while after the last key, click or focus change, and blinks again at
// the next one.
#include "kit/caret_rest.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>

using namespace std::chrono_literals;
using namespace velmora;

class CaretRestTest : public QObject {
    Q_OBJECT

private slots:
    void restsAndWakes() {
        const int desktop = QApplication::cursorFlashTime();
        QVERIFY(desktop > 0);
        QTextEdit edit;
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&edit));

        {
            CaretRest rest(100ms);
            QTRY_VERIFY(rest.isResting());
            QCOMPARE(QApplication::cursorFlashTime(), 0);

            QTest::keyClick(&edit, Qt::Key_A);
            QVERIFY(!rest.isResting());
            QCOMPARE(QApplication::cursorFlashTime(), desktop);
            QCOMPARE(edit.toPlainText(), QStringLiteral("a"));

            QTRY_VERIFY(rest.isResting());
            QTest::mouseClick(edit.viewport(), Qt::LeftButton);
            QCOMPARE(QApplication::cursorFlashTime(), desktop);
            QTRY_VERIFY(rest.isResting());
        }
        // Gone while resting, it leaves the desktop's blink as it found it.
        QCOMPARE(QApplication::cursorFlashTime(), desktop);
    }

    void blinkingOffStaysOff() {
        const int desktop = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        {
            CaretRest rest(10ms);
            QTextEdit edit;
            edit.show();
            QTest::keyClick(&edit, Qt::Key_A);
            QVERIFY(!rest.isResting());
            QCOMPARE(QApplication::cursorFlashTime(), 0);
        }
        QApplication::setCursorFlashTime(desktop);
    }
};

QTEST_MAIN(CaretRestTest)
#include "caret_rest_test.moc"
