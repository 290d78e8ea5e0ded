/*
 * Finds the words of a text and judges them against Hunspell dictionaries, a personal word list
 * and the words skipped in this session. load() reads the dictionaries on a pool thread and posts
 * the result to the main thread, where it becomes loaded_; a generation counter discards a result
 * whose languages have been replaced meanwhile. Personal words live both in personal_ and inside
 * each loaded Hunspell object, so the end of a load and addToPersonal both have to feed them in.
 */
#include "service/spell_checker.h"

#include "service/settings_place.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextBoundaryFinder>
#include <QThreadPool>

#include <hunspell.hxx>

#include <algorithm>

namespace velmora {

namespace {

// One dictionary and the text encoding its files use.
struct Dictionary {
    QString language;
    std::unique_ptr<Hunspell> hunspell;
    bool utf8 = true;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    QString encodingName;

    // The word in the dictionary's own bytes. When the encoder reports an error, as for a letter
    // the encoding lacks, the result is empty, which isCorrect and suggestions take as a word this
    // dictionary cannot know.
    std::string encode(const QString &word) const {
        if (utf8)
            return word.toStdString();
        QStringEncoder encoder(encodingName.toLatin1().constData());
        const QByteArray bytes = encoder.encode(word);
        return encoder.hasError() ? std::string() : bytes.toStdString();
    }
    QString decode(const std::string &bytes) const {
        if (utf8)
            return QString::fromStdString(bytes);
        QStringDecoder decoder(encodingName.toLatin1().constData());
        return decoder.decode(QByteArray::fromStdString(bytes));
    }
};

// Whether the dictionary of `language` is one for words in Cyrillic letters.
bool cyrillicLanguage(const QString &language) {
    static const QStringList cyrillic = {QStringLiteral("ru"), QStringLiteral("uk"), QStringLiteral("be"),
                                         QStringLiteral("bg"), QStringLiteral("sr"), QStringLiteral("mk")};
    // Only the language part counts: "ru_RU" is looked up as "ru".
    return cyrillic.contains(language.left(2));
}

// One Cyrillic letter is enough, so a word of mixed letters goes to the Cyrillic dictionaries.
// Every other script falls on the non-Cyrillic side.
bool cyrillicWord(const QString &word) {
    return std::any_of(word.cbegin(), word.cend(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

bool isAddressMark(QChar c) {
    return c == u'@' || c == u'/' || c == u'.' || c == u'_' || c == u':' || c == u'#';
}

} // namespace

// What one background read produced. It is held by shared pointer because the worker fills it, the
// queued functor captures it and the checker then keeps it.
struct SpellChecker::Loaded {
    std::vector<Dictionary> dictionaries;
    QStringList missing;
};

QList<WordSpan> wordsToCheck(const QString &text) {
    QList<WordSpan> words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // Start of the piece between two neighbouring boundaries. It moves on at each boundary, also
    // after spaces and punctuation, so a word's span never includes what stood before it.
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem)) {
            const QString word = text.mid(start, end - start);
            const bool letters = std::all_of(word.cbegin(), word.cend(), [](QChar c) {
                // Combining marks count as letters, so a letter written with a separate accent
                // does not disqualify its word.
                return c.isLetter() || c == u'\'' || c == u'’' || c.category() == QChar::Mark_NonSpacing;
            });
            // A word glued to an address or a number by a mark ("site.ru", "a@b", "x/y") is not one.
            const bool glued =
                (start > 0 && (isAddressMark(text.at(start - 1)) || text.at(start - 1).isDigit())) ||
                (end < text.size() && ((isAddressMark(text.at(end)) && end + 1 < text.size() &&
                                        text.at(end + 1).isLetterOrNumber()) ||
                                       text.at(end).isDigit() || text.at(end) == u'@'));
            // In "one/two done." the word "one" is followed by "/" and a letter and "two" is
            // preceded by "/", so both are dropped; "done" stays, because nothing follows its dot.
            // A digit or "@" right after a word drops it whatever comes next.
            if (letters && word.size() > 1 && word.at(0).isLetter() && !glued)
                words.append({start, end - start});
        }
        start = end;
    }
    return words;
}

SpellChecker::SpellChecker(QStringList folders, QString personalPath, QObject *parent)
    : QObject(parent), folders_(std::move(folders)), personalPath_(std::move(personalPath)) {
    // The personal list is read at once, on the caller's thread; the dictionaries wait for load().
    readPersonal();
}

SpellChecker::~SpellChecker() = default;

QStringList SpellChecker::systemFolders() {
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
            QStringLiteral("/usr/local/share/hunspell")};
}

