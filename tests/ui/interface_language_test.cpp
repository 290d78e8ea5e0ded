// The interface's language on the real windows: Russian texts exactly as they always were, English
// ones from the built-in catalogue, and back again.
#include "app/interface_language.h"
#include "kit/message_box.h"
#include "model/app_state.h"
#include "model/visitor_rules.h"
#include "windows/operators_page.h"
#include "windows/sign_in_window.h"
#include "windows/sites_page.h"
#include "windows/visitors_page.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>

using namespace velmora;

namespace {

// The sign-in button's picture as its file draws it, untranslated.
QImage buttonFileImage(QSize size) {
    // The format matches the one the test converts the button's icon to, so the two images can be
    // compared pixel for pixel with ==.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage of a given size holds undefined pixels. The SVG may leave places uncovered, and
    // without this fill they would differ from run to run.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/sign_in_button.svg"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no bounds given the drawing is scaled to the painter's whole viewport, so the image has
    // the same extent as an icon of the requested size.
    renderer.render(&painter);
    return image;
}

} // namespace

// The language is set through a free function and outlives any window, so each test sets it first
// and builds its windows afterwards. Windows already open during a switch are not covered here.
class InterfaceLanguageTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every data row, also after a failed one, so an English row cannot
    // leak into the next test.
    void cleanup() { QVERIFY(setInterfaceLanguage(QStringLiteral("ru"))); }

    void windowsSpeakTheLanguage_data() {
        QTest::addColumn<QString>("language");
        // The order has to match the list built from form8 in the test, because the two are
        // compared index by index.
        QTest::addColumn<QStringList>("signIn"); // remember, password, e-mail, demo hint
        // True demands the exact picture of the SVG file. False demands just that the picture
        // differs from it, without saying what it shows.
        QTest::addColumn<bool>("buttonAsItsFile");
        QTest::addColumn<QStringList>("sites"); // heading, removal item, confirmation
        QTest::addColumn<QString>("connectionLost");
        QTest::addColumn<QStringList>("visitorFilters"); // category, site
        const QStringList russianSignIn{"Запомнить", "Пароль", "Email", "Демо: demo@velmora.test / demo"};
        const QStringList russianSites{"Добавленные сайты:", "Удалить сайт", "Удалить сайт one.example?"};
        // The 3 is the argument the test passes to connectionLostText, and the line end "\n\r"
        // belongs to the expected text in both languages.
        const QString russianLost = QStringLiteral("Отсутствует связь с сервером3\n\r");
        const QStringList russianFilters{"Все посетители", "Все сайты"};
        QTest::newRow("ru") << "ru" << russianSignIn << true << russianSites << russianLost << russianFilters;
        QTest::newRow("en") << "en"
                            << QStringList{"Remember", "Password", "Email", "Demo: demo@velmora.test / demo"}
                            << false << QStringList{"Your sites:", "Remove site", "Remove site one.example?"}
                            << QStringLiteral("No connection to the server3\n\r")
                            << QStringList{"All visitors", "All sites"};
        // Russian again after English: nothing of the catalogue stays behind.
        QTest::newRow("en then ru") << "en,ru" << russianSignIn << true << russianSites << russianLost
                                    << russianFilters;
    }
    void windowsSpeakTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, signIn);
        QFETCH(bool, buttonAsItsFile);
        QFETCH(QStringList, sites);
        QFETCH(QString, connectionLost);
        QFETCH(QStringList, visitorFilters);
        // "en,ru" gives two switches in a row, "ru" a single one. The texts checked below belong
        // to the last step.
        for (const QString &step : language.split(u','))
            QVERIFY(setInterfaceLanguage(step));

        TForm8 form8;
        form8.showDemoCredentials(QStringLiteral("demo@velmora.test"), QStringLiteral("demo"));
        const auto *hint = form8.findChild<QLabel *>(QStringLiteral("DemoHint"));
        QVERIFY(hint);
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        QCOMPARE((QStringList{form8.CheckBox1->text(), form8.Edit2->placeholderText(),
                              form8.Edit1->placeholderText(), hint->text()}),
                 signIn);
        const QSize buttonSize = form8.Image1->iconSize();
        // The ratio 1.0 asks for one image pixel per icon pixel, so a high-density screen does not
        // enlarge the pixmap and spoil the comparison.
        const QImage button = form8.Image1->icon()
                                  .pixmap(buttonSize, 1.0)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(button == buttonFileImage(buttonSize), buttonAsItsFile);

        SitesModel siteList;
        SitesPage sitesPage(siteList, nullptr);
        Panel *box = sitesPage.addSiteBox(21, QStringLiteral("one.example"));
        QCOMPARE(box->actions().size(), 1);
        // The removal does not block: trigger() returns while the question is still there, and it
        // is then found by its object name below the page.
        box->actions().first()->trigger();
        auto *confirmation = sitesPage.findChild<QMessageBox *>(QStringLiteral("confirmSiteRemoval"));
        QVERIFY(confirmation);
        QCOMPARE(
            (QStringList{sitesPage.Label24->text(), box->actions().first()->text(), confirmation->text()}),
            sites);
        // Qt's own buttons speak the language too.
        QCOMPARE(confirmation->button(QMessageBox::Yes)->text().remove(u'&'),
                 language.endsWith(QLatin1String("ru")) ? QStringLiteral("Да") : QStringLiteral("Yes"));

        QMessageBox *lost = showMessage(nullptr, connectionLostText(QStringLiteral("3")));
        QCOMPARE(lost->text(), connectionLost);
        lost->close();

        // The filter captions are shown in the language, and the filters take them as shown.
        AppState state;
        VisitorsPage visitors(state, nullptr);
        QCOMPARE((QStringList{visitors.Label25->text(), visitors.Label26->text()}), visitorFilters);
        // A visitor with nothing but a site filled in must pass while both captions stand at their
        // "all" choices. A translated caption not recognised as such would filter the visitor out.
        TUserSB visitor;
        visitor.urlto = QStringLiteral("one.example");
        QVERIFY(visitorShown(visitor, state.Visitors.filter(), QDateTime::currentDateTimeUtc()));
    }

    // A header's label and the caption after it never overlap, whichever language is longer; the
    // Russian layout keeps its places.
    void translatedLabelsKeepClear_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << "ru";
        QTest::newRow("en") << "en";
    }
    void translatedLabelsKeepClear() {
        QFETCH(QString, language);
        QVERIFY(setInterfaceLanguage(language));
        AppState state;
        OperatorsPage operators(state, nullptr);
        VisitorsPage visitors(state, nullptr);
        // The first three pairs chain the operators header from left to right: 27, 28, 34, 35. The
        // third one checks that the first caption does not run into the second label.
        const QList<QPair<QLabel *, QLabel *>> pairs{{operators.Label27, operators.Label28},
                                                     {operators.Label34, operators.Label35},
                                                     {operators.Label28, operators.Label34},
                                                     {visitors.Label25, visitors.Label26}};
        for (const auto &[label, caption] : pairs) {
            // The end of the painted letters is measured, not the widget's edge, which may include
            // blank space. A label at x 18 with no left margin and ink reaching 80 ends at 98,
            // clear of a caption at 107.
            const int inkEnd = label->x() + label->contentsRect().left() +
                               label->fontMetrics().tightBoundingRect(label->text()).right();
            // x() is relative to the parent, so both labels of a pair have to stand in the same
            // panel.
            QVERIFY2(inkEnd <= caption->x(),
                     qPrintable(label->text() + QStringLiteral(" / ") + caption->text()));
        }
        // The fixed places hold for Russian alone; in English the captions may move to make room.
        if (language == QLatin1String("ru")) {
            QCOMPARE(operators.Label28->pos(), QPoint(107, 10));
            QCOMPARE(operators.Label35->pos(), QPoint(372, 10));
        }
    }

    void unknownLanguageLeavesRussian() {
        // Starting from English tells a fall back to Russian apart from a refused call that simply
        // keeps the current language.
        QVERIFY(setInterfaceLanguage(QStringLiteral("en")));
        QVERIFY(!setInterfaceLanguage(QStringLiteral("de")));
        TForm8 form8;
        QCOMPARE(form8.CheckBox1->text(), QStringLiteral("Запомнить"));
    }
};

// Widgets need the QApplication this macro creates. The .moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(InterfaceLanguageTest)
#include "interface_language_test.moc"
