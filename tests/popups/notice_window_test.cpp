// The incoming-message notice: its controls, the cut texts, its place, the chime and its buttons.
#include "kit/fonts.h"
#include "windows/notice_window.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace velmora;

// Each test function and data row gets its own notice, made hidden by init and destroyed by
// cleanup, so texts, chimes and visibility don't carry over. Tests reach the controls by object
// name when a table drives them, and through the form's members otherwise. They raise the notice
// with FormShow, then look at the labels, the place, the signals or the visibility.
class NoticeWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm6> form;

    // The search goes through nested children, so it also finds the pictures inside Panel1. It
    // returns null for an unknown name.
    QWidget *control(const QString &name) { return form->findChild<QWidget *>(name); }

private slots:
    // The notice is only constructed here, not shown; the checks that it starts hidden and already
    // in its place depend on that.
    void init() { form = std::make_unique<TForm6>(); }
    void cleanup() { form.reset(); }

    void window() {
        QCOMPARE(form->objectName(), QStringLiteral("Form6"));
        QCOMPARE(form->size(), QSize(390, 160));
        QVERIFY(form->isHidden());
        QCOMPARE(form->windowType(), Qt::Tool);
        const Qt::WindowFlags flags = form->windowFlags();
        for (Qt::WindowType flag :
             {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
            QVERIFY(flags.testFlag(flag));
        // Raising it never takes the keyboard focus from the operator's message box.
        QVERIFY(form->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(form->focusPolicy(), Qt::NoFocus);
        QCOMPARE(form->palette().color(QPalette::Window), QColor(0x21, 0x8F, 0x61));
        QCOMPARE(form->font().pixelSize(), 11);
        QCOMPARE(std::pair(form->CornerWidth, form->CornerHeight), std::pair(24, 24));
    }

    // The outline: corners cut by a 24 x 24 ellipse, everything else kept.
    void roundedOutline() {
        // A 24 x 24 ellipse gives corners of radius 12. Point (1,1) is about 15.6 from the centre
        // at (12,12) and falls outside; (8,8) is about 5.7 away and stays. The far edges are 389
        // and 159, so the lower right arc meets the bottom edge near x = 377.
        const QRegion mask = form->mask();
        for (QPoint corner : {QPoint(0, 0), QPoint(389, 0), QPoint(0, 159), QPoint(389, 159), QPoint(1, 1)})
            QVERIFY2(!mask.contains(corner),
                     qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        for (QPoint inside : {QPoint(12, 0), QPoint(0, 12), QPoint(195, 80), QPoint(377, 159), QPoint(8, 8)})
            QVERIFY2(mask.contains(inside),
                     qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
    }

    // Places are relative to the parent: Image2 at (33,10) in Panel1, which starts at y = 120,
    // appears at (33,130) in the notice. The colour column also selects the checks: a row with a
    // valid colour must name a QLabel, because its label is used without a null check.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QColor>("color"); // text colour of labels, invalid for pictures
        QTest::addColumn<QString>("text");
        const QColor pale(0xCA, 0xE4, 0xD9);
        QTest::newRow("Label2") << "Label2"
                                << "Form6" << QRect(35, 20, 149, 17) << pale << "Входящее сообщение";
        QTest::newRow("Image4") << "Image4"
                                << "Form6" << QRect(35, 56, 20, 21) << QColor() << "";
        QTest::newRow("Label1") << "Label1"
                                << "Form6" << QRect(70, 55, 297, 28) << pale << "username - sitename";
        QTest::newRow("Label3") << "Label3"
                                << "Form6" << QRect(35, 89, 337, 18) << QColor(Qt::white) << "сообщение";
        QTest::newRow("Image1") << "Image1"
                                << "Form6" << QRect(368, 8, 14, 12) << QColor() << "";
        QTest::newRow("Panel1") << "Panel1"
                                << "Form6" << QRect(0, 120, 390, 40) << QColor() << "";
        QTest::newRow("Image2") << "Image2"
                                << "Panel1" << QRect(33, 10, 89, 22) << QColor() << "";
        QTest::newRow("Image3") << "Image3"
                                << "Panel1" << QRect(255, 10, 126, 22) << QColor() << "";
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QWidget *widget = control(name);
        // A failed QVERIFY leaves the function, so the lines below never use a null widget.
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        if (name == QLatin1String("Label2")) { // sizes itself to its text
            QCOMPARE(widget->pos(), place.topLeft());
            QVERIFY(widget->width() >= widget->sizeHint().width());
        } else {
            QCOMPARE(widget->geometry(), place);
        }
        // The cast gives null for a control that isn't a label. Such a control is checked for its
        // parent and place only, while a label without a colour must carry a picture.
        auto *label = qobject_cast<QLabel *>(widget);
        if (color.isValid()) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->palette().color(QPalette::WindowText), color);
            // The expected family comes from arialFont and not from a literal, so the test follows
            // whatever family that helper chooses.
            QCOMPARE(label->font().family(), arialFont(15).family());
            QCOMPARE(label->font().pixelSize(), 15);
            QCOMPARE(label->wordWrap(), name != QLatin1String("Label2"));
        } else if (label) {
            QVERIFY(!label->pixmap().isNull());
        }
    }

    void barColour() { QCOMPARE(form->Panel1->color(), QColor(0x16, 0x6B, 0x48)); }

    // Both lines are cut to 35 characters and then get two dots, even when nothing was cut. In the
    // first row the name takes 20 characters and the separator 3, which leaves 12 for the site:
    // "магазин-цвет". Forty letters become 35 plus the dots, 37 in all.
    void texts_data() {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("sitename");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label3");
        QTest::newRow("20 + 20 characters") << "Привет"
                                            << "Александра Петровна1"
                                            << "магазин-цветов.рф/ru"
                                            << "Александра Петровна1 - магазин-цвет.."
                                            << "Привет..";
        QTest::newRow("empty message") << ""
                                       << "Гость"
                                       << "shop.example"
                                       << "Гость - shop.example.."
                                       << "..";
        // With both names empty the separator remains, so the upper line reads " - ..".
        QTest::newRow("new messages") << "Есть новые сообщения"
                                      << ""
                                      << ""
                                      << " - .."
                                      << "Есть новые сообщения..";
        QTest::newRow("long message") << QString(40, QChar(u'ж')) << "Ян"
                                      << "a.b"
                                      << "Ян - a.b.." << QString(35, QChar(u'ж')) + "..";
    }
    void texts() {
        QFETCH(QString, msg);
        QFETCH(QString, username);
        QFETCH(QString, sitename);
        form->FormShow(msg, username, sitename);
        QVERIFY(form->isVisible());
        QTEST(form->Label1->text(), "label1");
        QTEST(form->Label3->text(), "label3");
    }

    // The notice sits near the lower right corner, 15 pixels from the right edge and 45 from the
    // bottom: 1920 - 390 - 15 = 1515 and 1080 - 160 - 45 = 875.
    void place() {
        QCOMPARE(noticePosition(QSize(1920, 1080)), QPoint(1515, 875));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // The place is set before the first FormShow, and showing must neither move nor resize the
        // notice.
        QCOMPARE(form->pos(), noticePosition(screen));
        form->FormShow("a", "b", "c");
        QCOMPARE(form->geometry(), QRect(noticePosition(screen), QSize(390, 160)));
    }

    // One player, loaded when the notice is made. A burst of raises in one turn (the first update
    // with hundreds of visitors, a filter rebuild) chimes once with the last texts shown; a raise
    // after the chime has ended chimes again.
    void oneChimePerBurst() {
        const QList<QSoundEffect *> players = form->findChildren<QSoundEffect *>();
        QCOMPARE(players.size(), 1);
        QSoundEffect *chime = players.first();
        QCOMPARE(chime->source(), chimeSource());
        // The spy has to be connected before the first raise, since it records only signals
        // emitted after it was made.
        QSignalSpy started(form.get(), &TForm6::chimeStarted);

        // The loop never returns to the event loop, so the 300 raises form one burst. The label
        // follows them at once; the chime is awaited below.
        for (int i = 1; i <= 300; ++i)
            form->FormShow(QStringLiteral("Раз %1").arg(i), "u", "s");
        QCOMPARE(form->Label3->text(), QStringLiteral("Раз 300.."));
        QTRY_COMPARE(started.size(), 1);
        // One more round of events gives a second, queued chime the chance to show itself before
        // the count is checked again.
        QCoreApplication::processEvents();
        QCOMPARE(started.size(), 1);
        // Comparing the pointers shows that the raises reused the first player and added none.
        QCOMPARE(form->findChildren<QSoundEffect *>(), players);

        // The sound must end first, because the next raise has to count as a new chime. It lasts
        // about half a second (22936 bytes / 2 / 22050), so 15 seconds leave ample room for a slow
        // start.
        QTRY_VERIFY_WITH_TIMEOUT(!form->chimeSounding(), 15000);
        form->FormShow("Два", "u", "s");
        QTRY_COMPARE(started.size(), 2);
        QCOMPARE(form->findChildren<QSoundEffect *>(), players);
        QVERIFY(form->isVisible());
    }

    // The chime is a PCM mono 22050 Hz 16-bit WAV with 22936 bytes of samples.
    void chimeFormat() {
        // The path of the URL starts with a slash; the colon in front turns it into the form QFile
        // uses for embedded resources.
        QFile file(chimeSource().path().prepend(':'));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray wav = file.readAll();
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        // WAV numbers are little-endian, so they are converted and not read in the host's order.
        // The helpers don't check bounds: the offset must lie inside the file.
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        QCOMPARE(u16(20), 1);      // PCM
        QCOMPARE(u16(22), 1);      // mono
        QCOMPARE(u32(24), 22050u); // samples per second
        QCOMPARE(u16(34), 16);     // bits per sample
        // The format chunk's body starts at 20, and for PCM it is normally 16 bytes long, so the
        // search for the samples can start at 36. Searching also allows for other chunks in
        // between.
        const int data = wav.indexOf("data", 36);
        QVERIFY(data > 0);
        QCOMPARE(u32(data + 4), 22936u);
        // The chunk's name and its size take 8 bytes. The rest of the file must equal the stated
        // size, so nothing may follow the samples.
        QCOMPARE(wav.size() - data - 8, 22936);
    }

    // The number is how often answerRequested must be emitted. All three buttons hide the notice,
    // but only Image2 asks for the answer.
    void buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mainShown");
        QTest::newRow("cross") << "Image1" << 0;
        QTest::newRow("answer") << "Image2" << 1;
        QTest::newRow("ignore") << "Image3" << 0;
    }
    void buttons() {
        QFETCH(QString, button);
        QSignalSpy answered(form.get(), &TForm6::answerRequested);
        form->FormShow("m", "u", "s");
        // The click is sent once the window is really on the screen; otherwise the test could run
        // ahead of the window system.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::mouseClick(control(button), Qt::LeftButton);
        QVERIFY(form->isHidden());
        // The size is converted because QTEST needs the same type as the int column.
        QTEST(int(answered.size()), "mainShown");
    }
};

// Widgets and the screen lookup need the full application object, which this macro creates.
QTEST_MAIN(NoticeWindowTest)
#include "notice_window_test.moc"
