// The visitor card: filling it, and starting a conversation against the simulator over TLS.
#include "actions/conversation_actions.h"
#include "document/transcript_markup.h"
#include "service/sim_fixture.h"
#include "sync/local_time.h"
#include "windows/visitor_card.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace velmora;

namespace {

// What the card's opening does to the console: the conversations it adds and the ones it asks to show.
struct Recorder {
    QList<TUserDialog> inserted;
    QStringList calls;
    Recorder(const ConversationsModel &model, ConversationActions &actions) {
        QObject::connect(&model, &ConversationsModel::added, &actions, [this, &model](qint32 id) {
            inserted.append(*model.find(id));
            calls.append(QStringLiteral("insert %1").arg(id));
        });
        QObject::connect(&actions, &ConversationActions::opened, &actions,
                         [this](qint32 id) { calls.append(QStringLiteral("show %1").arg(id)); });
    }
};

TUserSB visitor(qint32 id, const QString &name = {}, const QString &comment = {}) {
    TUserSB user;
    user.id = id;
    user.name = name;
    user.phone = QStringLiteral("+7 900 000-00-00");
    user.email = QStringLiteral("v@x.example");
    user.comment = comment;
    user.ip = QStringLiteral("10.1.2.3");
    user.urlfrom = QStringLiteral("https://search.example/?q=цветы");
    user.urlto = QStringLiteral("https://shop.example/");
    user.view = QStringLiteral("https://shop.example/roses");
    user.onsitetime = QStringLiteral("00:03:10");
    user.pageviews = QStringLiteral("4");
    user.visits = QStringLiteral("2");
    user.msgtime = QStringLiteral("2024-05-01 10:00:00");
    user.visittime = QStringLiteral("2024-05-01 09:55:00");
    return user;
}

QMessageBox *messageBox() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class VisitorCardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimFixture> fx;
    std::unique_ptr<ConversationActions> actions;
    std::unique_ptr<Recorder> host;
    std::unique_ptr<TForm7> card;

