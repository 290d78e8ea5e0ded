// The unread count the tray and the launcher show, and the conversations model's report of what a
// visitor wrote (which the desktop notifications follow).
#include "document/transcript_markup.h"
#include "model/conversations_model.h"
#include "model/unread_count.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

TUserDialog conversation(qint32 id, const QString &unread, const QString &message = {}) {
    TUserDialog entry;
    entry.id = id;
    entry.name = QStringLiteral("Гость %1").arg(id);
    entry.newmsgcnt = unread;
    if (!message.isNull())
        entry.msgs = {receivedMessage(MessageKind::Visitor, QString(), message)};
    return entry;
}

} // namespace

class UnreadCountTest : public QObject {
    Q_OBJECT

private slots:
    void count_data() {
        QTest::addColumn<QStringList>("unread"); // each conversation's newmsgcnt
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QStringList{} << 0;
        QTest::newRow("all read") << QStringList{"", ""} << 0;
        QTest::newRow("some") << QStringList{"1", "", "12", "3"} << 3;
        QTest::newRow("conversations, not messages") << QStringList{"25"} << 1;
    }
    void count() {
        QFETCH(QStringList, unread);
        QFETCH(int, expected);
        QList<TUserDialog> conversations;
        for (const QString &n : unread)
            conversations.append(conversation(int(conversations.size()) + 1, n));
        QCOMPARE(unreadConversations(conversations), expected);
    }

    // The count follows the model: showing a conversation reads it.
    void followsTheModel() {
        ConversationsModel model;
        model.InsertUserToDialogs(conversation(1, QStringLiteral("2")));
        model.InsertUserToDialogs(conversation(2, QStringLiteral("1")));
        model.InsertUserToDialogs(conversation(3, QString()));
        QCOMPARE(unreadConversations(model.entries()), 2);
        model.show(1);
        QCOMPARE(unreadConversations(model.entries()), 1);
        TUserDialog update = conversation(3, QStringLiteral("1"), QStringLiteral("<div>m</div>"));
        model.merge(update);
        QCOMPARE(unreadConversations(model.entries()), 2);
        model.drop(2);
        QCOMPARE(unreadConversations(model.entries()), 1);
    }

    // A new conversation with messages and new messages of a listed one tell which conversation and
    // what came; a conversation added already read, or an update without messages, tells nothing.
    void visitorWroteNamesTheConversation() {
        ConversationsModel model;
        QSignalSpy wrote(&model, &ConversationsModel::visitorWrote);
        model.InsertUserToDialogs(conversation(1, QString()));
        QCOMPARE(wrote.size(), 0);
        model.InsertUserToDialogs(conversation(2, QStringLiteral("1"), QStringLiteral("<b>a</b>")));
        model.merge(conversation(1, QStringLiteral("1"), QStringLiteral("<i>b</i>")));
        model.merge(conversation(1, QStringLiteral("1")));
        QCOMPARE(wrote.size(), 2);
        QCOMPARE(wrote.at(0).at(0).toInt(), 2);
        QCOMPARE(wrote.at(0).at(1).value<TranscriptMessages>().value(0).body, QStringLiteral("<b>a</b>"));
        QCOMPARE(wrote.at(1).at(0).toInt(), 1);
        QCOMPARE(wrote.at(1).at(1).value<TranscriptMessages>().value(0).body, QStringLiteral("<i>b</i>"));
    }
};

QTEST_GUILESS_MAIN(UnreadCountTest)
#include "unread_count_test.moc"
