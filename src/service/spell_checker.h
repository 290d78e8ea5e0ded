#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

namespace velmora {

// The spans of `text` that are words to check: runs of letters (an apostrophe inside counts), longer
// than one letter, with no digit in or next to them; addresses (with "@", "/" or a dot inside) are
// left alone.
struct WordSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const WordSpan &) const = default;
};
QList<WordSpan> wordsToCheck(const QString &text);

// The message box's spell checker over the system's Hunspell dictionaries (Russian and English by
// default, both at once: operators mix them), the operator's own word list and the words he chose to
// skip for this session. The dictionaries are read in the background when first needed; until then
// every word counts as correct.
class SpellChecker : public QObject {
    Q_OBJECT
public:
    // Dictionaries are looked for in `folders` ("<language>.aff" and ".dic"); the operator's own words
    // are kept in the file `personalPath` (none when empty).
    explicit SpellChecker(QStringList folders = systemFolders(), QString personalPath = QString(),
                          QObject *parent = nullptr);
    ~SpellChecker() override;

    static QStringList systemFolders();
    // The file of the operator's own words for the settings profile, in the configuration folder.
    static QString personalWordsPath();

    // The dictionaries in use, e.g. {"ru_RU", "en_US"}; none: nothing is checked.
    void setLanguages(const QStringList &languages);
    const QStringList &languages() const { return languages_; }
    // Starts reading the dictionaries in use, once, and again whenever the languages change from
    // then on; ready() and changed() follow.
    void load();
    bool ready() const;
    // load() was asked for: the dictionaries are read, now and after each change of languages.
    bool asked() const { return wanted_; }
    // The languages in use whose dictionary was not found or could not be read (known once ready).
    QStringList missing() const;

    // Whether `word` needs no underline.
    bool isCorrect(const QString &word) const;
    // Up to `most` corrections of `word`, the best first.
    QStringList suggestions(const QString &word, int most = 5) const;
    // `word` is correct from now on, also after a restart.
    void addToPersonal(const QString &word);
    // `word` is not underlined again in this session.
    void skip(const QString &word);

signals:
    // What counts as correct changed (dictionaries read, a word added): the underlines follow.
    void changed();

private:
    struct Loaded;
    void readPersonal();

    QStringList folders_;
    QString personalPath_;
    QStringList languages_;
    std::shared_ptr<Loaded> loaded_; // what the last load() read; empty until it has ended
    bool loading_ = false;
    bool wanted_ = false; // load() was asked for once
    quint64 loadGeneration_ = 0;
    QSet<QString> personal_;
    QSet<QString> skipped_;
};

} // namespace velmora
