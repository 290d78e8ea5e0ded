// The spell checker with the system's Russian and English dictionaries: known words of each language,
// corrections, the operator's own words and skipped ones, and dictionaries that are missing.
#include "service/spell_checker.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

const QStringList kBoth = {QStringLiteral("ru_RU"), QStringLiteral("en_US")};

// A checker for `languages`, its dictionaries read.
std::unique_ptr<SpellChecker> loadedChecker(const QStringList &languages, const QString &personal = {},
                                            const QStringList &folders = SpellChecker::systemFolders()) {
    // The languages are set before load(), which returns before the dictionaries are read. Waiting
    // keeps the event loop running until ready(), for at most 30 seconds. A time-out only prints a
    // warning, and the caller still gets the checker.
    auto checker = std::make_unique<SpellChecker>(folders, personal);
    checker->setLanguages(languages);
    checker->load();
    if (!QTest::qWaitFor([&] { return checker->ready(); }, 30000))
        qWarning("the dictionaries were not read");
    return checker;
}

} // namespace

class SpellCheckerTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("mixed") << "Привет, hello мир!" << QStringList{"Привет", "hello", "мир"};
        // An apostrophe inside a word belongs to it, while a hyphen splits the word in two.
        QTest::newRow("apostrophe and hyphen") << "don't какой-то" << QStringList{"don't", "какой", "то"};
        // Single letters are not checked, nor are letters joined to digits on either side, which
        // leaves only the last word.
        QTest::newRow("one letter, digits") << "я 5 ab12 12ab номер" << QStringList{"номер"};
        // An address is dropped whole, so neither "mail" nor "cart" turns up as a word.
        QTest::newRow("addresses") << "пишите на a.b@mail.ru или shop.example/cart сегодня"
                                   << QStringList{"пишите", "на", "или", "сегодня"};
        // A full stop followed by a blank ends the word and does not make it look like an address.
        QTest::newRow("end of a sentence")
            << "Спасибо. До встречи." << QStringList{"Спасибо", "До", "встречи"};
        QTest::newRow("ё") << "ещё" << QStringList{"ещё"};
    }
    void words() {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QStringList found;
        // A span is a start and a length within the text, not a copy of the word.
        for (const WordSpan &word : wordsToCheck(text))
            found.append(text.mid(word.start, word.length));
        QCOMPARE(found, words);
    }

    void knownWordsOfBothLanguages() {
        const auto checker = loadedChecker(kBoth);
        QVERIFY(checker->missing().isEmpty());
        // Names with a capital, a word capitalised as at the start of a sentence, "ё" and an
        // apostrophe must all be known.
        for (const char *word : {"здравствуйте", "Здравствуйте", "заказ", "доставка", "Москва", "ещё",
                                 "hello", "delivery", "Monday", "don't"})
            QVERIFY2(checker->isCorrect(QString::fromUtf8(word)), word);
        // A word is wrong only if no dictionary accepts it; "хелоу" is Cyrillic and does not pass
        // as the English word it imitates.
        for (const char *word : {"здраствуйте", "заказь", "хелоу", "helo", "delivry", "recieve"})
            QVERIFY2(!checker->isCorrect(QString::fromUtf8(word)), word);
        QVERIFY(checker->suggestions(QStringLiteral("здраствуйте")).contains(QStringLiteral("здравствуйте")));
        QVERIFY(checker->suggestions(QStringLiteral("recieve")).contains(QStringLiteral("receive")));
        // At most five corrections are offered, however many the dictionary finds.
        QVERIFY(checker->suggestions(QStringLiteral("доставкаа")).size() <= 5);
    }

    // A word of an alphabet no dictionary in use reads is not underlined.
    void oneLanguageOnly() {
        const auto english = loadedChecker({QStringLiteral("en_US")});
        // The same misspelling counts as wrong when the Russian dictionary is loaded too.
        QVERIFY(english->isCorrect(QStringLiteral("здраствуйте")));
        QVERIFY(!english->isCorrect(QStringLiteral("helo")));
        const auto none = loadedChecker({});
        QVERIFY(none->isCorrect(QStringLiteral("helo")));
    }

    void personalWordsStayAndSkippedOnesDoNot() {
        // Nothing here creates the folder "words", so the checker has to make it when it saves the
        // first word.
        const QString personal = dir.filePath(QStringLiteral("words/personal-words.txt"));
        {
            const auto checker = loadedChecker(kBoth, personal);
            QVERIFY(!checker->isCorrect(QStringLiteral("Велмора")));
            QSignalSpy changed(checker.get(), &SpellChecker::changed);
            checker->addToPersonal(QStringLiteral("Велмора"));
            checker->skip(QStringLiteral("хелоу"));
            // One signal for each call: skipping a word changes what is underlined just as adding
            // one does.
            QCOMPARE(changed.size(), 2);
            QVERIFY(checker->isCorrect(QStringLiteral("Велмора")));
            QVERIFY(checker->isCorrect(QStringLiteral("хелоу")));
        }
        QFile file(personal);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // One word to a line in UTF-8, each line ended by LF; the skipped word is not written.
        QCOMPARE(file.readAll(), QStringLiteral("Велмора\n").toUtf8());
        // A second checker on the same file stands for the next start: it knows the added word and
        // has forgotten the skipped one.
        const auto again = loadedChecker(kBoth, personal);
        QVERIFY(again->isCorrect(QStringLiteral("Велмора")));
        QVERIFY(!again->isCorrect(QStringLiteral("хелоу")));
    }

    // Without a dictionary nothing is underlined, and the checker says which is missing.
    void missingDictionaries() {
        const auto checker = loadedChecker(kBoth, {}, {dir.filePath(QStringLiteral("nowhere"))});
        // The missing languages are listed in the order they were asked for.
        QCOMPARE(checker->missing(), kBoth);
        QVERIFY(checker->isCorrect(QStringLiteral("helo")));
        QVERIFY(checker->suggestions(QStringLiteral("helo")).isEmpty());
        // One of the two there: the other is missing.
        const QString folder = dir.filePath(QStringLiteral("english"));
        // QFile::copy() does not create folders, so the target has to exist first.
        QDir().mkpath(folder);
        // A Hunspell dictionary is a pair, the affix rules in .aff and the word list in .dic, and
        // both are needed. The copies come from the system's folder.
        for (const char *suffix : {".aff", ".dic"})
            QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + QLatin1String(suffix),
                        folder + QStringLiteral("/en_US") + QLatin1String(suffix));
        const auto english = loadedChecker(kBoth, {}, {folder});
        QCOMPARE(english->missing(), QStringList{QStringLiteral("ru_RU")});
        QVERIFY(!english->isCorrect(QStringLiteral("helo")));
        // A language whose dictionary is missing is treated like one not in use: its words pass.
        QVERIFY(english->isCorrect(QStringLiteral("здраствуйте")));
    }
};

QTEST_MAIN(SpellCheckerTest)
#include "spell_checker_test.moc"
