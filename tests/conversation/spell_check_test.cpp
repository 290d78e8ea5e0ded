// Spell check in the message box of the real chat page: misspelt words of both languages get the
// wavy underline as the operator types, the context menu corrects, adds and skips, and turning the
// check off takes the underlines away.
#include "actions/conversation_actions.h"
#include "kit/spell_highlighter.h"
#include "service/sim_fixture.h"
#include "service/spell_checker.h"
#include "support/typing.h"
#include "windows/chat_page.h"

#include <QAbstractTextDocumentLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

using namespace velmora;

namespace {

constexpr qint32 kShown = 101;
const QStringList kBoth = {QStringLiteral("ru_RU"), QStringLiteral("en_US")};

} // namespace

class SpellCheckTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<test::SimFixture> sim;
    std::unique_ptr<ConversationActions> actions;
    std::unique_ptr<SpellChecker> checker;
    std::unique_ptr<ChatPage> page;

    QTextEdit &box() { return *page->Memo1; }
    // The words of the box's first paragraph that carry the wavy underline.
    QStringList underlined() {
        const QTextBlock block = box().document()->firstBlock();
        QStringList words;
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words.append(block.text().mid(range.start, range.length));
        return words;
    }
    // Where in the box's viewport the word at `position` is.
    QPoint pointAt(int position) {
        QTextCursor cursor(box().document());
        cursor.setPosition(position);
        return box().cursorRect(cursor).center() + QPoint(2, 0);
    }

private slots:
    void initTestCase() {
        sim = std::make_unique<test::SimFixture>();
        QVERIFY(sim->signIn());
    }
    void init() {
        sim->state.Conversations.clear();
        TUserDialog entry;
        entry.id = kShown;
        entry.optypemsg = QString();
        sim->state.Conversations.InsertUserToDialogs(entry);
        actions = std::make_unique<ConversationActions>(sim->state, sim->session, *sim->api);
        checker = std::make_unique<SpellChecker>(SpellChecker::systemFolders(),
                                                 dir.filePath(QStringLiteral("personal-words.txt")));
        checker->setLanguages(kBoth);
        page = std::make_unique<ChatPage>(sim->state, *actions);
        page->setSpellChecker(checker.get());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        sim->state.Conversations.show(kShown);
        box().clear();
        box().setFocus();
    }
    void cleanup() {
        page.reset();
        checker.reset();
        actions.reset();
    }
    void cleanupTestCase() { sim.reset(); }

    void misspeltWordsAreUnderlinedAsTheOperatorTypes() {
        // A box only filled (a draft shown) does not read the dictionaries: they are for typing.
        box().setPlainText(QStringLiteral("helo"));
        QVERIFY(!checker->asked());
        box().clear();
        test::typeText(&box(), QStringLiteral("Здраствуйте, helo мир"));
        QTRY_VERIFY_WITH_TIMEOUT(checker->ready(), 30000);
        QTRY_COMPARE(underlined(), (QStringList{QStringLiteral("Здраствуйте"), QStringLiteral("helo")}));
        test::typeText(&box(), QStringLiteral(" и заказь"));
        QCOMPARE(underlined(), (QStringList{QStringLiteral("Здраствуйте"), QStringLiteral("helo"),
                                            QStringLiteral("заказь")}));
        // The underlines are the box's own: the draft is what was typed.
        QCOMPARE(sim->state.Conversations.draft(), QStringLiteral("Здраствуйте, helo мир и заказь"));
        // Turned off: no underline.
        checker->setLanguages({});
        QCOMPARE(underlined(), QStringList());
    }

    void theContextMenuCorrectsAddsAndSkips() {
        box().setPlainText(QStringLiteral("Здраствуйте helo хелоу"));
        checker->load(); // as the first key would
        QTRY_VERIFY_WITH_TIMEOUT(checker->ready(), 30000);
        QTRY_COMPARE(underlined().size(), 3);

        QMenu menu;
        menu.addAction(QStringLiteral("Копировать"));
        addSpellActions(&menu, &box(), pointAt(13), *checker); // in "helo"
        QStringList texts;
        for (const QAction *action : menu.actions())
            texts.append(action->text());
        QVERIFY(texts.contains(QStringLiteral("hello")));
        QVERIFY(texts.indexOf(QStringLiteral("Добавить в словарь")) > texts.indexOf(QStringLiteral("hello")));
        QVERIFY(texts.contains(QStringLiteral("Пропустить")));
        QCOMPARE(texts.constLast(), QStringLiteral("Копировать")); // the box's own stay, after
        QVERIFY(texts.size() <= 5 + 5);
        for (QAction *action : menu.actions())
            if (action->text() == QLatin1String("hello"))
                action->trigger();
        QCOMPARE(box().toPlainText(), QStringLiteral("Здраствуйте hello хелоу"));
        QTRY_COMPARE(underlined(), (QStringList{QStringLiteral("Здраствуйте"), QStringLiteral("хелоу")}));

        QMenu second;
        addSpellActions(&second, &box(), pointAt(2), *checker); // in "Здраствуйте"
        second.findChild<QAction *>(QStringLiteral("addToDictionary"))->trigger();
        QCOMPARE(underlined(), QStringList{QStringLiteral("хелоу")});
        QMenu third;
        addSpellActions(&third, &box(), pointAt(20), *checker);
        third.findChild<QAction *>(QStringLiteral("skipWord"))->trigger();
        QCOMPARE(underlined(), QStringList());

        // A correct word offers nothing.
        QMenu fourth;
        addSpellActions(&fourth, &box(), pointAt(13), *checker);
        QVERIFY(fourth.actions().isEmpty());
    }
};

QTEST_MAIN(SpellCheckTest)
#include "spell_check_test.moc"
