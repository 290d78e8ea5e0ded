/*
 * Compares the HTML text of a conversation as whole strings, so a change in attribute order,
 * spacing or colour fails a test. The table-driven tests feed the builders of single messages:
 * messageBlock, with a kind that kindFromToop works out, and ownBlock for the console's own
 * messages. The later tests build message records first, then turn them into a notification line
 * or a full body. The tests share no state and can run in any order.
 */
#include "document/transcript_markup.h"

#include <QTest>

using namespace velmora;

class TranscriptMarkupTest : public QObject {
    Q_OBJECT

private slots:
    void transcriptFrame() {
        // The opening leaves two div elements open, chatform and mainform inside it; message
        // blocks go in at that point, and the closing has to end both.
        QCOMPARE(kTranscriptOpening,
                 QStringLiteral("<div class=\"style7\" id=\"chatform\"><div id=\"mainform\" "
                                "style=\"transform: translateY(0px);\" height=\"100%\">"));
        QCOMPARE(kTranscriptClosing, QStringLiteral("</div></div>"));
        // Two closing tags of 6 characters each make 12, so stray whitespace or a line break would
        // show here.
        QCOMPARE(kTranscriptClosing.size(), 12);
    }

    // The fixed time is expected twice in a block, as the title and as the visible text. The toop
    // picks class and colour together: "1" gives style9 with #A0A0A0, "0" gives style8 with
    // #F0F0F0.
    void block_data() {
        QTest::addColumn<QString>("toop");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("visitor")
            << "1"
            << "Добрый день"
            << "<div class=\"style9\" title=\"2020-01-02 16:00:00\"><font size=\"2\" "
               "color=\"#A0A0A0\" face=\"Arial\">2020-01-02 16:00:00</font><br>Добрый день</div>";
        QTest::newRow("operator")
            << "0"
            << "hi"
            << "<div class=\"style8\" title=\"2020-01-02 16:00:00\"><font size=\"2\" "
               "color=\"#F0F0F0\" face=\"Arial\">2020-01-02 16:00:00</font><br>hi</div>";
        QTest::newRow("other")
            << "2"
            << "closed"
            << "<div class=\"style10\" title=\"2020-01-02 16:00:00\"><font size=\"2\" "
               "color=\"#555555\" face=\"Arial\">2020-01-02 16:00:00</font><br>closed</div>";
        // An empty toop gets the same style10 block as "2", and an empty message still yields a
        // complete block with nothing after the line break.
        QTest::newRow("empty toop is other")
            << ""
            << ""
            << "<div class=\"style10\" title=\"2020-01-02 16:00:00\"><font size=\"2\" "
               "color=\"#555555\" face=\"Arial\">2020-01-02 16:00:00</font><br></div>";
        // Two kinds of markup are told apart: the b element keeps its tags, while the script
        // element goes together with the text inside it.
        QTest::newRow("bold stays, script goes")
            << "1"
            << "<b>да</b><script>alert(1)</script>"
            << "<div class=\"style9\" title=\"2020-01-02 16:00:00\"><font size=\"2\" color=\"#A0A0A0\" "
               "face=\"Arial\">2020-01-02 16:00:00</font><br><b>да</b></div>";
    }
    void block() {
        QFETCH(QString, toop);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(messageBlock(kindFromToop(toop), QStringLiteral("2020-01-02 16:00:00"), message), expected);
    }

    // The time lands in an attribute and in element text, and both places expect the same
    // escaping. A raw quote would end the title attribute early, so it becomes &quot; even in the
    // visible text, where it would do no harm.
    void timeTextIsEscaped() {
        const QString block =
            messageBlock(MessageKind::Visitor, QStringLiteral("\"><x"), QStringLiteral("m"));
        QCOMPARE(block, QStringLiteral("<div class=\"style9\" title=\"&quot;&gt;&lt;x\"><font size=\"2\" "
                                       "color=\"#A0A0A0\" face=\"Arial\">&quot;&gt;&lt;x</font><br>m</div>"));
    }

