// The tray icon's picture: the unread badge and the grey of a lost connection, read from its pixels.
#include "kit/pictures.h"
#include "kit/tray_picture.h"
#include "support/picture_checks.h"

#include <QImage>
#include <QTest>

using namespace velmora;

namespace {

constexpr int kSide = 64;

QImage image(int unread, bool offline) {
    return trayPicture(applicationIcon().pixmap(kSide), unread, offline)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Pixels of the badge's red (strong red, little green or blue).
int redPixels(const QImage &picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            count += c.alpha() > 200 && c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return count;
}

} // namespace

class TrayPictureTest : public QObject {
    Q_OBJECT

private slots:
    void badgeText_data() {
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "1";
        QTest::newRow("5") << 5 << "5";
        QTest::newRow("9") << 9 << "9";
        QTest::newRow("10") << 10 << "9+";
        QTest::newRow("12") << 12 << "9+";
    }
    void badgeText() {
        QFETCH(int, unread);
        QFETCH(QString, text);
        QCOMPARE(velmora::badgeText(unread), text);
    }

    // No badge at zero: the picture is the icon itself. A badge sits in the lower right quarter and
    // carries its number: 5 and 12 differ, and every count past nine is the same "9+".
    void badgeOnThePicture() {
        const QImage base = applicationIcon().pixmap(kSide).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!base.isNull());
        QCOMPARE(image(0, false), base);
        QCOMPARE(redPixels(base), 0);

        const QImage five = image(5, false);
        QVERIFY(redPixels(five) > kSide * kSide / 20);
        QCOMPARE(redPixels(five.copy(0, 0, kSide, kSide / 3)), 0); // the bubble's top stays clear
        QCOMPARE(five.copy(0, 0, kSide / 3, kSide), base.copy(0, 0, kSide / 3, kSide));
        const QImage twelve = image(12, false);
        QVERIFY(twelve != five);
        QVERIFY(redPixels(twelve) > redPixels(five)); // two characters take a wider badge
        QCOMPARE(image(10, false), twelve);
        QCOMPARE(image(99, false), twelve);
        QVERIFY(image(9, false) != twelve);
    }

    // While the connection is lost every pixel is grey, the badge's too, and the shape stays.
    void greyWhileOffline() {
        QVERIFY(!test::allGrey(image(0, false)));
        for (const int unread : {0, 5, 12}) {
            const QImage grey = image(unread, true);
            QVERIFY2(test::allGrey(grey), qPrintable(QString::number(unread)));
            QCOMPARE(redPixels(grey), 0);
            const QImage colour = image(unread, false);
            for (const QPoint p : {QPoint(0, 0), QPoint(kSide / 2, kSide / 2), QPoint(kSide - 4, kSide - 8)})
                QCOMPARE(qAlpha(grey.pixel(p)), qAlpha(colour.pixel(p)));
        }
        QVERIFY(image(5, true) != image(0, true));
    }
};

QTEST_MAIN(TrayPictureTest)
#include "tray_picture_test.moc"
