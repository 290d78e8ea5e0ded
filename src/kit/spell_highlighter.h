#pragma once

#include <QSyntaxHighlighter>

class QMenu;
class QPoint;
class QTextEdit;

namespace velmora {

class SpellChecker;

// Underlines the misspelt words of a text box with a red wavy line as the operator types. Only the
// block (paragraph) that changed is checked again; the whole box only when what counts as correct
// changed (the dictionaries came, a word was added or skipped). Nothing is underlined before the
// checker's dictionaries are read (its load(), which the box's owner asks for at the first key).
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    SpellHighlighter(QTextDocument *document, SpellChecker &checker);

protected:
    void highlightBlock(const QString &text) override;

private:
    SpellChecker &checker_;
};

// Puts in front of `menu` (the box's own context menu) what the checker offers for the misspelt word
// at `pos` of `box`: up to five corrections, "Добавить в словарь" and "Пропустить". Nothing for a
// word that is correct, or no word.
void addSpellActions(QMenu *menu, QTextEdit *box, const QPoint &pos, SpellChecker &checker);

} // namespace velmora
