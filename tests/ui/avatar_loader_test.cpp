// Avatars against the simulator: one download per name, case-sensitive names, failures that leave
// the picture and the cache alone, waiting for a download in flight, and how names become URLs.
#include "service/avatar_address.h"
#include "service/sim_fixture.h"
#include "windows/avatar_loader.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace velmora;

// Each test asks the loader for an avatar by name and looks at three things: the label's pixmap,
// the size of the cache and the number of requests the simulator received. Labels start with a
// plain magenta marker, so an untouched picture can be told from a painted one. Downloads are
// coroutines: most tests wait for each in turn, while those about overlapping requests keep the
// tasks and wait for them later. The loader works through the fixture's API object, so it is made
// after the fixture and destroyed before it.
class AvatarLoaderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimFixture> fx;
    std::unique_ptr<AvatarLoader> loader;

    static QPixmap marker() {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::magenta);
        return pixmap;
    }
    // The label has no parent, so the caller owns it: most tests put it in a unique_ptr, and one
    // deletes it by hand.
    static QLabel *picture() {
        auto *label = new QLabel;
        label->resize(32, 32);
        label->setPixmap(marker());
        return label;
    }
    // Compared as images, because QPixmap has no comparison by content.
    static bool showsMarker(const QLabel &label) { return label.pixmap().toImage() == marker().toImage(); }
    // JPEG is lossy, so a decoded picture may differ slightly from the colour given here; tests
    // compare with the marker or an earlier snapshot, not with the exact colour.
    static QByteArray jpeg(const QColor &color) {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }
    // Failed requests count too: one failure followed by a success gives 2.
    int getsOf(const QString &path) const { return int(fx->sim.requestsTo(path).size()); }