QString SpellChecker::personalWordsPath() {
    return profileFilePath(QStringLiteral("personal-words.txt"));
}

void SpellChecker::setLanguages(const QStringList &languages) {
    if (languages == languages_)
        return;
    languages_ = languages;
    // What was read is for the languages before; read again now if the box has been typed in.
    loaded_.reset();
    // A read still running is not stopped. Raising the generation makes its result be dropped on
    // arrival, and clearing loading_ lets load() start the new read at once instead of returning
    // early.
    loading_ = false;
    ++loadGeneration_;
    if (wanted_)
        load();
    emit changed();
}

void SpellChecker::load() {
    // Noted before the early return, so a request made while no language is set is remembered and
    // setLanguages starts the read later.
    wanted_ = true;
    if (loaded_ || loading_ || languages_.isEmpty())
        return;
    loading_ = true;
    const quint64 generation = loadGeneration_;
    // The worker gets copies and a guarded pointer that it only passes on. It must not touch the
    // checker's members, which belong to the main thread and may be gone before the read ends.
    QPointer<SpellChecker> self(this);
    const QStringList languages = languages_;
    const QStringList folders = folders_;
    QThreadPool::globalInstance()->start([self, generation, languages, folders] {
        auto loaded = std::make_shared<Loaded>();
        for (const QString &language : languages) {
            QString aff;
            QString dic;
            for (const QString &folder : folders) {
                const QString base = QDir(folder).filePath(language);
                // Both files must lie in the same folder, and the first folder that has the pair
                // wins.
                if (QFileInfo::exists(base + QStringLiteral(".aff")) &&
                    QFileInfo::exists(base + QStringLiteral(".dic"))) {
                    aff = base + QStringLiteral(".aff");
                    dic = base + QStringLiteral(".dic");
                    break;
                }
            }
            if (aff.isEmpty()) {
                loaded->missing.append(language);
                continue;
            }
            Dictionary dictionary;
            dictionary.language = language;
            dictionary.hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                             QFile::encodeName(dic).constData());
            // Upper case, so that "utf-8" and "UTF-8" both take the direct path without a
            // converter.
            dictionary.encodingName =
                QString::fromStdString(dictionary.hunspell->get_dict_encoding()).toUpper();
            dictionary.utf8 = dictionary.encodingName == QLatin1String("UTF-8");
            if (!dictionary.utf8 &&
                !QStringEncoder(dictionary.encodingName.toLatin1().constData()).isValid()) {
                loaded->missing.append(language); // an encoding this system cannot convert
                continue;
            }
            loaded->dictionaries.push_back(std::move(dictionary));
        }
        // Handed over on the main thread, where the checker lives (or has gone meanwhile).
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, loaded] {
                // Tested here rather than in the worker: on the main thread the checker cannot
                // vanish or change languages between this test and the lines below.
                if (!self || generation != self->loadGeneration_)
                    return;
                self->loading_ = false;
                self->loaded_ = loaded;
                // Done at the handover and not in the worker, so words added while the read was
                // running are included.
                for (Dictionary &dictionary : loaded->dictionaries)
                    for (const QString &word : std::as_const(self->personal_))
                        dictionary.hunspell->add(dictionary.encode(word));
                emit self->changed();
            },
            Qt::QueuedConnection);
    });
}

