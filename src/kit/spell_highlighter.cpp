/*
 * Marks misspelt words in a document and builds the menu entries that correct or accept them. Both
 * halves split text with wordsToCheck(), so the menu finds the same word boundaries that the
 * underlines use. The checker is shared: its changed() signal runs the highlighter over the whole
 * document again. It is held by reference and must outlive the highlighter and any open menu.
 */
#include "kit/spell_highlighter.h"

#include "service/spell_checker.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

namespace velmora {

SpellHighlighter::SpellHighlighter(QTextDocument *document, SpellChecker &checker)
    : QSyntaxHighlighter(document), checker_(checker) {
    connect(&checker_, &SpellChecker::changed, this, &QSyntaxHighlighter::rehighlight);
}

void SpellHighlighter::highlightBlock(const QString &text) {
    if (checker_.languages().isEmpty() || text.isEmpty())
        return;
    if (!checker_.ready())
        return; // the dictionaries are read once the operator first types (they take ~25 MB)
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    for (const WordSpan &word : wordsToCheck(text))
        if (!checker_.isCorrect(text.mid(word.start, word.length)))
            setFormat(int(word.start), int(word.length), misspelt);
}

void addSpellActions(QMenu *menu, QTextEdit *box, const QPoint &pos, SpellChecker &checker) {
    QTextCursor cursor = box->cursorForPosition(pos);
    const QString blockText = cursor.block().text();
    const qsizetype at = cursor.positionInBlock();
    // The word under the pointer, as the underlines see words.
    WordSpan found;
    // Both ends count, since the text cursor sits between characters: a word at 4 of length 3
    // matches positions 4 to 7. If two words touch the same position, the later one wins.
    for (const WordSpan &word : wordsToCheck(blockText))
        if (at >= word.start && at <= word.start + word.length)
            found = word;
    const QString word = blockText.mid(found.start, found.length);
    if (word.isEmpty() || checker.isCorrect(word))
        return;
    // Word spans count from the start of their block, while the replacing cursor needs a position
    // in the whole document: a block at 100 with a word at 4 gives 104.
    const int start = cursor.block().position() + int(found.start);
    // The menu's first action before anything is added. Inserting each entry in front of it keeps
    // the entries in the order of the code; in an empty menu it is null and they are appended.
    QAction *before = menu->actions().value(0);
    QPointer<QTextEdit> target(box);
    const QStringList corrections = checker.suggestions(word, 5);
    for (const QString &correction : corrections) {
        auto *action = new QAction(correction, menu);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        QObject::connect(action, &QAction::triggered, box, [target, start, word, correction] {
            if (!target)
                return;
            // Only while the word is still there as it was.
            QTextCursor replace(target->document());
            // The text may have changed while the menu was open. Selecting the old range and
            // comparing it with the word leaves the text alone if the word has moved or been
            // edited. A range past the document's end fails the comparison too.
            replace.setPosition(start);
            replace.setPosition(start + int(word.size()), QTextCursor::KeepAnchor);
            if (replace.selectedText() == word)
                replace.insertText(correction);
        });
        menu->insertAction(before, action);
    }
    if (corrections.isEmpty()) {
        auto *none = new QAction(QCoreApplication::translate("SpellCheck", "Нет вариантов"), menu);
        none->setEnabled(false);
        menu->insertAction(before, none);
    }
    menu->insertSeparator(before);
    auto *add = new QAction(QCoreApplication::translate("SpellCheck", "Добавить в словарь"), menu);
    add->setObjectName(QStringLiteral("addToDictionary"));
    QObject::connect(add, &QAction::triggered, &checker, [&checker, word] { checker.addToPersonal(word); });
    menu->insertAction(before, add);
    auto *skip = new QAction(QCoreApplication::translate("SpellCheck", "Пропустить"), menu);
    skip->setObjectName(QStringLiteral("skipWord"));
    QObject::connect(skip, &QAction::triggered, &checker, [&checker, word] { checker.skip(word); });
    menu->insertAction(before, skip);
    // Divides the new entries from the box's own; an empty menu needs no closing separator.
    if (before)
        menu->insertSeparator(before);
}

} // namespace velmora
