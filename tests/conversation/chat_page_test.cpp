// The chat page offscreen: places of its controls, the message box's displayed lines, Enter and
// Ctrl+Enter, the quick phrases, the details pane, and the send against the simulator.
#include "actions/conversation_actions.h"
#include "document/prepare_message.h"
#include "document/transcript_markup.h"
#include "kit/elided_label.h"
#include "kit/transcript_view.h"
#include "service/sim_fixture.h"
#include "support/shared_contexts.h"
#include "sync/typing_text.h"
#include "windows/chat_page.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace velmora;

// Drives a real chat page with clicks, key presses and model changes, then reads back its widgets,
// the model's draft and the requests the simulator recorded. The simulator is started and signed
// in once and is shared, while the actions and the page are made anew for each test over cleared
// conversations and default preferences. Text put in Memo1 reaches the model's draft; a send
// empties the box and shows the block at once, and the post follows through a queue. So the tests
// check the page directly but wait before they count requests. A send needs a conversation shown
// first, which is what `show` arranges.
class ChatPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimFixture> sim;
    // Holds references into `sim` and is itself referred to by the page, so it has to go after the
    // page and before the simulator. cleanup() keeps that order, and the reverse destruction of
    // the members gives the same.
    std::unique_ptr<ConversationActions> actions;
    std::unique_ptr<ChatPage> page;

    // The place is measured from `ancestor`, not from the direct parent, so a control nested
    // several panels deep can be checked against an outer one. mapTo() requires `ancestor` to be a
    // real ancestor of the widget.
    QRect placeIn(QWidget *widget, QWidget *ancestor) {
        return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
    }
    // Conversation `id` listed (once) and shown.
    void show(qint32 id) {
        // An entry added here has nothing but its id, so name, contacts and saved draft start
        // empty. A second call with the same id goes straight to showing it, which lets a test
        // move between conversations without duplicates.
        ConversationsModel &conversations = sim->state.Conversations;
        if (!conversations.find(id)) {
            TUserDialog entry;
            entry.id = id;
            conversations.InsertUserToDialogs(entry);
        }
        conversations.show(id);
    }
    QList<chatsim::RecordedRequest> sent() const {
        // The simulator outlives the single test, so callers note the size first and check the
        // growth from there; an absolute count would depend on which tests ran before.
        return sim->sim.requestsTo(QStringLiteral("/api-chat/operator/message"));
    }