private slots:
    void init() {
        fx = std::make_unique<test::SimFixture>();
        loader = std::make_unique<AvatarLoader>(*fx->api);
    }
    void cleanup() {
        loader.reset();
        fx.reset();
    }

    void aRepeatedNameIsDownloadedOnce() {
        std::unique_ptr<QLabel> first(picture()), second(picture());
        QCoro::waitFor(loader->DownloadJPG(QStringLiteral("/files/avatar/7.jpg"), first.get()));
        QCoro::waitFor(loader->DownloadJPG(QStringLiteral("/files/avatar/7.jpg"), second.get()));
        QCOMPARE(getsOf(QStringLiteral("/files/avatar/7.jpg")), 1);
        QVERIFY(!showsMarker(*first));
        // The second label is filled from the cache, without a request, and must show the same
        // pixels as the first.
        QCOMPARE(second->pixmap().toImage(), first->pixmap().toImage());
        QCOMPARE(loader->AvatarCache().size(), 1);
    }

    // The name is used as it stands for both the cache and the address; folding its case would
    // show one visitor's picture for the other.
    void namesDifferingInCaseAreTwoDownloads() {
        std::unique_ptr<QLabel> image(picture());
        QCoro::waitFor(loader->DownloadJPG(QStringLiteral("/files/avatar/Anna.jpg"), image.get()));
        QCoro::waitFor(loader->DownloadJPG(QStringLiteral("/files/avatar/anna.jpg"), image.get()));
        QCOMPARE(getsOf(QStringLiteral("/files/avatar/Anna.jpg")), 1);
        QCOMPARE(getsOf(QStringLiteral("/files/avatar/anna.jpg")), 1);
        QCOMPARE(loader->AvatarCache().size(), 2);
    }

    void aFailedDownloadThenAGoodOne() {
        const QString path = QStringLiteral("/files/avatar/9.jpg");
        std::unique_ptr<QLabel> image(picture());
        // The count of 1 makes only the first request fail, so the second call gets the real
        // picture.
        fx->sim.setFault(path, chatsim::Fault::Status500, 1);
        QCoro::waitFor(loader->DownloadJPG(path, image.get()));
        QVERIFY(showsMarker(*image));
        // A failure is not remembered; if it were, the next call would never ask the server again.
        QCOMPARE(loader->AvatarCache().size(), 0);
        QCoro::waitFor(loader->DownloadJPG(path, image.get()));
        QVERIFY(!showsMarker(*image));
        QCOMPARE(loader->AvatarCache().size(), 1);
        QCOMPARE(getsOf(path), 2);
    }

    void aBodyThatIsNoPictureLeavesThePicture_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("fault");
        QTest::newRow("not a picture") << QByteArray("<html>not found</html>") << int(chatsim::Fault::None);
        // These four bytes begin like a JPEG, so checking the start of the body is not enough: the
        // picture has to decode.
        QTest::newRow("cut jpeg header") << QByteArray("\xFF\xD8\xFF\xE0", 4) << int(chatsim::Fault::None);
        QTest::newRow("empty body") << QByteArray() << int(chatsim::Fault::EmptyBody);
        QTest::newRow("dropped") << QByteArray() << int(chatsim::Fault::Drop);
    }
    void aBodyThatIsNoPictureLeavesThePicture() {
        QFETCH(QByteArray, body);
        QFETCH(int, fault);
        const QString path = QStringLiteral("/files/avatar/bad.jpg");
        // Fault::None marks the rows where the server answers normally but with the wrong body;
        // the other rows break the answer itself.
        if (fault == int(chatsim::Fault::None))
            fx->sim.setAnswerOverride(path, body);
        else
            fx->sim.setFault(path, chatsim::Fault(fault));
        std::unique_ptr<QLabel> image(picture());
        QCoro::waitFor(loader->DownloadJPG(path, image.get()));
        QVERIFY(showsMarker(*image));
        QCOMPARE(loader->AvatarCache().size(), 0);
        QVERIFY(getsOf(path) >= 1); // Qt Network may try a dropped connection again
    }

    // Requests for a name in flight wait for its one download; a picture destroyed meanwhile is skipped.
    void picturesWaitForTheDownloadInFlight() {
        std::unique_ptr<QLabel> first(picture()), second(picture());
        // A raw pointer, because this label is deleted while its download is still running.
        auto *gone = picture();
        // Each call runs up to its first wait before returning, so the first has begun the
        // download when the other two join it. Waiting for each in turn here would only test the
        // cache.
        auto a = loader->DownloadJPG(QStringLiteral("/files/avatar/5.jpg"), first.get());
        auto b = loader->DownloadJPG(QStringLiteral("/files/avatar/5.jpg"), gone);
        auto c = loader->DownloadJPG(QStringLiteral("/files/avatar/5.jpg"), second.get());
        delete gone;
        QCoro::waitFor(std::move(a));
        QCoro::waitFor(std::move(b));
        QCoro::waitFor(std::move(c));
        QCOMPARE(getsOf(QStringLiteral("/files/avatar/5.jpg")), 1);
        QVERIFY(!showsMarker(*first));
        QVERIFY(!showsMarker(*second));
    }

    // A picture larger than the cap is dropped as it arrives: nothing shown, nothing cached.
    void aPictureOverTheCapIsDropped_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("taken");
        // The cap is inclusive: exactly kMaxAvatarBytes is accepted, one byte more is not.
        QTest::newRow("at the cap") << kMaxAvatarBytes << true;
        QTest::newRow("one byte over") << kMaxAvatarBytes + 1 << false;
        QTest::newRow("far over") << 8 * kMaxAvatarBytes << false;
    }
    void aPictureOverTheCapIsDropped() {
        QFETCH(qint64, size);
        QFETCH(bool, taken);
        const QString path = QStringLiteral("/files/avatar/big.jpg");
        QByteArray bytes = jpeg(Qt::darkBlue);
        // The padding brings the body to exactly the wanted size, so size must not be smaller than
        // the encoded picture. The decoder ignores the zeros after the end, which leaves size as
        // the only reason for a refusal.
        bytes.append(QByteArray(size - bytes.size(), '\0')); // past the picture's end: still a JPEG
        fx->sim.setAnswerOverride(path, bytes);
        std::unique_ptr<QLabel> image(picture());
        QCoro::waitFor(loader->DownloadJPG(path, image.get()));
        QCOMPARE(!showsMarker(*image), taken);
        QCOMPARE(loader->AvatarCache().size(), taken ? 1 : 0);
    }

    // A download that ends after its picture was asked for another avatar, or emptied, paints nothing.
    void aLateDownloadDoesNotPaintOverAnotherPicture_data() {
        QTest::addColumn<bool>("another"); // asked for another avatar; else emptied
        QTest::newRow("another avatar") << true;
        QTest::newRow("emptied") << false;
    }
    void aLateDownloadDoesNotPaintOverAnotherPicture() {
        QFETCH(bool, another);
        const QString late = QStringLiteral("/files/avatar/late.jpg");
        const QString other = QStringLiteral("/files/avatar/other.jpg");
        fx->sim.setAnswerOverride(late, jpeg(Qt::red));
        fx->sim.setAnswerOverride(other, jpeg(Qt::blue));
        std::unique_ptr<QLabel> warm(picture());
        // This puts the other avatar in the cache, so the request for it below ends at once while
        // the late one is still held.
        QCoro::waitFor(loader->DownloadJPG(other, warm.get()));

        std::unique_ptr<QLabel> image(picture());
        fx->sim.setFault(late, chatsim::Fault::Hold, 1);
        auto pending = loader->DownloadJPG(late, image.get());
        // The held request must have reached the simulator before the label changes, or there
        // would be nothing to release and no late answer to test.
        QTRY_COMPARE(fx->sim.heldCount(), 1);
        if (another)
            QCoro::waitFor(loader->DownloadJPG(other, image.get()));
        else
            clearPicture(image.get());
        // Taken after the label's change and before the release, so any painting by the late
        // answer shows up as a difference.
        const QImage before = image->pixmap().toImage();
        fx->sim.releaseHeld();
        QCoro::waitFor(std::move(pending));
        QCOMPARE(image->pixmap().toImage(), before);
        // An emptied label must still have a null pixmap; the late picture must not fill it again.
        QCOMPARE(image->pixmap().isNull(), !another);
        QCOMPARE(loader->AvatarCache().size(), 2); // the late one is still kept for its next use
    }

    void aFullUrlIsUsedAsItIs() {
        // The name carries the simulator's own address, so a full URL can be followed without
        // leaving the machine; the host recorded with the request shows it was not joined to
        // another one.
        const QString name = fx->sim.consoleHost() + QStringLiteral("/files/avatar/3.jpg");
        std::unique_ptr<QLabel> image(picture());
        QCoro::waitFor(loader->DownloadJPG(name, image.get()));
        const auto gets = fx->sim.requestsTo(QStringLiteral("/files/avatar/3.jpg"));
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets[0].host, QStringLiteral("localhost"));
        QVERIFY(!showsMarker(*image));
    }

    void proportionalPicturesFitTheirControl() {
        const QString path = QStringLiteral("/files/avatar/wide.jpg");
        QImage wide(64, 16, QImage::Format_RGB32);
        wide.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        wide.save(&buffer, "JPEG");
        fx->sim.setAnswerOverride(path, bytes);
        std::unique_ptr<QLabel> scaled(picture()), unscaled(picture());
        setProportional(scaled.get(), true);
        QCoro::waitFor(loader->DownloadJPG(path, scaled.get()));
        QCoro::waitFor(loader->DownloadJPG(path, unscaled.get()));
        // 64 by 16 has to fit 32 by 32: the width sets the scale of one half, which gives 32 by 8.
        // Without the setting the pixmap keeps its own size, even when larger than the label.
        QCOMPARE(scaled->pixmap().size(), QSize(32, 8));
        QCOMPARE(unscaled->pixmap().size(), QSize(64, 16));
        // One download serves both sizes, so the cache has to keep the picture unscaled; otherwise
        // the second label would get the 32 by 8 version.
        QCOMPARE(getsOf(path), 1);
    }

    void urls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::newRow("path") << "/files/avatar/1.jpg"
                              << "https://api.example.test/files/avatar/1.jpg";
        // A missing slash is added between host and name, and a name that already starts with one
        // gets no second.
        QTest::newRow("path without slash") << "files/1.jpg"
                                            << "https://api.example.test/files/1.jpg";
        QTest::newRow("https url") << "https://cdn.example.test/a.jpg"
                                   << "https://cdn.example.test/a.jpg";
        QTest::newRow("http is a path") << "http://cdn.example.test/a.jpg"
                                        << "https://api.example.test/http://cdn.example.test/a.jpg";
        // The added slash matters here: joined without it, the text would read as user
        // "api.example.test" at host evil.test, and the request would go there.
        QTest::newRow("userinfo trick") << "@evil.test/a.jpg"
                                        << "https://api.example.test/@evil.test/a.jpg";
    }
    void urls() {
        QFETCH(QString, name);
        QFETCH(QString, url);
        ServerConfig config;
        config.apiHost = QStringLiteral("https://api.example.test");
        const QUrl made = avatarUrl(config, name);
        QCOMPARE(made.toString(), url);
        // Comparing the text alone would not show which part is parsed as the host, so it is
        // checked separately; full https names are left out, since they keep their own host.
        if (!name.startsWith(QLatin1String("https://")))
            QCOMPARE(made.host(), QStringLiteral("api.example.test"));
    }
};

QTEST_MAIN(AvatarLoaderTest)
#include "avatar_loader_test.moc"
