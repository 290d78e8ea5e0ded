// The conversations model: what each change keeps, and what it tells the views.
#include "document/transcript_markup.h"
#include "model/conversation_entry.h"
#include "model/conversations_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

TUserDialog conversation(qint32 id, const QString &newmsgcnt = QString()) {
    TUserDialog d;
    d.id = id;
    d.newmsgcnt = newmsgcnt;
    d.name = QStringLiteral("Гость %1").arg(id);
    d.email = QStringLiteral("g%1@mail.example").arg(id);
    d.urlto = QStringLiteral("shop.example");
    d.msgtime = QStringLiteral("2024-05-06 12:00:00");
    d.visittime = QStringLiteral("2024-05-06 11:00:00");
    return d;
}

TranscriptMessage visitorMessage(const QString &text) {
    return receivedMessage(MessageKind::Visitor, QStringLiteral("12:00"), text);
}

// The operator types `draft` into conversation `id`'s message box, then leaves it.
void typeDraft(ConversationsModel &model, qint32 id, const QString &draft) {
    model.show(id);
    model.setDraft(draft);
    model.clearShown();
}

// An update of conversation `id` with one visitor message.
TUserDialog withMessage(qint32 id, const QString &text) {
    TUserDialog update = conversation(id);
    update.msgs = {visitorMessage(text)};
    return update;
}

} // namespace

class ConversationsModelTest : public QObject {
    Q_OBJECT
private slots:
    // Adding a listed conversation again takes the new details but keeps what is the console's own.
    void insertKeepsDraftTranscriptAndTime() {
        ConversationsModel model;
        QSignalSpy notices(&model, &ConversationsModel::noticeRequested);
        model.InsertUserToDialogs(conversation(7));
        model.appendOwn(7,
                        ownMessage(QStringLiteral("12:00"), QStringLiteral("Анна"), QStringLiteral("ответ")));
        typeDraft(model, 7, QStringLiteral("черновик"));
        QCOMPARE(notices.size(), 0);

        TUserDialog again = conversation(7, QStringLiteral("2"));
        again.name = QStringLiteral("Пётр");
        again.msgtime = QStringLiteral("2020-01-01 00:00:00");
        model.InsertUserToDialogs(again);
        const TUserDialog *entry = model.find(7);
        QCOMPARE(entry->name.str(), QStringLiteral("Пётр"));
        QCOMPARE(entry->optypemsg, QStringLiteral("черновик"));
        QCOMPARE(entry->messages.size(), 1);
        QCOMPARE(entry->messages.first().body, QStringLiteral("ответ"));
        QCOMPARE(entry->msgtime.str(), QStringLiteral("2024-05-06 12:00:00"));
        QCOMPARE(model.entries().size(), 1);
        // The notice names the conversation as its row shows it.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(1).toString(), QStringLiteral("Гость 7"));

        // The shown one raises no notice.
        model.show(7);
        model.InsertUserToDialogs(again);
        QCOMPARE(notices.size(), 1);
    }

    void mergeGrowsTheTranscriptAndKeepsTheDraft() {
        ConversationsModel model;
        model.InsertUserToDialogs(conversation(7));
        typeDraft(model, 7, QStringLiteral("черновик"));
        QSignalSpy appended(&model, &ConversationsModel::transcriptAppended);
        QSignalSpy notices(&model, &ConversationsModel::noticeRequested);
        TUserDialog update = conversation(7, QStringLiteral("1"));
        update.visittime = QString();
        update.msgs = {visitorMessage(QStringLiteral("вопрос"))};
        model.merge(update);
        const TUserDialog *entry = model.find(7);
        QCOMPARE(innerHTML(entry->messages),
                 kTranscriptOpening + messageBlocks(update.msgs) + kTranscriptClosing);
        QCOMPARE(appended.first().at(1).value<qsizetype>(), qsizetype(0)); // from the first message on
        QCOMPARE(entry->optypemsg, QStringLiteral("черновик"));
        QCOMPARE(entry->visittime.str(), QStringLiteral("2024-05-06 11:00:00"));
        QCOMPARE(appended.size(), 1);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(2).toString(), QStringLiteral("shop.example"));

