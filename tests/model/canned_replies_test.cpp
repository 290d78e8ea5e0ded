// The ready answers' rules: which are offered for a conversation and a search, and the placeholders.
#include "model/canned_replies.h"

#include <QTest>

using namespace velmora;

namespace {

// The expected results in offered_data are indexes into this list, so reordering entries or
// inserting one before the end shifts them. An empty site offers the reply everywhere, which is
// why 0 and 2 turn up for any site when the search is empty.
const CannedReplies kReplies = {
    {.title = QStringLiteral("Приветствие"), .text = QStringLiteral("Здравствуйте, {имя}!"), .site = {}},
    {.title = QStringLiteral("Доставка"),
     .text = QStringLiteral("Курьер привезёт заказ завтра."),
     .site = QStringLiteral("shop.example")},
    {.title = QStringLiteral("Returns"),
     .text = QStringLiteral("Возврат в течение 14 дней, see our Policy page."),
     .site = {}},
    {.title = QStringLiteral("Билеты"),
     .text = QStringLiteral("Билеты продаются на кассе."),
     .site = QStringLiteral("www.tickets.example")},
};

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, running it once per row.
class CannedRepliesTest : public QObject {
    Q_OBJECT

private slots:
    void offered_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qsizetype>>("found");
        QTest::newRow("no site: those for every site") << ""
                                                       << "" << QList<qsizetype>{0, 2};
        QTest::newRow("the site's own and every site's") << "shop.example"
                                                         << "" << QList<qsizetype>{0, 1, 2};
        QTest::newRow("address of the site") << "https://www.Shop.example/cart?x=1"
                                             << "" << QList<qsizetype>{0, 1, 2};
        QTest::newRow("www. on the reply's side") << "tickets.example"
                                                  << "" << QList<qsizetype>{0, 2, 3};
        // This address begins with shop.example, so comparing by prefix or substring would wrongly
        // offer reply 1.
        QTest::newRow("another site") << "shop.example.org"
                                      << "" << QList<qsizetype>{0, 2};
        QTest::newRow("title, Cyrillic, any case") << "shop.example"
                                                   << "ДОСТ" << QList<qsizetype>{1};
        QTest::newRow("text, Cyrillic ё") << "shop.example"
                                          << "привезёт" << QList<qsizetype>{1};
        QTest::newRow("text, Latin, any case") << ""
                                               << "policy" << QList<qsizetype>{2};
        // The words stand in the text in the opposite order, and the extra spaces must not count
        // as words.
        QTest::newRow("words in any order") << "shop.example"
                                            << "  завтра   курьер " << QList<qsizetype>{1};
        // "курьер" alone would find reply 1, but "касса" is nowhere in it, so one matching word is
        // not enough.
        QTest::newRow("every word must be there") << "shop.example"
                                                  << "курьер касса" << QList<qsizetype>{};
        // Reply 3 has the word in both title and text, yet the site rules it out.
        QTest::newRow("another site's reply is not found") << "shop.example"
                                                           << "билеты" << QList<qsizetype>{};
        // The search reads the stored text, before any placeholder is filled.
        QTest::newRow("placeholder text is text") << ""
                                                  << "{имя}" << QList<qsizetype>{0};
    }
    void offered() {
        QFETCH(QString, site);
        QFETCH(QString, query);
        QFETCH(QList<qsizetype>, found);
        // The order of the indexes is compared too, so matches must come in list order.
        QCOMPARE(matchingReplies(kReplies, site, query), found);
    }

    void placeholders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        QTest::newRow("all three") << "{имя}, это {оператор} с {сайт}."
                                   << "Мария, это Анна с shop.example.";
        QTest::newRow("twice, any case, spaces") << "{ИМЯ} {имя } {Имя}"
                                                 << "Мария Мария Мария";
        QTest::newRow("unknown stays") << "{name} и {телефон} и {}"
                                       << "{name} и {телефон} и {}";
        // Only the inner pair forms the placeholder; the outer braces are copied as plain text.
        QTest::newRow("braces around a value") << "{{имя}}"
                                               << "{Мария}";
        QTest::newRow("unclosed") << "{имя"
                                  << "{имя";
        QTest::newRow("site") << "{сайт}"
                              << "shop.example";
    }
    void placeholders() {
        QFETCH(QString, text);
        QFETCH(QString, filled);
        const PlaceholderValues values{.name = QStringLiteral("Мария"),
                                       .site = QStringLiteral("shop.example"),
                                       .operatorName = QStringLiteral("Анна")};
        QCOMPARE(fillPlaceholders(text, values), filled);
    }

    // A value that itself looks like a placeholder goes in as it is; an empty one leaves the
    // placeholder for the operator to fill.
    void valuesAreNotReadAgainAndEmptyOnesStay() {
        // Replacing one placeholder after another over the whole text could turn the inserted
        // {оператор} into Анна, giving "Анна / Анна / {сайт}".
        const PlaceholderValues values{
            .name = QStringLiteral("{оператор}"), .site = {}, .operatorName = QStringLiteral("Анна")};
        QCOMPARE(fillPlaceholders(QStringLiteral("{имя} / {оператор} / {сайт}"), values),
                 QStringLiteral("{оператор} / Анна / {сайт}"));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(CannedRepliesTest)
#include "canned_replies_test.moc"