private slots:
    void initTestCase() {
        sim = std::make_unique<test::SimFixture>();
        // One sign-in serves the whole run; init() resets the model around it but leaves the
        // session signed in.
        QVERIFY(sim->signIn());
    }
    void init() {
        // The model is reset before the page is built, so the page starts with no conversation
        // shown and with the greeting in its box, which looks() and
        // sendWithoutConversationDoesNothing() count on.
        sim->state.Conversations.clear();
        sim->state.Preferences.set(Preferences());
        // The name ends up in the sent block, where sendShowsTheBlockThenPosts() expects exactly
        // this text.
        sim->session.setOperatorName(QStringLiteral("Анна"));
        sim->sim.clearFaults();
        actions = std::make_unique<ConversationActions>(sim->state, sim->session, *sim->api);
        page = std::make_unique<ChatPage>(sim->state, *actions);
        page->show();
        // Layouts give the controls their final sizes once the window is shown; the geometry rows
        // and the wrapping test would otherwise measure provisional ones.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    void cleanup() {
        // A message box is a top-level window that can outlive the step that opened it, and one
        // left open could take focus or clicks from the next test. topLevelWidgets() returns a
        // list of its own, so deleting while walking it does not disturb the loop.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(widget))
                delete widget;
        // The page goes first because it was built on `*actions`.
        page.reset();
        actions.reset();
    }
    // Runs after the last cleanup(), when neither the page nor the actions refer to the fixture
    // any more.
    void cleanupTestCase() { sim.reset(); }

    void geometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ancestor");
        QTest::addColumn<QRect>("rect");
        // The columns must meet without gaps: Panel22 takes 0 to 73, Panel24 the next 591 up to
        // 664, Panel9 84 more up to 748, and Panel6 the last 174, which makes the page 922 wide.
        // Changing one width moves the columns to its right.
        QTest::newRow("Panel6") << "Panel6"
                                << "ChatPage" << QRect(748, 0, 174, 580);
        QTest::newRow("Panel22") << "Panel22"
                                 << "ChatPage" << QRect(0, 0, 73, 580);
        QTest::newRow("Panel9") << "Panel9"
                                << "ChatPage" << QRect(664, 0, 84, 580);
        // Inside Panel24 the heights stack to the full 580: 411 for the transcript, 26 for the
        // notice strip, 88 for the message row and 55 for Panel10.
        QTest::newRow("WebBrowser1") << "WebBrowser1"
                                     << "Panel24" << QRect(0, 0, 591, 411);
        QTest::newRow("Panel8") << "Panel8"
                                << "Panel24" << QRect(0, 411, 591, 26);
        QTest::newRow("Label33") << "Label33"
                                 << "Panel8" << QRect(0, 0, 591, 26);
        QTest::newRow("Panel25") << "Panel25"
                                 << "Panel24" << QRect(0, 437, 591, 88);
        QTest::newRow("Panel10") << "Panel10"
                                 << "Panel24" << QRect(0, 525, 591, 55);
        // The message row keeps a one pixel edge: 1 + 23 = 24 is where Memo1 starts, 24 + 546 =
        // 570 is where Image2 starts, and 570 + 20 = 590 leaves one pixel of the 591. The height
        // is 88 - 2 = 86.
        QTest::newRow("Image3") << "Image3"
                                << "Panel25" << QRect(1, 1, 23, 86);
        QTest::newRow("Memo1") << "Memo1"
                               << "Panel25" << QRect(24, 1, 546, 86);
        QTest::newRow("Image2") << "Image2"
                                << "Panel25" << QRect(570, 1, 20, 86);
        QTest::newRow("Edit1") << "Edit1"
                               << "Panel6" << QRect(16, 16, 137, 21);
        QTest::newRow("Edit2") << "Edit2"
                               << "Panel6" << QRect(39, 43, 114, 21);
        QTest::newRow("Memo2") << "Memo2"
                               << "Panel6" << QRect(16, 97, 137, 89);
        QTest::newRow("Label11") << "Label11"
                                 << "Panel6" << QRect(16, 350, 137, 36);
        QTest::newRow("Panel13") << "Panel13"
                                 << "Panel6" << QRect(16, 468, 137, 4);
        QTest::newRow("Image7") << "Image7"
                                << "Panel6" << QRect(17, 505, 16, 16);
    }
    void geometry() {
        QFETCH(QString, name);
        QFETCH(QString, ancestor);
        QFETCH(QRect, rect);
        auto *widget = page->findChild<QWidget *>(name);
        QVERIFY(widget);
        // findChild() looks among descendants and would not find the page itself, so the page's
        // own name is handled apart.
        QWidget *base = ancestor == page->objectName() ? page.get() : page->findChild<QWidget *>(ancestor);
        QVERIFY(base);
        QCOMPARE(placeIn(widget, base), rect);
    }

    // Every control of the details pane at its place (labels size themselves to their text).
    void detailsPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("pos");
        const QList<std::pair<const char *, QPoint>> places = {
            {"Image4", {16, 45}},   {"Image5", {16, 73}},   {"Edit3", {39, 70}},    {"Button2", {80, 192}},
            {"Label6", {16, 223}},  {"Label7", {16, 242}},  {"Label8", {16, 261}},  {"Label9", {16, 280}},
            {"Label22", {17, 298}}, {"Label23", {18, 314}}, {"Label10", {16, 331}}, {"Panel12", {16, 387}},
            {"Label12", {16, 392}}, {"Label13", {16, 411}}, {"Label16", {16, 449}}, {"Label17", {70, 449}},
            {"Image6", {16, 485}},  {"Label18", {35, 487}}, {"Label19", {36, 505}}};
        for (const auto &[name, pos] : places)
            QTest::newRow(name) << QString::fromLatin1(name) << pos;
    }
    // These rows compare the position alone, since a label's size depends on the font and on its
    // text.
    void detailsPlaces() {
        QFETCH(QString, name);
        QFETCH(QPoint, pos);
        auto *widget = page->Panel6->findChild<QWidget *>(name);
        QVERIFY(widget);
        // findChild() searches nested children too, and pos() is relative to the direct parent.
        // Without this check a label moved into an inner panel could pass with the right numbers
        // at the wrong place.
        QCOMPARE(widget->parentWidget(), page->Panel6);
        QCOMPARE(widget->pos(), pos);
    }

    void looks() {
        QCOMPARE(page->Panel6->color(), QColor(0xE8, 0xE8, 0xE8));
        // isHidden() tells whether the button itself is hidden, whatever the state of its parents,
        // so the result does not hang on the window being visible.
        QVERIFY(page->Button2->isHidden());
        QCOMPARE(page->Button2->text(), QStringLiteral("Сохранить"));
        QCOMPARE(page->Label18->text(), QStringLiteral("Передать диалог"));
        QCOMPARE(page->Label19->text(), QStringLiteral("Блок"));
        QCOMPARE(page->Label14->text(), QStringLiteral("Просмотрено страниц: "));
        QCOMPARE(page->Label14->pos(), QPoint(16, 430));
        QCOMPARE(page->Label15->pos(), QPoint(139, 430));
        QCOMPARE(page->Memo1->toPlainText(), kGreeting);
        QCOMPARE(page->Memo1->font().pixelSize(), 15);
        QCOMPARE(page->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(page->Label33->alignment(), Qt::AlignCenter);
        QVERIFY(!page->Image2->pixmap().isNull());
        QVERIFY(!page->Image3->pixmap().isNull());
        // A notice longer than the strip ends in an ellipsis.
        page->Label33->setText(QString(200, u'ж'));
        // shownText() is what the label paints. Two hundred letters cannot fit in the 591 pixel
        // strip, so the painted text must end in U+2026.
        QVERIFY(page->Label33->shownText().endsWith(QChar(0x2026)));
    }

    void displayedLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty box") << "" << QStringList();
        // The last break ends line \"b\" and does not open a third, empty one, whereas a blank
        // line between two others does count, as the next row shows.
        QTest::newRow("final line break not counted") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("blank line in the middle") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("one line") << "Привет" << QStringList{"Привет"};
    }
    void displayedLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        page->Memo1->setPlainText(text);
        QCOMPARE(page->displayedLines(), lines);
        // The box writes into the model; the typing step reads the same lines from there.
        QCOMPARE(sim->state.Conversations.draft(), text);
        // The typing text closes each line with a break, also the last one: \"Привет\" becomes
        // \"Привет\\n\", \"a\\nb\\n\" stays as it is, and an empty box gives an empty text. The
        // raw draft checked above keeps what was typed.
        QString draft;
        for (const QString &line : lines)
            draft += line + u'\n';
        QCOMPARE(typingText(sim->state.Conversations.draft()), draft);
    }

    // Covers lines made by wrapping, where the text has no line break at all, so the result
    // depends on the box's width and font.
    void longParagraphWrapsAtTheBoxWidth() {
        QString paragraph;
        for (int i = 0; i < 40; ++i)
            paragraph += QStringLiteral("слово%1 ").arg(i);
        // Ten words of seven characters and thirty of eight, spaces included, make 310; trimming
        // the last space leaves 309 with no stray blank at the end.
        paragraph = paragraph.trimmed();
        page->Memo1->setPlainText(paragraph);
        const QStringList lines = page->displayedLines();
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join(u'|')));
        // Joined with nothing between them the lines must give the paragraph back, so the space at
        // which a line wraps has to stay in that line and no break may be added.
        QCOMPARE(lines.join(QString()), paragraph);
        // The limit is the viewport and not the whole box, because the scroll bar that is always
        // on takes part of the width. Each line is trimmed first, as the space kept at its end may
        // hang over the edge.
        const QFontMetrics metrics(page->Memo1->font());
        for (const QString &line : lines)
            QVERIFY(metrics.horizontalAdvance(line.trimmed()) <= page->Memo1->viewport()->width());
        // A narrower box wraps into more lines.
        page->Memo1->setFixedWidth(page->Memo1->width() / 2);
        // The new width may reach the text layout only after events are handled, so the line count
        // is polled.
        QTRY_VERIFY(page->displayedLines().size() > lines.size());
    }

    // Ctrl+Enter sends; Enter breaks the line unless the operator chose Enter to send, and then
    // Shift+Enter breaks it.
    void enterAndCtrlEnter_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enterSends");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("sends");
        // Keys and modifiers travel through the table as plain ints and are cast back to their Qt
        // types at the key press.
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        QTest::newRow("Enter breaks the line") << int(Qt::Key_Return) << none << false << true << false;
        QTest::newRow("Ctrl+Enter sends") << int(Qt::Key_Return) << ctrl << false << true << true;
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so a page that
        // looked for just one of them would fail here.
        QTest::newRow("Ctrl+keypad Enter sends") << int(Qt::Key_Enter) << ctrl << false << true << true;
        QTest::newRow("Ctrl+Enter, nothing shown") << int(Qt::Key_Return) << ctrl << false << false << false;
        QTest::newRow("chosen: Enter sends") << int(Qt::Key_Return) << none << true << true << true;
        QTest::newRow("chosen: keypad Enter sends") << int(Qt::Key_Enter) << none << true << true << true;
        QTest::newRow("chosen: Shift+Enter breaks the line")
            << int(Qt::Key_Return) << shift << true << true << false;
        QTest::newRow("chosen: Ctrl+Enter still sends")
            << int(Qt::Key_Return) << ctrl << true << true << true;
        QTest::newRow("chosen: Enter, nothing shown")
            << int(Qt::Key_Return) << none << true << false << false;
    }
    void enterAndCtrlEnter() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enterSends);
        QFETCH(bool, shown);
        QFETCH(bool, sends);
        Preferences preferences;
        preferences.enterSends = enterSends;
        // The preference is set after the page was built, so the page has to take it from the
        // model while running and not just at construction.
        sim->state.Preferences.set(preferences);
        if (shown)
            show(101);
        QSignalSpy send(page.get(), &ChatPage::sendRequested);
        // Taken before the key press, so that the same number serves both outcomes: one more
        // request after a send, none otherwise.
        const qsizetype before = sent().size();
        page->Memo1->setPlainText(QStringLiteral("текст"));
        // setPlainText() leaves the caret at the start; without this move a line break would land
        // before the text and not after it.
        page->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClick(page->Memo1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(send.size(), sends ? 1 : 0);
        if (sends) {
            // The box is already empty when the key press returns, while the request reaches the
            // simulator later and has to be waited for.
            QCOMPARE(page->Memo1->toPlainText(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(sent().size(), before + 1, 20000);
        } else {
            // A press that does not send breaks the line, except Ctrl+Enter with nothing shown.
            const bool breaks =
                modifiers != Qt::ControlModifier && !(enterSends && modifiers == Qt::NoModifier);
            // With Enter chosen to send and nothing shown, the press is swallowed and \"текст\"
            // stays; Shift+Enter gives \"текст\\n\". toPlainText() turns both a paragraph break
            // and a U+2028 separator into \\n, so one expected text fits either kind of break.
            QCOMPARE(page->Memo1->toPlainText(),
                     breaks ? QStringLiteral("текст\n") : QStringLiteral("текст"));
            QCOMPARE(sent().size(), before);
        }
    }

    // Showing a conversation hands the keyboard to the message box, its caret after the draft.
    void showingAConversationFocusesTheMessageBox() {
        // `optypemsg` is the draft kept with the conversation; it fills the message box when that
        // conversation is shown.
        for (qint32 id : {101, 102}) {
            TUserDialog entry;
            entry.id = id;
            entry.optypemsg = QStringLiteral("Здравствуйте!");
            sim->state.Conversations.InsertUserToDialogs(entry);
        }
        page->activateWindow();
        // hasFocus() is true only in the active window, so the test cannot go on before the window
        // is active.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        // Puts the keyboard elsewhere first, otherwise the box might hold it already and the
        // switch would prove nothing. The same is done before the second switch, to show that it
        // works from one conversation to another too.
        page->Edit1->setFocus();
        page->switchTo(101);
        QTRY_VERIFY(page->Memo1->hasFocus());
        // The caret stands at 13, the length of the draft, so typing goes on after the text.
        QCOMPARE(page->Memo1->textCursor().position(), QStringLiteral("Здравствуйте!").size());
        page->Edit1->setFocus();
        page->switchTo(102);
        QTRY_VERIFY(page->Memo1->hasFocus());
    }

    void sendShowsTheBlockThenPosts_data() {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("msg");
        // Two rules of the message text in one row: a double quote becomes a backtick, and each
        // line, the last included, ends in \\n\\r.
        QTest::newRow("two lines") << QStringLiteral("Цена \"100\" руб.\nЖду")
                                   << QStringLiteral("Цена `100` руб.\n\rЖду\n\r");
        // A line break typed with Shift+Enter is a line end like any other.
        QTest::newRow("Shift+Enter line break")
            << QStringLiteral("Цена\u2028Жду") << QStringLiteral("Цена\n\rЖду\n\r");
        // An empty box still posts, an empty msg, and its block has no time text.
        QTest::newRow("empty box") << QString() << QString();
    }
    void sendShowsTheBlockThenPosts() {
        QFETCH(QString, draft);
        QFETCH(QString, msg);
        show(102);
        const qsizetype before = sent().size();
        page->Memo1->setPlainText(draft);
        // Has to be worked out before the click, since the send empties the box and
        // displayedLines() would then be empty.
        const QString text = PrepareMessageText(page->displayedLines());
        QCOMPARE(text, msg);
        QTest::mouseClick(page->Image2, Qt::LeftButton);
        QCOMPARE(page->Memo1->toPlainText(), QString());
        QVERIFY(page->Image2->isEnabled()); // the next message can be sent at once
        // Read right after the click without waiting, which pins that the block appears before the
        // post has ended.
        const QString transcript = page->WebBrowser1->ReadTranscript();
        QString time;
        // The send stamps the block with the current time, which the test cannot know beforehand,
        // so it is read back from the title. For an empty box `time` stays empty and the expected
        // block is built without one.
        if (!draft.isEmpty()) {
            const QRegularExpressionMatch stamp =
                QRegularExpression(QStringLiteral("title=\"(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\""))
                    .match(transcript);
            QVERIFY(stamp.hasMatch());
            time = stamp.captured(1);
        }
        // The whole transcript is compared, so a second block or a changed wrapper would fail as
        // well as a wrong text.
        QCOMPARE(transcript,
                 kTranscriptOpening + ownBlock(time, QStringLiteral("Анна"), text) + kTranscriptClosing);
        // An idle queue means the post has ended; counting earlier could miss the request or a
        // duplicate that follows it.
        QTRY_VERIFY_WITH_TIMEOUT(sim->api->messages().isIdle(), 20000);
        QCOMPARE(sent().size(), before + 1);
        QCOMPARE(sent().last().field(QStringLiteral("userid")), QStringLiteral("102"));
        // Presence is checked apart from the value, because in the empty row the field must still
        // be sent though it has nothing in it.
        QVERIFY(sent().last().hasField(QStringLiteral("msg")));
        QCOMPARE(sent().last().field(QStringLiteral("msg")), msg);
        // Relies on msg being the last part of the multipart body; a field added after it would
        // make the checks below look at the wrong part.
        const chatsim::RecordedPart part = sent().last().parts.last();
        // The bytes on the wire must be the plain UTF-8 text, \\n\\r included, with no further
        // encoding applied to it.
        QCOMPARE(part.rawBody, msg.toUtf8());
        QCOMPARE(part.transferEncoding, QStringLiteral("8bit"));
        QVERIFY(part.contentType.contains(QStringLiteral("utf-8")));
    }

    // A send pressed while the one before is still posting is not dropped: it waits its turn and goes
    // to the conversation it was written in, even when another is shown by the time it posts.
    void aSendPressedWhileAnotherPostsWaitsItsTurn() {
        // Holds the first post open long enough for the second message to be written and sent
        // while it is still under way.
        sim->sim.setDelayMs(1500);
        sim->sim.setFault(QStringLiteral("/api-chat/operator/message"), chatsim::Fault::Delay, 1);
        const qsizetype before = sent().size();
        show(102);
        page->Memo1->setPlainText(QStringLiteral("первое"));
        QTest::mouseClick(page->Image2, Qt::LeftButton);
        show(103);
        page->Memo1->setPlainText(QStringLiteral("второе"));
        QTest::keyClick(page->Memo1, Qt::Key_Return, Qt::ControlModifier);
        // The box empties at the press and not when the message's turn comes, so the operator can
        // go on typing.
        QCOMPARE(page->Memo1->toPlainText(), QString());
        // Neither of the two addressed conversations is shown from here on; a queue that looked up
        // the shown one at posting time would send the second message to 101.
        show(101);
        QTRY_VERIFY_WITH_TIMEOUT(sim->api->messages().isIdle(), 20000);
        QCOMPARE(sent().size(), before + 2);
        // Requests are read from `before` on, in the order they arrived: first 102 with its text,
        // then 103 with its own.
        QCOMPARE(sent().at(before).field(QStringLiteral("userid")), QStringLiteral("102"));
        QCOMPARE(sent().at(before).field(QStringLiteral("msg")), QStringLiteral("первое\n\r"));
        QCOMPARE(sent().at(before + 1).field(QStringLiteral("userid")), QStringLiteral("103"));
        QCOMPARE(sent().at(before + 1).field(QStringLiteral("msg")), QStringLiteral("второе\n\r"));
    }

    void sendWithoutConversationDoesNothing() {
        QTest::mouseClick(page->Image2, Qt::LeftButton);
        // The greeting still stands, so a refused send does not throw away what is in the box.
        QCOMPARE(page->Memo1->toPlainText(), kGreeting);
        QCOMPARE(page->WebBrowser1->ReadTranscript(), kTranscriptOpening + kTranscriptClosing);
    }

    void phrases_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("draft");
        // `item` is the object name of the menu action, and the phrase differs from its caption:
        // the menu says \"До свидания\" and the box receives it with an exclamation mark.
        QTest::newRow("click, goodbye") << Qt::LeftButton << "N2"
                                        << "До свидания!";
        QTest::newRow("right click, greeting") << Qt::RightButton << "N1" << QString(kGreeting);
    }
    void phrases() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, item);
        QFETCH(QString, draft);
        // A half-typed text is there so that the final comparison shows the phrase replaces the
        // draft and is not added to it.
        page->Memo1->setPlainText(QStringLiteral("Наполовину наб"));
        if (button == Qt::RightButton) { // what the window system sends for a right click
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                        page->Image3->mapToGlobal(QPoint(5, 5)));
            // QTest's mouse click sends press and release but no context menu event, so the event
            // is delivered by hand.
            QApplication::sendEvent(page->Image3, &menuEvent);
        } else {
            QTest::mouseClick(page->Image3, button);
        }
        QTRY_VERIFY(page->PopupMenu2->isVisible());
        QStringList captions;
        for (QAction *action : page->PopupMenu2->actions())
            captions << action->text();
        QCOMPARE(captions, QStringList({"Здравствуйте", "До свидания"}));
        // Found by name among the menu's children, so the actions must be owned by the menu and
        // not merely added to it.
        QAction *action = page->PopupMenu2->findChild<QAction *>(item);
        QVERIFY(action);
        // Clicking the middle of the entry goes through the menu's own mouse handling, which also
        // closes it; calling trigger() would leave the menu open and the next check would fail.
        QTest::mouseClick(page->PopupMenu2, Qt::LeftButton, {},
                          page->PopupMenu2->actionGeometry(action).center());
        QTRY_VERIFY(!page->PopupMenu2->isVisible());
        QCOMPARE(page->Memo1->toPlainText(), draft);
    }

    void detailsAndStatus() {
        TUserDialog entry;
        entry.id = 101;
        entry.name = QStringLiteral("Ольга");
        entry.phone = QStringLiteral("+7 900");
        entry.email = QStringLiteral("o@shop.example");
        entry.comment = QStringLiteral("VIP");
        entry.ip = QStringLiteral("10.0.0.7");
        entry.urlfrom = QStringLiteral("https://search.example/?q=1");
        entry.urlto = QStringLiteral("https://shop.example/");
        entry.view = QStringLiteral("https://shop.example/cart");
        entry.onsitetime = QStringLiteral("00:05:10");
        entry.pageviews = QStringLiteral("4");
        entry.visits = QStringLiteral("2");
        // The entry is passed straight in and is not in the model, so this checks the pane's
        // filling by itself.
        page->fillDetails(entry);
        QCOMPARE(page->Edit1->text(), QStringLiteral("Ольга"));
        QCOMPARE(page->Edit2->text(), QStringLiteral("+7 900"));
        QCOMPARE(page->Edit3->text(), QStringLiteral("o@shop.example"));
        QCOMPARE(page->Memo2->toPlainText(), QStringLiteral("VIP"));
        const QStringList values{page->Label7->text(),  page->Label9->text(),  page->Label23->text(),
                                 page->Label11->text(), page->Label13->text(), page->Label15->text(),
                                 page->Label17->text()};
        QCOMPARE(values, QStringList({"10.0.0.7", "https://search.example/?q=1", "https://shop.example/",
                                      "https://shop.example/cart", "00:05:10", "4", "2"}));
        // Label9 must have grown to its new text, so that a long address is not cut at the old
        // width.
        QCOMPARE(page->Label9->width(), page->Label9->sizeHint().width());

        // The values are the page, the time on the site, the page views, an empty one, and the
        // typing flag. Label17 still reads the 2 from fillDetails() afterwards, while the first
        // three labels change.
        page->setVisitorStatus({"https://shop.example/pay", "00:06:00", "5", "", "1"});
        QCOMPARE(page->Label11->text(), QStringLiteral("https://shop.example/pay"));
        QCOMPARE(page->Label13->text(), QStringLiteral("00:06:00"));
        QCOMPARE(page->Label15->text(), QStringLiteral("5"));
        QCOMPARE(page->Label17->text(), QStringLiteral("2"));
        QCOMPARE(page->Label33->text(), QStringLiteral("Пользователь набирает сообщение..."));
        // Flag \"0\" has to clear the notice that \"1\" put up; without that the strip would go on
        // saying that the visitor is typing.
        page->setVisitorStatus({"https://shop.example/pay", "00:06:01", "5", "", "0"});
        QCOMPARE(page->Label33->text(), QString());
    }

    void actionSignals() {
        QSignalSpy ban(page.get(), &ChatPage::banClicked);
        QSignalSpy transfer(page.get(), &ChatPage::transferClicked);
        // The text and the picture beside it must act alike, so each is clicked once; the casts
        // give the list a single element type.
        for (QWidget *control : {static_cast<QWidget *>(page->Label19), static_cast<QWidget *>(page->Image7)})
            QTest::mouseClick(control, Qt::LeftButton);
        for (QWidget *control : {static_cast<QWidget *>(page->Label18), static_cast<QWidget *>(page->Image6)})
            QTest::mouseClick(control, Qt::LeftButton);
        // Both counts are read after all four clicks, so a control wired to the wrong signal would
        // push one count above 2 and leave the other below.
        QCOMPARE(ban.size(), 2);
        QCOMPARE(transfer.size(), 2);
    }
};

// Widgets need a QApplication, which this macro creates before the test object and keeps until
// after it.
QTEST_MAIN(ChatPageTest)
#include "chat_page_test.moc"
