// The operator picker: tiles of the online operators, hover colours, and the transfer against the
// simulator over TLS.
#include "actions/conversation_actions.h"
#include "kit/fonts.h"
#include "service/sim_fixture.h"
#include "windows/operator_picker.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace velmora;

namespace {

// What the picker's asks do: the conversations that leave the console and the avatars wanted.
struct Recorder {
    QList<qint32> removed;
    QList<std::pair<QString, QLabel *>> avatars;
};

TOperators1 operators(const QStringList &statuses) {
    TOperators1 list;
    int id = 3;
    for (const QString &status : statuses) {
        TOperator1 op;
        op.id = id;
        op.name = QStringLiteral("Оператор %1").arg(id);
        op.status = status;
        op.jpgname = id == 3 ? QString() : QStringLiteral("/files/avatar/%1.jpg").arg(id);
        list.append(op);
        id += 2;
    }
    return list;
}

} // namespace

class OperatorPickerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimFixture> fx;
    std::unique_ptr<ConversationActions> actions;
    Recorder host;
    std::unique_ptr<TForm5> picker;

    QList<int> tops() const {
        QList<int> result;
        for (Panel *tile : picker->tiles())
            result.append(tile->y());
        return result;
    }
    QList<qint32> tags() const {
        QList<qint32> result;
        for (Panel *tile : picker->tiles())
            result.append(tile->Tag);
        return result;
    }
    void open(const QStringList &statuses) {
        picker->show();
        picker->SetOpsWindow(operators(statuses), 101);
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
    }