    // Own messages use the operator's style8 and add the name in bold, on a line of its own
    // between the time and the message.
    void operatorBlock_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain")
            << "2024-03-01 09:15:00"
            << "Анна"
            << "Чем помочь?\n\r"
            << "<div class=\"style8\" title=\"2024-03-01 09:15:00\"><font size=\"2\" "
               "color=\"#F0F0F0\" face=\"Arial\">2024-03-01 09:15:00</font><br><b>Анна</b><br>"
               "Чем помочь?\n\r</div>";
        // Empty time and text drop no part of the frame: the title attribute stays with an empty
        // value, and the name is still followed by its line break.
        QTest::newRow("empty box") << ""
                                   << "Анна"
                                   << ""
                                   << "<div class=\"style8\" title=\"\"><font size=\"2\" color=\"#F0F0F0\" "
                                      "face=\"Arial\"></font><br><b>Анна</b><br></div>";
        // The name loses its img tag and keeps "Bob". In the message the i element stays, but the
        // unfinished tag at the end is dropped with its "<", so "a<b" comes out as "a".
        QTest::newRow("markup in name and text")
            << "2024-03-01 09:15:00"
            << "<img src=x onerror=alert(1)>Bob"
            << "<i>ok</i> a<b"
            << "<div class=\"style8\" title=\"2024-03-01 09:15:00\"><font size=\"2\" color=\"#F0F0F0\" "
               "face=\"Arial\">2024-03-01 09:15:00</font><br><b>Bob</b><br><i>ok</i> a</div>";
    }
    void operatorBlock() {
        QFETCH(QString, time);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(ownBlock(time, name, message), expected);
    }

    // A notification's body: the first line with text of the newest visitor message, as plain text.
    void newestVisitorLine_data() {
        QTest::addColumn<QStringList>("messages"); // "toop:message", oldest first
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << QStringList{"1:Добрый день"} << "Добрый день";
        QTest::newRow("newest of the visitor's") << QStringList{"1:первое", "1:второе"} << "второе";
        // Newer records of other kinds are passed over: the "0" and "2" messages come last, yet
        // the answer is the earlier "1" message.
        QTest::newRow("an operator's after it") << QStringList{"1:вопрос", "0:ответ", "2:закрыт"} << "вопрос";
        QTest::newRow("markup shows as text") << QStringList{"1:<b>Есть</b> <i>диван</i>?"} << "Есть диван?";
        // A "<" followed by a space starts no tag, and a lone "&" starts no entity, so the text
        // comes through unchanged.
        QTest::newRow("characters of markup stay") << QStringList{"1:a < b & c > d"} << "a < b & c > d";
        // Entities are decoded after tags are taken out. In the other order the decoded script
        // tags would count as markup and vanish, as they do in the "script dropped" row.
        QTest::newRow("escaped markup stays text")
            << QStringList{"1:&lt;script&gt;alert(1)&lt;/script&gt;"} << "<script>alert(1)</script>";
        QTest::newRow("first line of typed lines") << QStringList{"1:строка 1\nстрока 2"} << "строка 1";
        // The leading break makes an empty first line, which is skipped, and the end of the first
        // paragraph ends the line, so the second one is not joined to it.
        QTest::newRow("first line of breaks") << QStringList{"1:<br><p>абзац</p><p>ещё</p>"} << "абзац";
        QTest::newRow("script dropped") << QStringList{"1:<script>x()</script>привет"} << "привет";
        QTest::newRow("none from the visitor") << QStringList{"0:ответ"} << "";
        QTest::newRow("no blocks") << QStringList{} << "";
    }
    void newestVisitorLine() {
        QFETCH(QStringList, messages);
        QFETCH(QString, expected);
        TranscriptMessages records;
        // The first colon splits an entry: "1:вопрос" gives toop "1" and message "вопрос". Later
        // colons would stay in the message, since the second call takes everything from field 1
        // on.
        for (const QString &m : messages)
            records.append(receivedMessage(kindFromToop(m.section(u':', 0, 0)),
                                           QStringLiteral("2020-01-02 16:00:00"), m.section(u':', 1)));
        // The test function has the same name as the function under test and would hide it, so the
        // call needs its namespace.
        QCOMPARE(velmora::newestVisitorLine(records), expected);
    }

    // A conversation's body: its messages' blocks between the opening and the closing, the console's
    // own marked where it was not delivered; a message that is still on its way reads as a sent one.
    void body() {
        QCOMPARE(innerHTML({}), kTranscriptOpening + kTranscriptClosing);
        const TranscriptMessage visitor = receivedMessage(
            MessageKind::Visitor, QStringLiteral("2024-03-01 09:14:00"), QStringLiteral("Алло"));
        TranscriptMessage own = ownMessage(QStringLiteral("2024-03-01 09:15:00"), QStringLiteral("Анна"),
                                           QStringLiteral("Да\n\r"));
        QCOMPARE(own.delivery, Delivery::Pending);
        // The closing tag is left off so that both delivery states can be compared against the
        // same start.
        const QString ownText =
            QStringLiteral("<div class=\"style8\" title=\"2024-03-01 09:15:00\"><font size=\"2\" "
                           "color=\"#F0F0F0\" face=\"Arial\">2024-03-01 09:15:00</font><br>"
                           "<b>Анна</b><br>Да\n\r");
        QCOMPARE(messageBlock(own), ownText + QStringLiteral("</div>"));
        // A failed delivery adds a break and the marked span after the message text, still inside
        // the block. No other field of the record changes.
        own.delivery = Delivery::NotDelivered;
        QCOMPARE(messageBlock(own),
                 ownText + QStringLiteral("<br><span class=\"undelivered\">не доставлено</span></div>"));
        QCOMPARE(innerHTML({visitor, own}),
                 kTranscriptOpening + messageBlock(visitor) + messageBlock(own) + kTranscriptClosing);
        // With 1 as the second argument, the result is just the second of the two blocks, without
        // the opening and closing that innerHTML puts around them.
        QCOMPARE(messageBlocks({visitor, own}, 1), messageBlock(own));
    }
};

// Runs without a GUI application object, so the test needs no display.
QTEST_GUILESS_MAIN(TranscriptMarkupTest)
#include "transcript_markup_test.moc"
