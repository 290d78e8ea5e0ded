// Pictures on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2): every picture a window shows is
// drawn from its source for that ratio, at twice its size in pixels, never a 1x picture stretched.
#include "kit/pictures.h"
#include "support/window_rig.h"
#include "windows/notice_window.h"
#include "windows/sign_in_window.h"
#include "windows/visitor_card.h"
#include "windows/visitors_list.h"
#include "windows/visitors_page.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace velmora;

namespace {

// The labels of `window` that show a picture.
QList<QLabel *> pictureLabels(QWidget *window) {
    QList<QLabel *> labels;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (!label->pixmap().isNull())
            labels.append(label);
    return labels;
}

} // namespace

class HighDpiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowRig> rig;
    std::unique_ptr<TForm8> signIn;
    std::unique_ptr<TForm6> notice;
    std::unique_ptr<TForm7> card;

    QWidget *window(const QString &name) {
        if (name == QLatin1String("main"))
            return &rig->form;
        if (name == QLatin1String("sign-in"))
            return signIn.get();
        if (name == QLatin1String("notice"))
            return notice.get();
        return card.get();
    }

private slots:
    void initTestCase() {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        rig = std::make_unique<test::WindowRig>();
        signIn = std::make_unique<TForm8>();
        notice = std::make_unique<TForm6>();
        card = std::make_unique<TForm7>(rig->actions);
        // A visitor row, for the list's status icon.
        TUserSB visitor;
        visitor.id = 1;
        visitor.name = QStringLiteral("Гость");
        visitor.visittime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        rig->state.Visitors.InsertUserToScrollBox(visitor);
        for (QWidget *shown : {static_cast<QWidget *>(&rig->form), static_cast<QWidget *>(signIn.get()),
                               static_cast<QWidget *>(notice.get()), static_cast<QWidget *>(card.get())}) {
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
        }
    }
    void cleanupTestCase() {
        card.reset();
        notice.reset();
        signIn.reset();
        rig.reset();
    }

    void picturesAreDrawnForTheRatio_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>(
            "named"); // pictures that must be among those shown (the first of a name)
        QTest::addColumn<QList<QSize>>("sizes"); // their sizes at ratio 1
        QTest::newRow("main window") << "main"
                                     << QStringList{"Image1", "Image9", "Image12", "Image13", "Image2"}
                                     << QList<QSize>{{123, 26}, {17, 17}, {18, 14}, {16, 15}, {20, 20}};
        QTest::newRow("sign-in") << "sign-in" << QStringList{"Image2"} << QList<QSize>{{123, 26}};
        QTest::newRow("notice") << "notice" << QStringList{"Image1", "Image2", "Image3", "Image4"}
                                << QList<QSize>{{14, 12}, {89, 22}, {126, 22}, {20, 21}};
        QTest::newRow("visitor card") << "card" << QStringList{"Image1", "Image4", "Image5"}
                                      << QList<QSize>{{111, 23}, {16, 16}, {16, 16}};
    }
    void picturesAreDrawnForTheRatio() {
        QFETCH(QString, window);
        QFETCH(QStringList, named);
        QFETCH(QList<QSize>, sizes);
        QWidget *shown = this->window(window);
        for (qsizetype i = 0; i < named.size(); ++i) {
            auto *label = shown->findChild<QLabel *>(named[i]);
            QVERIFY2(label, qPrintable(named[i]));
            QCOMPARE(label->pixmap().size(), sizes[i] * 2);
        }
        // Every picture in the window, the named ones and the rest, carries the ratio.
        const QList<QLabel *> labels = pictureLabels(shown);
        QVERIFY(labels.size() >= named.size());
        for (QLabel *label : labels)
            QVERIFY2(label->pixmap().devicePixelRatio() == 2.0, qPrintable(label->objectName()));
    }

    // The shared status icons of the visitors list and the icons painted by buttons and menus.
    void iconsAreDrawnForTheRatio() {
        Panel *row = rig->form.visitorsPage->list->row(1);
        QVERIFY(row);
        const QPixmap status = VisitorsList::child(row, 1)->pixmap();
        QCOMPARE(status.size(), QSize(44, 40));
        QCOMPARE(status.devicePixelRatio(), 2.0);

        const QPixmap button = signIn->Image1->icon().pixmap(signIn->Image1->iconSize(), 2.0);
        QCOMPARE(button.size(), QSize(226, 50));
        QCOMPARE(button.devicePixelRatio(), 2.0);
        const QPixmap category = rig->form.AllUsers->actions().at(1)->icon().pixmap(QSize(16, 16), 2.0);
        QCOMPARE(category.size(), QSize(32, 32));
    }

    // Between 1 and 2 the picture is drawn at the ratio's own size in pixels, not scaled from 2x.
    void fractionalRatios_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("1") << 1.0 << QSize(113, 25);
        QTest::newRow("1.25") << 1.25 << QSize(141, 31);
        QTest::newRow("1.5") << 1.5 << QSize(170, 38);
        QTest::newRow("2") << 2.0 << QSize(226, 50);
    }
    void fractionalRatios() {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        const QPixmap drawn = picture(QStringLiteral("sign_in_button"), QSize(113, 25), ratio);
        QCOMPARE(drawn.size(), pixels);
        QCOMPARE(drawn.devicePixelRatio(), ratio);
        const QPixmap painted = pictureIcon(QStringLiteral("sign_in_button")).pixmap(QSize(113, 25), ratio);
        QCOMPARE(painted.size(), pixels);
        QCOMPARE(painted.toImage(), drawn.toImage());
    }
};

int main(int argc, char **argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HighDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "high_dpi_test.moc"