private slots:
    void init() {
        fx = std::make_unique<test::SimFixture>();
        host = Recorder();
        actions = std::make_unique<ConversationActions>(fx->state, fx->session, *fx->api);
        TUserDialog shown;
        shown.id = 101;
        fx->state.Conversations.InsertUserToDialogs(shown);
        connect(&fx->state.Conversations, &ConversationsModel::removed, actions.get(),
                [this](qint32 id) { host.removed.append(id); });
        picker = std::make_unique<TForm5>(*actions);
        connect(picker.get(), &TForm5::avatarWanted, picker.get(),
                [this](const QString &name, QLabel *image) {
                    host.avatars.append({name, image});
                });
    }
    void cleanup() {
        picker.reset();
        actions.reset();
        fx.reset();
    }

    void window() {
        QCOMPARE(picker->objectName(), QStringLiteral("Form5"));
        QCOMPARE(picker->size(), QSize(160, 300));
        QVERIFY(picker->windowFlags().testFlag(Qt::FramelessWindowHint));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(picker->pos(), QPoint((screen.width() - 160) / 2, (screen.height() - 300) / 2));
        QCOMPARE(picker->Panel1->geometry(), QRect(0, 0, 160, 300));
        QCOMPARE(picker->ScrollBox1->geometry(), QRect(2, 2, 156, 296));
        QCOMPARE(picker->ScrollBox1->viewport()->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void tileTop_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("top");
        QTest::newRow("first") << 0 << 156 << 10;
        QTest::newRow("second, one column") << 1 << 156 << 60;
        QTest::newRow("third, one column") << 2 << 156 << 110;
        QTest::newRow("second, two columns") << 1 << 260 << 10;
        QTest::newRow("third, two columns") << 2 << 260 << 60;
        QTest::newRow("narrower than a cell") << 3 << 100 << 160;
    }
    void tileTop() {
        QFETCH(int, k);
        QFETCH(int, width);
        QTEST(operatorTileTop(k, width), "top");
    }

    void tiles_data() {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QList<int>>("tops");
        QTest::addColumn<QList<qint32>>("tags");
        QTest::newRow("two of three online")
            << QStringList{"В сети", "Отошёл", "В сети"} << QList<int>{10, 60} << QList<qint32>{3, 7};
        QTest::newRow("none online") << QStringList{"Отошёл", "Не в сети"} << QList<int>{} << QList<qint32>{};
        QTest::newRow("status must match exactly")
            << QStringList{"в сети", "В сети "} << QList<int>{} << QList<qint32>{};
    }
    void tiles() {
        QFETCH(QStringList, statuses);
        picker->SetOpsWindow(operators({"В сети", "В сети", "В сети", "В сети"}), 5); // rebuilt below
        picker->SetOpsWindow(operators(statuses), 101);
        QCOMPARE(picker->TransferUserId, 101);
        QTEST(tops(), "tops");
        QTEST(tags(), "tags");
    }

    void tileLook() {
        picker->SetOpsWindow(operators({"В сети", "В сети"}), 101);
        const QList<Panel *> tiles = picker->tiles();
        QCOMPARE(tiles.size(), 2);
        Panel *tile = tiles.first();
        QCOMPARE(tile->geometry(), QRect(0, 10, 156, 32));
        QCOMPARE(tile->color(), QColor(Qt::white));
        auto *name = tile->findChild<QLabel *>("OpName");
        auto *status = tile->findChild<QLabel *>("OpStatus");
        auto *domain = tile->findChild<QLabel *>("OpDomain");
        auto *avatar = tile->findChild<QLabel *>("OpAvatar");
        QCOMPARE(name->text(), QStringLiteral("Оператор 3"));
        QCOMPARE(name->pos(), QPoint(48, 3));
        QCOMPARE(name->font().family(), arialFont(12).family());
        QCOMPARE(name->font().pixelSize(), 12);
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(0x51, 0x55, 0x67));
        QCOMPARE(status->text(), QStringLiteral("В сети"));
        QCOMPARE(status->pos(), QPoint(48, 16));
        QCOMPARE(status->font().pixelSize(), 12);
        QVERIFY(status->font().bold());
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(0x34, 0xBA, 0x65));
        QVERIFY(domain->isHidden());
        QCOMPARE(avatar->geometry(), QRect(10, 0, 32, 32));
        // Only the operator with a picture name asks for an avatar.
        QCOMPARE(host.avatars.size(), 1);
        QCOMPARE(host.avatars.first().first, QStringLiteral("/files/avatar/5.jpg"));
        QCOMPARE(host.avatars.first().second, tiles.at(1)->findChild<QLabel *>("OpAvatar"));
    }

    void hover_data() {
        QTest::addColumn<QString>("part"); // empty: the tile itself
        QTest::newRow("tile") << "";
        QTest::newRow("name") << "OpName";
        QTest::newRow("status") << "OpStatus";
        QTest::newRow("avatar") << "OpAvatar";
    }
    void hover() {
        QFETCH(QString, part);
        open({"В сети"});
        Panel *tile = picker->tiles().first();
        QWidget *target = part.isEmpty() ? tile : tile->findChild<QWidget *>(part);
        // Over the tile's empty right end or over the part itself.
        const QPoint at = part.isEmpty() ? QPoint(150, 28) : target->rect().center();
        QTest::mouseMove(target, at);
        QTRY_COMPARE(tile->color(), QColor(0xEE, 0xEE, 0xEE));
        QTest::mouseMove(picker.get(), QPoint(80, 290)); // below the tile, still in the picker
        QTRY_COMPARE(tile->color(), QColor(Qt::white));
    }

    // The conversation leaves this console before the server hears of it; success hides the picker.
    void transfer_data() {
        QTest::addColumn<QString>("clicked"); // a part of the second tile
        QTest::addColumn<bool>("fails");
        QTest::newRow("tile") << "" << false;
        QTest::newRow("name label") << "OpName" << false;
        QTest::newRow("avatar") << "OpAvatar" << false;
        QTest::newRow("server error") << "OpStatus" << true;
    }
    void transfer() {
        QFETCH(QString, clicked);
        QFETCH(bool, fails);
        QVERIFY(fx->signIn());
        fx->sim.clearRequests();
        if (fails)
            fx->sim.setFault(QStringLiteral("user/redirect"), chatsim::Fault::Status500);
        QList<qint32> removedWhenPosted{-1};
        connect(&fx->sim, &chatsim::ChatSim::requestReceived, picker.get(),
                [&](const chatsim::RecordedRequest &) { removedWhenPosted = host.removed; });
        open({"В сети", "В сети"});
        Panel *tile = picker->tiles().at(1);
        QWidget *target = clicked.isEmpty() ? tile : tile->findChild<QWidget *>(clicked);

        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QCOMPARE(host.removed, QList<qint32>{101});
        QVERIFY(!picker->ScrollBox1->content()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(picker->ScrollBox1->content()->isEnabled(), 15000);

        const QList<chatsim::RecordedRequest> posts = fx->sim.requestsTo(QStringLiteral("user/redirect"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().field(QStringLiteral("userid")), QStringLiteral("101"));
        QCOMPARE(posts.first().field(QStringLiteral("opid")), QStringLiteral("5"));
        QCOMPARE(posts.first().fieldNames(), (QStringList{"csrf_token", "userid", "opid"}));
        // The redirect goes to the console host, not the API host, with the session cookie line.
        QCOMPARE(posts.first().host, QUrl(fx->sim.consoleHost()).host());
        QVERIFY(posts.first().host != QUrl(fx->sim.apiHost()).host());
        QVERIFY(posts.first().header("Cookie").startsWith(fx->cookieLine()));
        QCOMPARE(removedWhenPosted, QList<qint32>{101});
        QCOMPARE(picker->isVisible(), fails);
        bool anyBox = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            anyBox = anyBox || (qobject_cast<QMessageBox *>(w) && w->isVisible());
        QVERIFY(!anyBox);
    }

    // The picker loses the focus (and hides) while the redirect is in flight, then the post fails:
    // it comes back where it was, in front and active, and a second pick goes through.
    void failedTransferShowsThePickerAgain() {
        QVERIFY(fx->signIn());
        fx->sim.clearRequests();
        fx->sim.setAnswerOverride(QStringLiteral("user/redirect"), "<html>Internal Server Error</html>", 500,
                                  1);
        fx->sim.setFault(QStringLiteral("user/redirect"), chatsim::Fault::Delay, 1);
        fx->sim.setDelayMs(3000);
        open({"В сети", "В сети"});
        picker->move(picker->pos() + QPoint(40, -30));
        const QPoint place = picker->pos();
        picker->activateWindow();
        QTRY_VERIFY(picker->isActiveWindow());

        QTest::mouseClick(picker->tiles().at(1), Qt::LeftButton, {}, QPoint(150, 16));
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(picker->isHidden());
        QVERIFY(!picker->ScrollBox1->content()->isEnabled()); // still in flight

        QTRY_VERIFY_WITH_TIMEOUT(picker->ScrollBox1->content()->isEnabled(), 15000);
        QVERIFY(picker->isVisible());
        QTRY_VERIFY(picker->isActiveWindow());
        QCOMPARE(picker->pos(), place);
        QCOMPARE(picker->tiles().size(), 2);
        QCOMPARE(host.removed, QList<qint32>{101});

        QTest::mouseClick(picker->tiles().at(0), Qt::LeftButton, {}, QPoint(150, 16));
        QTRY_VERIFY_WITH_TIMEOUT(picker->isHidden(), 15000);
        const QList<chatsim::RecordedRequest> posts = fx->sim.requestsTo(QStringLiteral("user/redirect"));
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.last().field(QStringLiteral("opid")), QStringLiteral("3"));
    }

    void hidesOnFocusLoss() {
        open({"В сети"});
        picker->activateWindow();
        QTRY_VERIFY(picker->isActiveWindow());
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(picker->isHidden());
    }
};

QTEST_MAIN(OperatorPickerTest)
#include "operator_picker_test.moc"
