// Moving between conversations by keys, Escape on the notice, and working the pages with Tab, the
// arrows and Enter, in a real main window.
#include "app/console.h"
#include "kit/accessible.h"
#include "kit/fonts.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/main_window.h"
#include "windows/notice_window.h"
#include "windows/sites_page.h"
#include "windows/visitors_page.h"

#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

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

    // Tab leaves the message box for the send button, Shift+Tab comes back; no tab goes into the text.
    void tabLeavesTheMessageBox() {
        form->Panel14Click(3);
        ChatPage *page = form->chatPage;
        QTRY_VERIFY(page->Memo1->hasFocus());
        page->Memo1->setPlainText(QStringLiteral("ответ"));
        QTest::keyClick(page->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page->Image2);
        QTest::keyClick(page->Image2, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), page->Memo1);
        QCOMPARE(page->Memo1->toPlainText(), QStringLiteral("ответ"));
    }

    // The conversations list is one stop of Tab: its rows go by the arrows, Enter shows one, Right
    // reaches its "x" and Left comes back; Tab and Shift+Tab leave the list.
    void rowsByKeys() {
        form->Label5->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form->Label5, Qt::Key_Tab);
        QList<Panel *> rows = form->dialogsColumn->rows(); // 4, 3, 2, 1
        QTRY_COMPARE(QApplication::focusWidget(), rows.at(0));
        QTest::keyClick(rows.at(0), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows.at(1));
        QTest::keyClick(rows.at(1), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), rows.at(3));
        QTest::keyClick(rows.at(3), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rows.at(2));

        QLabel *close = DialogsColumn::closeLabel(rows.at(2));
        QTest::keyClick(rows.at(2), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), close);
        // The close is the actions' (a request): the key is seen where the column reports the click.
        QObject::disconnect(form->dialogsColumn, &DialogsColumn::Label24Click, form, nullptr);
        QSignalSpy closes(form->dialogsColumn, &DialogsColumn::Label24Click);
        QTest::keyClick(close, Qt::Key_Return);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(closes.at(0).at(0).toInt(), 2);
        QTest::keyClick(close, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), rows.at(2));

        QTest::keyClick(rows.at(2), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form->Label5);
        // Back into the list: the row last focused there.
        QTest::keyClick(form->Label5, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rows.at(2));
        QTest::keyClick(rows.at(2), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() && !form->ScrollBox1->isAncestorOf(QApplication::focusWidget()));

        rows.at(2)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(rows.at(2), Qt::Key_Return);
        QCOMPARE(rig->state.Conversations.shownId(), rows.at(2)->Tag);
        QTRY_VERIFY(form->chatPage->Memo1->hasFocus());
    }

    // The focused control is framed in the design's blue; without the focus it looks as before.
    void focusIsFramed() {
        QWidget *nav = form->Label3;
        const auto edge = [nav] { return nav->grab().toImage().pixelColor(0, nav->height() / 2); };
        form->chatPage->Memo1->setFocus(Qt::OtherFocusReason);
        const QColor unfocused = edge();
        QVERIFY(unfocused != QColor::fromRgb(kFocusFrameRgb));
        nav->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(edge(), QColor::fromRgb(kFocusFrameRgb));
        form->chatPage->Memo1->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(edge(), unfocused);
    }

    // The pages are reached by Tab from the navigation, and a filter's menu opens by Enter.
    void pagesByKeys() {
        form->Label4->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Label4, Qt::Key_Space);
        QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet3);
        VisitorsPage *page = form->visitorsPage;
        page->Label25->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->Label25, Qt::Key_Return);
        QTRY_VERIFY(page->AllUsers->isVisible());
        QTest::keyClick(page->AllUsers, Qt::Key_Escape);
        QTRY_VERIFY(!page->AllUsers->isVisible());
        QTest::keyClick(page->Label25, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page->Label26);
        QTest::keyClick(page->Label26, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page->ScrollBox4); // no visitor: the list itself
    }

    // A site's removal is in its context menu: the menu key opens it on the focused site.
    void siteMenuByKeys() {
        rig->state.Sites.InsertSiteToScrollBox(
            12, TSite{QStringLiteral("12"), QStringLiteral("shop.example"), {}});
        rig->state.Sites.InsertSiteToScrollBox(
            14, TSite{QStringLiteral("14"), QStringLiteral("tours.example"), {}});
        form->Label2Click();
        SitesPage *page = form->sitesPage;
        page->ScrollBox3->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), page->siteBox(12));
        QTest::keyClick(page->siteBox(12), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), page->siteBox(14));
        // The menu runs its own loop (the widget's actions menu): it is read and closed from inside it.
        QStringList offered;
        QTimer reader;
        connect(&reader, &QTimer::timeout, this, [&offered] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (const QAction *action : menu->actions())
                    offered.append(action->text());
                menu->close();
            }
        });
        reader.start(10);
        QCoreApplication::postEvent(page->siteBox(14),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier));
        QTRY_COMPARE(offered, QStringList{QStringLiteral("Удалить сайт")});
    }
};

QTEST_MAIN(KeyboardFlowTest)
#include "keyboard_flow_test.moc"
