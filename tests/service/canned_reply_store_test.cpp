// The ready answers' file: what is written reads back the same, a hand-written file is read, and a
// file that cannot be used is put aside, never overwritten.
#include "service/canned_reply_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace velmora;

namespace {

// Between them the two entries hold what a JSON file must carry unchanged: Cyrillic, a line break,
// quotes, a backslash and braces. The first has no site and the second no title, so empty fields
// are compared too.
const CannedReplies kReplies = {
    {.title = QStringLiteral("Приветствие"),
     .text = QStringLiteral("Здравствуйте, {имя}!\nЧем помочь?"),
     .site = {}},
    {.title = {},
     .text = QStringLiteral("\"Кавычки\" и \\ и {сайт}"),
     .site = QStringLiteral("shop.example")},
};

// Replaces whatever the file held. The file closes when the function returns, so the bytes are on
// disk before a test calls the loader.
void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class CannedReplyStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

private slots:
    // Each test function gets a folder named after it, so files left by one cannot reach another.
    // The rows of one data-driven test share that folder and path.
    void init() {
        path = dir.filePath(QStringLiteral("%1/quick-replies.json").arg(QTest::currentTestFunction()));
        QDir(dir.path()).mkpath(QTest::currentTestFunction());
    }

    void roundTrip() {
        QString error;
        QVERIFY(saveCannedReplies(path, kReplies, error));
        const CannedRepliesLoad load = loadCannedReplies(path);
        QCOMPARE(load.error, QString());
        QCOMPARE(load.replies, kReplies);
        // Plain and versioned, for a person to edit.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("\"version\": 1"));
        QVERIFY(text.contains("Приветствие"));
    }

    // A missing title or site reads as an empty string, and an unknown key such as "extra" does
    // not make the file damaged.
    void handWritten() {
        write(
            path,
            R"({"version": 1, "replies": [{"text": "Один"}, {"title": "Два", "text": "Второй", "extra": 5}]})");
        const CannedRepliesLoad load = loadCannedReplies(path);
        QCOMPARE(load.error, QString());
        QCOMPARE(
            load.replies,
            (CannedReplies{{.title = {}, .text = QStringLiteral("Один"), .site = {}},
                           {.title = QStringLiteral("Два"), .text = QStringLiteral("Второй"), .site = {}}}));
    }

    // The first start of the demo gets its samples; a file that exists, even empty of replies, is kept.
    void samplesOnlyWithoutAFile() {
        const CannedReplies samples = {kReplies.first()};
        QCOMPARE(loadCannedReplies(path, samples).replies, samples);
        // No samples are passed here, so the reply can only come from the file that the load
        // before it wrote.
        QCOMPARE(loadCannedReplies(path).replies, samples); // written at once, offered only this once
        QString error;
        // Saving an empty list still leaves a file. The next load must return no replies although
        // samples are offered, which tells "no replies" from "no file".
        QVERIFY(saveCannedReplies(path, {}, error));
        QCOMPARE(loadCannedReplies(path, samples).replies, CannedReplies());
    }

    void damaged_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut short") << QByteArray(R"({"version": 1, "replies": [{"text": "Один"})");
        QTest::newRow("not JSON") << QByteArray("Здравствуйте");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no version") << QByteArray(R"({"replies": []})");
        QTest::newRow("a later version") << QByteArray(R"({"version": 2, "replies": []})");
        QTest::newRow("reply without text") << QByteArray(R"({"version": 1, "replies": [{"title": "x"}]})");
        QTest::newRow("reply not an object") << QByteArray(R"({"version": 1, "replies": ["x"]})");
        QTest::newRow("array") << QByteArray(R"([1, 2])");
    }
    // Samples are passed on purpose, to show that they stand in for a missing file only. The
    // damaged file must leave its path and turn up under the name in keptAs with the same bytes.
    void damaged() {
        QFETCH(QByteArray, bytes);
        write(path, bytes);
        const CannedRepliesLoad load = loadCannedReplies(path, kReplies);
        QVERIFY(!load.error.isEmpty());
        QVERIFY(load.replies.isEmpty()); // no samples over a damaged file
        QVERIFY(!QFile::exists(path));
        QVERIFY(load.keptAs.startsWith(path + QStringLiteral(".damaged-")));
        QFile kept(load.keptAs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
    }

    // Write-only permission makes opening for reading fail although the file exists. Root bypasses
    // permission bits, hence the skip.
    void unreadable() {
        if (geteuid() == 0)
            QSKIP("root reads every file");
        write(path, R"({"version": 1, "replies": []})");
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        const CannedRepliesLoad load = loadCannedReplies(path);
        QVERIFY(!load.error.isEmpty());
        QVERIFY(QFile::exists(load.keptAs));
    }

    // A save that cannot be done says so and leaves the file as it was.
    void failedSaveKeepsTheFile() {
        QString error;
        QVERIFY(saveCannedReplies(path, kReplies, error));
        const QString folder = QFileInfo(path).absolutePath();
        // Without write permission on the folder no file can be created or renamed in it, though
        // the old file itself stays writable.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool saved = saveCannedReplies(path, {}, error);
        // Permissions come back before any check, because a failed check or a skip leaves the
        // function at once and the temporary folder could then not be emptied.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (geteuid() == 0)
            QSKIP("root writes into every folder");
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        QCOMPARE(loadCannedReplies(path).replies, kReplies);
    }
};

QTEST_MAIN(CannedReplyStoreTest)
#include "canned_reply_store_test.moc"