    // Visitor 102 has written, an operator answered, and a system line followed.
    void giveVisitor102ThreeMessages() {
        chatsim::World &world = fx->sim.world();
        world.requestDialog(102, QStringLiteral("Добрый день"));
        world.openDialog(102, 3);
        world.operatorWrites(102, QStringLiteral("Здравствуйте!"));
        world.conversation(102)->messages.append(
            chatsim::Message{QStringLiteral("Диалог передан"), world.stamp(), QStringLiteral("2")});
    }

private slots:
    void init() {
        fx = std::make_unique<test::SimFixture>();
        QVERIFY(fx->signIn());
        actions = std::make_unique<ConversationActions>(fx->state, fx->session, *fx->api);
        host = std::make_unique<Recorder>(fx->state.Conversations, *actions);
        card = std::make_unique<TForm7>(*actions);
    }
    void cleanup() {
        card.reset();
        host.reset();
        actions.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w))
                delete w;
        fx.reset();
    }

    void window() {
        QCOMPARE(card->objectName(), QStringLiteral("Form7"));
        QCOMPARE(card->size(), QSize(180, 458));
        QVERIFY(card->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(card->Panel1->geometry(), QRect(0, 0, 180, 458));
        const QList<std::pair<QWidget *, QRect>> places = {
            {card->Edit1, QRect(19, 8, 137, 21)},     {card->Edit2, QRect(41, 35, 114, 21)},
            {card->Edit3, QRect(41, 62, 114, 21)},    {card->Memo2, QRect(18, 89, 137, 89)},
            {card->Label11, QRect(18, 311, 137, 36)}, {card->Panel12, QRect(18, 348, 137, 2)},
            {card->Image1, QRect(28, 420, 111, 23)}};
        for (const auto &[widget, place] : places)
            QCOMPARE(widget->geometry(), place);
        QCOMPARE(card->Label6->text(), QStringLiteral("IP пользователя:"));
        QCOMPARE(card->Label14->text(), QStringLiteral("Просмотрено страниц: "));
        const QList<std::pair<QWidget *, QPoint>> corners = {
            {card->Image4, {18, 37}},    {card->Image5, {18, 65}},   {card->Label6, {18, 184}},
            {card->Label7, {18, 203}},   {card->Label8, {18, 222}},  {card->Label9, {18, 241}},
            {card->Label22, {19, 259}},  {card->Label23, {20, 275}}, {card->Label10, {18, 292}},
            {card->Label12, {18, 353}},  {card->Label13, {18, 364}}, {card->Label14, {18, 383}},
            {card->Label15, {141, 383}}, {card->Label16, {19, 401}}, {card->Label17, {69, 401}}};
        for (const auto &[widget, corner] : corners)
            QCOMPARE(widget->pos(), corner);
    }

    void fill_data() {
        QTest::addColumn<TUserSB>("user");
        QTest::addColumn<QStringList>("boxes"); // Edit1, Edit2, Edit3, Memo2
        TUserSB empty;
        empty.id = 7;
        QTest::newRow("nothing known")
            << empty << QStringList{"Имя", "Телефон", "Email", "Добавить комментарий"};
        QTest::newRow("all known") << visitor(8, "Ольга", "VIP")
                                   << QStringList{"Ольга", "+7 900 000-00-00", "v@x.example", "VIP"};
    }
    void fill() {
        QFETCH(TUserSB, user);
        QFETCH(QStringList, boxes);
        card->SetUserInfo(user);
        QCOMPARE(card->CardUser.id, user.id);
        QCOMPARE((QStringList{card->Edit1->text(), card->Edit2->text(), card->Edit3->text(),
                              card->Memo2->toPlainText()}),
                 boxes);
        QCOMPARE((QStringList{card->Label7->text(), card->Label9->text(), card->Label23->text(),
                              card->Label11->text(), card->Label13->text(), card->Label15->text(),
                              card->Label17->text()}),
                 (QStringList{user.ip, user.urlfrom, user.urlto, user.view, user.onsitetime, user.pageviews,
                              user.visits}));
    }

    // Where the visitor came from is shown as people read it: decoded, but as plain text, never a
    // link, and with what would hide or turn the line kept encoded.
    void referrerShownForPeople_data() {
        QTest::addColumn<QString>("urlfrom");
        QTest::addColumn<QString>("shown");
        QTest::newRow("encoded Cyrillic") << "https://search.example/?q=%D1%86%D0%B2%D0%B5%D1%82%D1%8B"
                                          << "https://search.example/?q=цветы";
        QTest::newRow("encoded spaces") << "https://shop.example/a%20b?q=red%20roses"
                                        << "https://shop.example/a b?q=red roses";
        QTest::newRow("already readable") << "https://search.example/?q=цветы"
                                          << "https://search.example/?q=цветы";
        QTest::newRow("password left out") << "https://user:secret@site.example/"
                                           << "https://user@site.example/";
        QTest::newRow("direction mark kept encoded") << "https://site.example/%E2%80%AEgnp.exe"
                                                     << "https://site.example/%E2%80%AEgnp.exe";
        QTest::newRow("line break kept encoded") << "https://site.example/a%0Ab"
                                                 << "https://site.example/a%0Ab";
        QTest::newRow("markup kept encoded") << "https://site.example/?q=%3Cb%3Ex%3C/b%3E"
                                             << "https://site.example/?q=%3Cb%3Ex%3C/b%3E";
        QTest::newRow("not an address") << "поиск по сайту"
                                        << "поиск по сайту";
        QTest::newRow("none") << ""
                              << "";
    }
    void referrerShownForPeople() {
        QFETCH(QString, urlfrom);
        QFETCH(QString, shown);
        TUserSB user = visitor(8);
        user.urlfrom = urlfrom;
        card->SetUserInfo(user);
        QCOMPARE(card->Label9->text(), shown);
        QCOMPARE(card->Label9->textFormat(), Qt::PlainText);
        QVERIFY(!card->Label9->openExternalLinks());
        QCOMPARE(card->Label9->width(), card->Label9->sizeHint().width());
        QCOMPARE(card->CardUser.urlfrom, urlfrom); // the visitor's record keeps what the server sent
    }

    // The unnamed visitor's conversation is added under the IP, with the transcript of the server's
    // messages in order, then shown and selected; the card hides.
    void start() {
        giveVisitor102ThreeMessages();
        card->show();
        card->SetUserInfo(visitor(102));
        fx->sim.clearRequests();

        QCoro::waitFor(card->Image1Click());

        QCOMPARE(fx->sim.requestsTo(QStringLiteral("user/open")).size(), 1);
        QCOMPARE(host->calls, (QStringList{"insert 102", "show 102"}));
        const TUserDialog &entry = host->inserted.first();
        QCOMPARE(entry.name.str(), QStringLiteral("10.1.2.3"));
        QCOMPARE(entry.newmsgcnt.str(), QString());
        QCOMPARE(entry.phone.str(), QStringLiteral("+7 900 000-00-00"));
        QCOMPARE(entry.email.str(), QStringLiteral("v@x.example"));
        QCOMPARE(entry.ip.str(), QStringLiteral("10.1.2.3"));
        QCOMPARE(entry.urlto.str(), QStringLiteral("https://shop.example/"));
        QCOMPARE(entry.visits.str(), QStringLiteral("2"));
        QCOMPARE(entry.optypemsg, QStringLiteral("Здравствуйте, чем я могу вам помочь?"));
        // The newest time among the opening's messages, which are all in the transcript now.
        QCOMPARE(entry.msgtime.str(), fx->sim.world().conversation(102)->messages.last().dtime);
        QCOMPARE(entry.visittime.str(), QStringLiteral("2024-05-01 09:55:00"));

        const QString html = innerHTML(entry.messages);
        QVERIFY(html.startsWith(kTranscriptOpening));
        QVERIFY(html.endsWith(kTranscriptClosing));
        const qsizetype visitorAt = html.indexOf(QStringLiteral("class=\"style9\""));
        const qsizetype operatorAt = html.indexOf(QStringLiteral("class=\"style8\""));
        const qsizetype otherAt = html.indexOf(QStringLiteral("class=\"style10\""));
        QVERIFY(visitorAt > 0 && visitorAt < operatorAt && operatorAt < otherAt);
        QVERIFY(html.indexOf(QStringLiteral("Добрый день")) > visitorAt);
        QVERIFY(html.indexOf(QStringLiteral("Диалог передан")) > otherAt);
        // Exactly the three messages of the opening, in order.
        QString blocks;
        for (const chatsim::Message &m : std::as_const(fx->sim.world().conversation(102)->messages))
            blocks += messageBlock(kindFromToop(m.toop), localTimeText(m.dtime), m.msg);
        QCOMPARE(html, kTranscriptOpening + blocks + kTranscriptClosing);
        QVERIFY(card->isHidden());
        QVERIFY(card->Image1->isEnabled());
    }

    void comment_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed"); // empty: the operator leaves the box alone
        QTest::addColumn<QString>("passed");
        QTest::newRow("no comment") << ""
                                    << ""
                                    << "Добавить комментарий";
        QTest::newRow("replaced placeholder") << ""
                                              << "Хочет скидку"
                                              << "Хочет скидку";
        QTest::newRow("stored comment") << "Постоянный клиент"
                                        << ""
                                        << "Постоянный клиент";
    }
    // Only the comment is taken from the card's boxes; the name is the visitor's, whatever is typed.
    void comment() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        card->SetUserInfo(visitor(103, QStringLiteral("Пётр"), stored));
        card->Edit1->setText(QStringLiteral("Другое имя"));
        if (!typed.isEmpty())
            card->Memo2->setPlainText(typed);
        QCoro::waitFor(card->Image1Click());
        QCOMPARE(host->inserted.size(), 1);
        QTEST(host->inserted.first().comment, "passed");
        QCOMPARE(host->inserted.first().name.str(), QStringLiteral("Пётр"));
        QVERIFY(host->inserted.first().messages.isEmpty());
    }

    // While the opening runs the button is off; losing the focus hides the card all the same, and
    // the conversation is still added, shown and selected when the server answers.
    void hidesWhileOpening() {
        fx->sim.setFault(QStringLiteral("user/open"), chatsim::Fault::Delay, 1);
        fx->sim.setDelayMs(3000);
        card->SetUserInfo(visitor(102, QStringLiteral("Ольга")));
        card->Memo2->setPlainText(QStringLiteral("Ждёт звонка"));
        card->show();
        card->activateWindow();
        QTRY_VERIFY(card->isActiveWindow());

        QCoro::Task<> opening = card->Image1Click();
        QVERIFY(card->opening());
        QVERIFY(!card->Image1->isEnabled());
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(card->isHidden());
        QVERIFY(card->opening());
        QVERIFY(host->calls.isEmpty());

        QCoro::waitFor(std::move(opening));
        QCOMPARE(host->calls, (QStringList{"insert 102", "show 102"}));
        QCOMPARE(host->inserted.first().name.str(), QStringLiteral("Ольга"));
        QCOMPARE(host->inserted.first().comment, QStringLiteral("Ждёт звонка"));
        QVERIFY(card->isHidden());
        QVERIFY(!card->opening());
        QVERIFY(card->Image1->isEnabled());
    }

    void hidesOnFocusLoss() {
        card->show();
        card->activateWindow();
        QTRY_VERIFY(card->isActiveWindow());
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(card->isHidden());
    }

    // A message time that cannot be read shows as it came: the conversation opened on the server is
    // still listed, with every message.
    void oddTimeStillAddsTheConversation() {
        fx->sim.setAnswerOverride(
            QStringLiteral("user/open"),
            R"({"dialogs":[{"msg":"a","dtime":"2024-05-01 10:00:00","toop":"1"},{"msg":"b","dtime":"вчера","toop":"0"}]})");
        card->show();
        card->SetUserInfo(visitor(102));
        QCoro::waitFor(card->Image1Click());
        QVERIFY(!messageBox());
        QCOMPARE(host->calls, (QStringList{"insert 102", "show 102"}));
        const QString transcript = innerHTML(host->inserted.last().messages);
        QVERIFY(transcript.contains(
            messageBlock(MessageKind::Operator, QStringLiteral("вчера"), QStringLiteral("b"))));
        QVERIFY(card->Image1->isEnabled());
        QVERIFY(!card->opening());
    }
};

QTEST_MAIN(VisitorCardTest)
#include "visitor_card_test.moc"