bool SpellChecker::ready() const {
    return loaded_ != nullptr;
}

QStringList SpellChecker::missing() const {
    return loaded_ ? loaded_->missing : QStringList();
}

bool SpellChecker::isCorrect(const QString &word) const {
    // Also the case when every language in use turned out to be missing: nothing is underlined.
    if (!loaded_ || loaded_->dictionaries.empty())
        return true;
    if (personal_.contains(word) || skipped_.contains(word))
        return true;
    // A word is checked by the dictionaries of its own alphabet; with none of them in use (English
    // only, and a Russian word), it is not underlined.
    const bool cyrillic = cyrillicWord(word);
    // With "ru_RU" and "en_US" loaded, "helo" is asked of "en_US" alone; its refusal leaves
    // checked true, and the word is wrong. One acceptance among dictionaries of the same alphabet
    // is enough.
    bool checked = false;
    for (const Dictionary &dictionary : loaded_->dictionaries) {
        if (cyrillicLanguage(dictionary.language) != cyrillic)
            continue;
        checked = true;
        const std::string encoded = dictionary.encode(word);
        // A word that could not be encoded still counts as checked, so it is wrong unless another
        // dictionary of its alphabet accepts it.
        if (!encoded.empty() && dictionary.hunspell->spell(encoded))
            return true;
    }
    return !checked;
}

QStringList SpellChecker::suggestions(const QString &word, int most) const {
    QStringList found;
    if (!loaded_)
        return found;
    // The dictionary of the word's own alphabet first: a Russian word gets Russian corrections.
    std::vector<const Dictionary *> order;
    const bool cyrillic = cyrillicWord(word);
    for (const Dictionary &dictionary : loaded_->dictionaries)
        if (cyrillicLanguage(dictionary.language) == cyrillic)
            order.push_back(&dictionary);
    // The other alphabet's dictionaries come second and are reached only while fewer than `most`
    // corrections have been found.
    for (const Dictionary &dictionary : loaded_->dictionaries)
        if (cyrillicLanguage(dictionary.language) != cyrillic)
            order.push_back(&dictionary);
    for (const Dictionary *dictionary : order) {
        const std::string encoded = dictionary->encode(word);
        if (encoded.empty())
            continue;
        for (const std::string &suggestion : dictionary->hunspell->suggest(encoded)) {
            const QString text = dictionary->decode(suggestion);
            // Two dictionaries can offer the same correction; the first keeps its place.
            if (!found.contains(text))
                found.append(text);
            if (found.size() >= most)
                return found;
        }
    }
    return found;
}

void SpellChecker::addToPersonal(const QString &word) {
    if (word.isEmpty() || personal_.contains(word))
        return;
    personal_.insert(word);
    // The loaded dictionaries learn the word now; those read later get it from personal_ at the
    // handover.
    if (loaded_)
        for (Dictionary &dictionary : loaded_->dictionaries)
            dictionary.hunspell->add(dictionary.encode(word));
    if (!personalPath_.isEmpty()) {
        QStringList words(personal_.cbegin(), personal_.cend());
        // The set has no order of its own; sorting keeps the file's lines in a stable order.
        words.sort();
        QDir().mkpath(QFileInfo(personalPath_).absolutePath());
        // The whole list is rewritten, and the old file is replaced only at commit(). If the file
        // cannot be opened, the word still holds for this run.
        QSaveFile file(personalPath_);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(words.join(u'\n').toUtf8() + '\n');
            file.commit();
        }
    }
    emit changed();
}

void SpellChecker::skip(const QString &word) {
    // Kept out of Hunspell and out of the file, so it ends with this object but outlasts a change
    // of languages.
    skipped_.insert(word);
    emit changed();
}

void SpellChecker::readPersonal() {
    QFile file(personalPath_);
    if (personalPath_.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Trimming also removes the CR of a CRLF line end; repeated lines collapse in the set.
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            personal_.insert(line.trimmed());
}

} // namespace velmora
