// Moving between conversations by keys, and Escape on the notice, in a real main window.
#include "app/console.h"
#include "kit/fonts.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/main_window.h"
#include "windows/notice_window.h"

#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace velmora;

namespace {

TUserDialog dialog(qint32 id) {
    TUserDialog d;
    d.id = id;
    d.name = QStringLiteral("Гость %1").arg(id);
    d.msgtime = QStringLiteral("2024-05-06 12:00:0%1").arg(id % 10);
    return d;
}

} // namespace

class KeyboardFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Console> rig; // the keys as the console wires them
    TForm4 *form = nullptr;
    TForm6 *notice = nullptr;

    // The conversation shown after `keys` are pressed where the focus is.
    qint32 press(const QKeySequence &keys) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
        QTest::keySequence(target, keys);
        return rig->state.Conversations.shownId();
    }

private slots:
    void initTestCase() {
        registerFonts();
        rig = std::make_unique<Console>(ServerConfig{});
        form = &rig->form4;
        notice = &rig->form6;
        // Rows from the top: 4, 3, 2, 1.
        for (qint32 id : {1, 2, 3, 4})
            rig->state.Conversations.InsertUserToDialogs(dialog(id));
        notice->hide();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    void cleanupTestCase() {
        form = nullptr;
        notice = nullptr;
        rig.reset();
    }

    // From no shown conversation, forward starts at the top and back at the bottom; both wrap, and the
    // keys work from the message box that showing a conversation focuses.
    void stepping() {
        rig->state.Conversations.clearShown();
        QCOMPARE(press(QKeySequence(Qt::CTRL | Qt::Key_Tab)), 4);
        QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet4);
        QTRY_VERIFY(form->chatPage->Memo1->hasFocus());
        QCOMPARE(press(QKeySequence(Qt::CTRL | Qt::Key_Tab)), 3);
        QCOMPARE(press(QKeySequence(Qt::ALT | Qt::Key_Down)), 2);
        QCOMPARE(press(QKeySequence(Qt::ALT | Qt::Key_Down)), 1);
        QCOMPARE(press(QKeySequence(Qt::CTRL | Qt::Key_Tab)), 4);
        QCOMPARE(press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)), 1);
        QCOMPARE(press(QKeySequence(Qt::ALT | Qt::Key_Up)), 2);
        rig->state.Conversations.clearShown();
        QCOMPARE(press(QKeySequence(Qt::ALT | Qt::Key_Up)), 1);
    }

    // Ctrl+n shows the n-th row; past the last row nothing changes.
    void nth_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<qint32>("shown");
        QTest::newRow("first") << 1 << 4;
        QTest::newRow("third") << 3 << 2;
        QTest::newRow("last") << 4 << 1;
        QTest::newRow("past the last") << 9 << 3;
    }
    void nth() {
        QFETCH(int, n);
        QFETCH(qint32, shown);
        form->Panel14Click(3);
        QCOMPARE(press(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + n))), shown);
    }

    // Escape ignores the notice while it is up; otherwise it leaves the message box as it was.
    void escapeIgnoresTheNotice() {
        form->Panel14Click(2);
        QTRY_VERIFY(form->chatPage->Memo1->hasFocus());
        form->chatPage->Memo1->setPlainText(QStringLiteral("черновик"));
        notice->FormShow(QStringLiteral("Есть новые сообщения"), QStringLiteral("Гость 1"), QString());
        QVERIFY(notice->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!notice->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(form->chatPage->Memo1->toPlainText(), QStringLiteral("черновик"));
        QCOMPARE(rig->state.Conversations.shownId(), 2);
    }
};

QTEST_MAIN(KeyboardFlowTest)
#include "keyboard_flow_test.moc"