        // Another operator's conversation brings nothing.
        update.id = 8;
        model.merge(update);
        QVERIFY(!model.find(8));
        QCOMPARE(appended.size(), 1);
    }

    // A visitor who gave no name is named by the address on the row, the notice and the reminder,
    // whatever each update carries; the record keeps the empty name the server sent.
    void aVisitorWithoutANameIsNamedByTheAddress() {
        ConversationsModel model;
        QSignalSpy notices(&model, &ConversationsModel::noticeRequested);
        TUserDialog waiting = conversation(7, QStringLiteral("1"));
        waiting.name = QString();
        waiting.ip = QStringLiteral("10.0.0.7");
        model.InsertUserToDialogs(waiting);
        TUserDialog update = withMessage(7, QStringLiteral("алло"));
        update.newmsgcnt = QStringLiteral("2");
        update.name = QString();
        update.ip = QStringLiteral("10.0.0.7");
        model.merge(update);
        model.remind(7);
        QCOMPARE(notices.size(), 3);
        for (const QList<QVariant> &notice : notices)
            QCOMPARE(notice.at(1).toString(), QStringLiteral("10.0.0.7"));
        QCOMPARE(model.find(7)->name.str(), QString());
        QCOMPARE(dialogDisplayName(*model.find(7)), QStringLiteral("10.0.0.7"));

        // A name given later is shown from then on.
        update.name = QStringLiteral("Ира");
        model.merge(update);
        QCOMPARE(notices.last().at(1).toString(), QStringLiteral("Ира"));
    }

    // A failed send: its message is marked where it stands; its text goes back in front of the
    // conversation's draft, and the page's box is told when the conversation is shown (it keeps the
    // operator's caret).
    void giveBack_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("hidden") << false;
        QTest::newRow("shown") << true;
    }
    void giveBack() {
        QFETCH(bool, shown);
        ConversationsModel model;
        model.InsertUserToDialogs(conversation(7));
        model.InsertUserToDialogs(conversation(8));
        model.merge(withMessage(7, QStringLiteral("раньше")));
        const TranscriptMessage own =
            ownMessage(QStringLiteral("12:01"), QStringLiteral("Анна"), QStringLiteral("привет"));
        const quint64 sent = model.appendOwn(7, own);
        const quint64 second = model.appendOwn(7, own); // the same text again, after it
        typeDraft(model, 7, QStringLiteral("ещё"));
        model.show(shown ? 7 : 8);
        QSignalSpy changed(&model, &ConversationsModel::messageChanged);
        QSignalSpy toTheBox(&model, &ConversationsModel::shownDraftGivenBack);
        model.giveBack(7, QStringLiteral("привет"), sent);
        QCOMPARE(model.find(7)->optypemsg, QStringLiteral("привет\nещё"));
        QCOMPARE(toTheBox.size(), shown ? 1 : 0);
        // The message it was sent as, not another of the same text, is marked.
        TranscriptMessage marked = own;
        marked.delivery = Delivery::NotDelivered;
        QCOMPARE(innerHTML(model.find(7)->messages),
                 kTranscriptOpening + messageBlock(MessageKind::Visitor, "12:00", "раньше") +
                     messageBlock(marked) + messageBlock(own) + kTranscriptClosing);
        QVERIFY(messageBlock(marked).endsWith(undeliveredMark() + QStringLiteral("</div>")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(1).value<quint64>(), sent);
        // Delivered: the second shows as it did.
        model.delivered(7, second);
        QCOMPARE(model.find(7)->messages.last().delivery, Delivery::Sent);
        QCOMPARE(changed.size(), 1);
    }

    // The message box's text belongs to the conversation shown, and to the box while none is; the
    // details boxes write into the shown conversation.
    void draftsAndDetailsBelongToTheirConversations() {
        ConversationsModel model;
        QCOMPARE(model.draft(), kGreeting);
        model.setDraft(QStringLiteral("до всего"));
        model.InsertUserToDialogs(conversation(7));
        model.InsertUserToDialogs(conversation(8));
        model.show(7);
        QCOMPARE(model.draft(), kGreeting); // its own, the greeting it came with
        model.setDraft(QStringLiteral("для семи"));
        model.editDetails(QStringLiteral("Пётр"), QStringLiteral("+7"), QStringLiteral("p@x"),
                          QStringLiteral("VIP"));
        model.show(8);
        QCOMPARE(model.draft(), kGreeting);
        model.setDraft(QStringLiteral("для восьми"));
        QCOMPARE(model.find(7)->optypemsg, QStringLiteral("для семи"));
        QCOMPARE(model.find(7)->name.str(), QStringLiteral("Пётр"));
        QCOMPARE(model.find(7)->comment, QStringLiteral("VIP"));
        // A long name is kept as its first 255 characters.
        model.editDetails(QString(300, u'я'), QString(), QString(), QString());
        QCOMPARE(model.find(8)->name.str(), QString(255, u'я'));

        // Added again while shown: the entry takes the new details, and the page is told (its boxes
        // give back what the operator has there).
        model.show(7);
        QSignalSpy replaced(&model, &ConversationsModel::shownDetailsReplaced);
        model.InsertUserToDialogs(conversation(7));
        QCOMPARE(model.find(7)->name.str(), QStringLiteral("Гость 7"));
        QCOMPARE(model.find(7)->optypemsg, QStringLiteral("для семи"));
        QCOMPARE(replaced.size(), 1);
        model.InsertUserToDialogs(conversation(8));
        QCOMPARE(replaced.size(), 1);

        // The shown conversation ends: the box keeps its text; nothing is shown to edit.
        model.drop(7);
        QCOMPARE(model.draft(), QStringLiteral("для семи"));
        model.editDetails(QStringLiteral("никто"), QString(), QString(), QString());
        QCOMPARE(model.find(8)->name.str(), QStringLiteral("Гость 8"));
        model.clear();
        QCOMPARE(model.draft(), kGreeting);
    }

    void dropAndClear() {
        ConversationsModel model;
        for (qint32 id : {7, 8, 9})
            model.InsertUserToDialogs(conversation(id));
        model.show(8);
        QSignalSpy shownChanged(&model, &ConversationsModel::shownChanged);
        QSignalSpy removed(&model, &ConversationsModel::removed);
        model.drop(8);
        QCOMPARE(model.shownId(), -1);
        QCOMPARE(model.list().curuser, 0);
        QCOMPARE(model.detailsId(), 8); // the details pane keeps its visitor
        QCOMPARE(shownChanged.size(), 1);
        model.clear();
        QVERIFY(model.entries().isEmpty());
        QCOMPARE(model.detailsId(), 0);
        QCOMPARE(removed.size(), 3);
    }
};

QTEST_MAIN(ConversationsModelTest)
#include "conversations_model_test.moc"
