// The transcript's page let go while nobody looks at it: the main window hidden to the tray or
// minimised, or the transcript out of sight, each for its (here shortened) delay. Its renderer ends;
// showing the window again brings the shown conversation's transcript back whole and at its end, with
// the drafts, the marks and the unread counts as the model keeps them, also when changes were still
// queued for the page; a find bar open over it closes with it.
#include "document/transcript_markup.h"
#include "kit/find_bar.h"
#include "kit/transcript_view.h"
#include "support/page_script.h"
#include "support/window_rig.h"
#include "windows/chat_page.h"
#include "windows/transcript_rest.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

enum class Away { Tray, Minimised, MinimisedThenTray, OtherPage };

// Whether process `pid` has ended (gone, or only its exit status left for its parent).
bool ended(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace

Q_DECLARE_METATYPE(Away)

class TranscriptRestTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowRig> rig;
    TForm4 *form = nullptr;
    TranscriptView *view = nullptr;

    static TranscriptMessage visitorSays(int n) {
        return receivedMessage(MessageKind::Visitor,
                               QStringLiteral("2024-05-01 10:%1:00").arg(n % 60, 2, 10, QChar(u'0')),
                               QStringLiteral("Сообщение %1 посетителя").arg(n));
    }
    void listConversation(qint32 id, int messages, const QString &unread = QString()) {
        TUserDialog entry;
        entry.id = id;
        entry.name = QStringLiteral("Гость %1").arg(id);
        entry.newmsgcnt = unread;
        for (int n = 0; n < messages; ++n)
            entry.messages.append(visitorSays(n));
        rig->state.Conversations.InsertUserToDialogs(entry);
    }
    QVariant evaluate(const QString &script) { return test::evaluateInPage(view->page(), script); }
    QString pageTranscript() {
        return evaluate(QStringLiteral("document.getElementById('chatform').outerHTML")).toString();
    }
    bool scrolledToEnd() {
        return evaluate(QStringLiteral("document.documentElement.scrollHeight > window.innerHeight && "
                                       "window.scrollY + window.innerHeight >= "
                                       "document.documentElement.scrollHeight - 1"))
            .toBool();
    }
    void goAway(Away away) {
        switch (away) {
        case Away::Tray:
            form->HideForm4Click();
            break;
        case Away::Minimised:
        case Away::MinimisedThenTray:
            form->showMinimized();
            break;
        case Away::OtherPage:
            form->Label4Click();
            break;
        }
    }
    void comeBack(Away away) {
        switch (away) {
        case Away::Tray:
        case Away::Minimised:
        case Away::MinimisedThenTray:
            form->TrayMessage(QSystemTrayIcon::Trigger); // the tray icon's click
            break;
        case Away::OtherPage:
            form->PageControl1->setCurrentWidget(form->TabSheet4);
            break;
        }
    }

private slots:
    void init() {
        rig = std::make_unique<test::WindowRig>();
        form = &rig->form;
        view = form->chatPage->WebBrowser1;
        form->resize(1133, 631);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        listConversation(7, 60);
        listConversation(8, 2, QStringLiteral("2"));
    }
    void cleanup() {
        form = nullptr;
        view = nullptr;
        rig.reset();
    }

    void pageGoesAndComesBackWhole_data() {
        QTest::addColumn<Away>("away");
        QTest::addColumn<bool>("findOpen");
        QTest::newRow("hidden to the tray") << Away::Tray << false;
        QTest::newRow("minimised") << Away::Minimised << false;
        QTest::newRow("minimised, then hidden to the tray") << Away::MinimisedThenTray << false;
        QTest::newRow("another page shown") << Away::OtherPage << false;
        QTest::newRow("hidden with the find bar open") << Away::Tray << true;
    }
    void pageGoesAndComesBackWhole() {
        QFETCH(Away, away);
        QFETCH(bool, findOpen);
        form->Panel14Click(7);
        QTRY_VERIFY_WITH_TIMEOUT(view->isLoaded(), 60000);
        // A draft typed, and an own message that did not go: its "not delivered" mark is in the model.
        form->chatPage->Memo1->setPlainText(QStringLiteral("черновик"));
        ConversationsModel &conversations = rig->state.Conversations;
        const quint64 own =
            conversations.appendOwn(7, ownMessage(QStringLiteral("2024-05-01 11:00:00"),
                                                  QStringLiteral("Анна"), QStringLiteral("ответ")));
        conversations.giveBack(7, QStringLiteral("ответ"), own);
        if (findOpen) {
            form->chatPage->findBar->open();
            form->chatPage->findBar->text->setText(QStringLiteral("посетителя"));
            QTRY_VERIFY(form->chatPage->findBar->count->text().endsWith(QStringLiteral(" из 60")));
        }
        QTRY_COMPARE(pageTranscript(), view->ReadTranscript());
        const qint64 renderer = view->page()->renderProcessPid();
        QVERIFY(renderer > 0);

        form->findChild<TranscriptRest *>()->setDelays({away == Away::OtherPage ? 10min : 50ms, 50ms});
        goAway(away);
        QTRY_VERIFY(!view->hasPage());
        QVERIFY(form->chatPage->findBar->isHidden()); // what it found went with the page
        QTRY_VERIFY_WITH_TIMEOUT(ended(renderer), 30000);
        if (away == Away::MinimisedThenTray)
            form->HideForm4Click();
        // No page of any kind is made while nobody looks.
        QVERIFY(view->findChildren<QWebEnginePage *>().isEmpty());
        // What comes meanwhile goes to the model only.
        TUserDialog update;
        update.id = 7;
        update.msgs = {visitorSays(61)};
        conversations.merge(update);
        QVERIFY(!view->hasPage());

        QSignalSpy ready(view, &TranscriptView::pageReady);
        comeBack(away);
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 60000);
        const QString expected = innerHTML(conversations.find(7)->messages);
        QVERIFY(expected.contains(QStringLiteral("Сообщение 61 посетителя")));
        QCOMPARE(view->ReadTranscript(), expected);
        QCOMPARE(pageTranscript(), expected);
        QVERIFY(pageTranscript().contains(messageBlock(conversations.find(7)->messages.at(60))));
        QTRY_VERIFY(scrolledToEnd());
        QCOMPARE(conversations.shownId(), 7);
        QVERIFY(form->chatPage->Memo1->toPlainText().endsWith(QStringLiteral("черновик")));
        QCOMPARE(conversations.find(8)->newmsgcnt, QStringLiteral("2"));
    }

    // The page goes before it has loaded, its changes still queued: the next one starts from the
    // model and nothing queued for the old one reaches it twice.
    void pageGoesWithChangesQueued() {
        form->findChild<TranscriptRest *>()->setDelays({0ms, 10min});
        form->Panel14Click(7);
        QVERIFY(view->hasPage());
        form->HideForm4Click();
        QTRY_VERIFY(!view->hasPage());

        QSignalSpy ready(view, &TranscriptView::pageReady);
        form->findChild<TranscriptRest *>()->setDelays({});
        form->showConversation(8); // a notification's "Ответить"
        QCOMPARE(rig->state.Conversations.shownId(), 8);
        QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet4);
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 60000);
        QCOMPARE(pageTranscript(), innerHTML(rig->state.Conversations.find(8)->messages));
    }

    // A window that stays in front keeps its page past both delays' clocks never running.
    void shownWindowKeepsItsPage() {
        form->findChild<TranscriptRest *>()->setDelays({0ms, 0ms});
        form->Panel14Click(7);
        QTRY_VERIFY_WITH_TIMEOUT(view->isLoaded(), 60000);
        QCoreApplication::processEvents(); // the rest follows the show in a queued call; nothing is due
        QVERIFY(view->hasPage());
        QCOMPARE(pageTranscript(), view->ReadTranscript());
    }
};

QTEST_MAIN(TranscriptRestTest)
#include "transcript_rest_test.moc"
