// The kept ids of the open conversations: per server and operator, and what a hand-edited file holds.
#include "service/open_conversations_store.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class OpenConversationsStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // The key is the server address and the operator's number joined by a line feed, so operator 3
    // of one server must not see the list of operator 3 of another.
    void keptPerServerAndOperator() {
        QSettings settings(dir.filePath(QStringLiteral("a.conf")), QSettings::IniFormat);
        const QString anna = QStringLiteral("https://api.one.example\n3");
        const QString sameIdElsewhere = QStringLiteral("https://api.two.example\n3");
        // The ids are deliberately unsorted, so the stored order counts, and the last is the
        // largest qint32.
        writeOpenConversations(settings, anna, {101, 7, 2147483647});
        writeOpenConversations(settings, sameIdElsewhere, {5});
        settings.sync();
        QSettings again(dir.filePath(QStringLiteral("a.conf")), QSettings::IniFormat);
        QCOMPARE(readOpenConversations(again, anna), (QList<qint32>{101, 7, 2147483647}));
        QCOMPARE(readOpenConversations(again, sameIdElsewhere), QList<qint32>{5});
        QVERIFY(readOpenConversations(again, QStringLiteral("https://api.one.example\n4")).isEmpty());
        // Nothing open: nothing kept.
        writeOpenConversations(again, anna, {});
        QVERIFY(readOpenConversations(again, anna).isEmpty());
        QCOMPARE(again.allKeys().size(), 1);
    }

    void whatCannotBeReadIsLeftOut() {
        QSettings settings(dir.filePath(QStringLiteral("b.conf")), QSettings::IniFormat);
        const QString key = QStringLiteral("https://api.example\n3");
        writeOpenConversations(settings, key, {1});
        // Only one list was written, so the first key is the store's own name for it.
        const QString stored = settings.allKeys().constFirst();
        // Read piece by piece: 12 is trimmed and kept, x and the empty piece are dropped, the
        // second 12 is a duplicate, 99999999999 does not fit a qint32, and -4 is kept.
        settings.setValue(stored, QStringLiteral(" 12, x,,12, 99999999999 ,-4"));
        QCOMPARE(readOpenConversations(settings, key), (QList<qint32>{12, -4}));
    }
};

QTEST_MAIN(OpenConversationsStoreTest)
#include "open_conversations_store_test.moc"
