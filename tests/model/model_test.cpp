/*
 * Checks the model's plain data without any window: short text cut to a capacity in code points,
 * the values a fresh state starts with, lookup in and removal from the visitor and conversation
 * lists, and which entry the avatar cache gives up. A slot with a matching _data slot runs once
 * for each row of that table. The tests build their records, lists and cache locally, so they
 * share no state and can run alone or in a different order. The application has no GUI part, so a
 * test that needs a widget or a screen doesn't belong here.
 */
#include "model/app_state.h"
#include "model/avatar_cache.h"
#include "model/records.h"
#include "session/session.h"
#include "sync/poll_cycle.h"

#include <QTest>

using namespace velmora;

class ModelTest : public QObject {
    Q_OBJECT
private slots:
    void shortTextCuts_data() {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ip 40 -> 35") << 35 << QString(40, u'1') << QString(35, u'1');
        QTest::newRow("count six digits -> five") << 5 << QStringLiteral("123456") << QStringLiteral("12345");
        QTest::newRow("name 300 -> 255") << 255 << QString(300, u'ж') << QString(255, u'ж');
        QTest::newRow("short value kept") << 5 << QStringLiteral("12") << QStringLiteral("12");
        // A character outside the basic plane counts as one.
        QTest::newRow("code points, not units") << 3 << QStringLiteral("a😀bc") << QStringLiteral("a😀b");
        // Six letters are cut to five. They take two bytes each in UTF-8, so a cut counted in
        // bytes would stop in the middle of the third letter.
        QTest::newRow("cyrillic is not a question mark")
            << 5 << QStringLiteral("Привет") << QStringLiteral("Приве");
    }
    // The emoji is two UTF-16 units, so a cut at three units would stop right after it; three code
    // points also keep the "b".
    void shortTextCuts() {
        QFETCH(int, capacity);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QCOMPARE(cutToCodePoints(value, capacity), stored);
    }

    // The dialog's short fields cut on assignment, with no call by the writer. The visitor's name
    // has the same field name but keeps all 300 characters, so the two records can hold different
    // names for one person.
    void recordsCutOnlyShortText() {
        const QString longName(300, u'n');
        TUserDialog dialog;
        dialog.name = longName;
        dialog.ip = QString(40, u'9');
        dialog.newmsgcnt = QStringLiteral("123456");
        QCOMPARE(dialog.name.str().size(), 255);
        QCOMPARE(dialog.ip.str(), QString(35, u'9'));
        QCOMPARE(dialog.newmsgcnt.str(), QStringLiteral("12345"));
        TUserSB visitor;
        visitor.name = longName;
        QCOMPARE(visitor.name, longName);
        QCOMPARE(TUserDialog().optypemsg, QStringLiteral("Здравствуйте, чем я могу вам помочь?"));
    }

    // The start values differ: shownId is -1, while curuser and detailsId are 0. Code that tests
    // for the start state must use the right number for each.
    void initialState() {
        const AppState state;
        QCOMPARE(state.Conversations.list().userscount, 0);
        QCOMPARE(state.Conversations.list().curuser, 0);
        QCOMPARE(state.Conversations.shownId(), -1);
        // The session's and the poll cycle's own.
        const Session session;
        QCOMPARE(session.AllowClose(), false);
        QCOMPARE(session.ExitRequested(), false);
        QCOMPARE(session.SignedOut(), false);
        const PollCycle::Counters counters;
        QCOMPARE(counters.LastCursorPos, QPoint(0, 0));
        QCOMPARE(counters.TypingState, 0);
        QCOMPARE(counters.PollTimerId, 0);
        QVERIFY(counters.PresenceOnline);
        QCOMPARE(state.Conversations.detailsId(), 0);
    }

    // The argument is a zero-based position, not an id: position 0 removes id 1. Position 4 equals
    // the size of the list and, like -1, must leave it alone.
    void deleteUser_data() {
        QTest::addColumn<int>("pos");
        QTest::addColumn<QList<qint32>>("left");
        QTest::newRow("last of four") << 3 << QList<qint32>{1, 2, 3};
        QTest::newRow("first") << 0 << QList<qint32>{2, 3, 4};
        QTest::newRow("beyond") << 4 << QList<qint32>{1, 2, 3, 4};
        QTest::newRow("negative") << -1 << QList<qint32>{1, 2, 3, 4};
    }
    void deleteUser() {
        QFETCH(int, pos);
        QFETCH(QList<qint32>, left);
        TUsersSB visitors;
        for (qint32 id : {1, 2, 3, 4}) {
            TUserSB v;
            v.id = id;
            visitors.append(v);
        }
        DeleteUser(visitors, pos);
        QList<qint32> ids;
        for (const auto &v : visitors)
            ids.append(v.id);
        QCOMPARE(ids, left);
    }

    // The -1 row matters because GetDialogUserId returns -1 for an id it can't find, so a caller
    // may pass its result straight to DeleteDialogUser and nothing is removed.
    void dialogLookupAndRemoval_data() {
        QTest::addColumn<int>("pos");
        QTest::addColumn<QList<qint32>>("left");
        QTest::newRow("middle") << 1 << QList<qint32>{7, 9};
        QTest::newRow("last") << 2 << QList<qint32>{7, 8};
        QTest::newRow("beyond") << 3 << QList<qint32>{7, 8, 9};
        QTest::newRow("unknown id (-1)") << -1 << QList<qint32>{7, 8, 9};
    }
    void dialogLookupAndRemoval() {
        QFETCH(int, pos);
        QFETCH(QList<qint32>, left);
        TUsersDialog dialogs;
        for (qint32 id : {7, 8, 9}) {
            TUserDialog d;
            d.id = id;
            dialogs.users.append(d);
        }
        QCOMPARE(GetDialogUserId(dialogs, 42), -1);
        DeleteDialogUser(dialogs, pos);
        QList<qint32> ids;
        for (const auto &d : dialogs.users)
            ids.append(d.id);
        QCOMPARE(ids, left);
    }

    // For ids 5, 6, 5 the answer is position 2, not 0, so a lookup that stops at the first match
    // would fail here.
    void duplicateIdsGiveTheLaterPosition() {
        TUsersDialog dialogs;
        for (qint32 id : {5, 6, 5}) {
            TUserDialog d;
            d.id = id;
            dialogs.users.append(d);
        }
        QCOMPARE(GetDialogUserId(dialogs, 5), 2);
    }

    // The capacity is two entries. The find on "a" counts as a use; without it "a" would be the
    // oldest entry and go when "c" arrives.
    void avatarCacheIsBoundedLeastRecentlyUsedFirst() {
        AvatarCache cache(2);
        cache.insert(QStringLiteral("a"), "A");
        cache.insert(QStringLiteral("b"), "B");
        QVERIFY(cache.find(QStringLiteral("a"))); // a is now the most recent
        cache.insert(QStringLiteral("c"), "C");   // b goes
        QVERIFY(!cache.find(QStringLiteral("b")));
        QCOMPARE(*cache.find(QStringLiteral("a")), QByteArray("A"));
        QCOMPARE(*cache.find(QStringLiteral("c")), QByteArray("C"));
        QCOMPARE(cache.size(), 2);
        QVERIFY(!cache.find(QStringLiteral("A"))); // names are case-sensitive
    }
};

QTEST_GUILESS_MAIN(ModelTest)
#include "model_test.moc"
