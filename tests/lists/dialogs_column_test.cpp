// The dialogs column: rows that follow the conversations model, their looks, colours and clicks.
#include "app/console.h"
#include "kit/elided_label.h"
#include "kit/fonts.h"
#include "windows/dialogs_column.h"
#include "windows/main_window.h"
#include "windows/notice_window.h"

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace velmora;

namespace {

using Notice = QStringList; // msg, username, sitename

TUserDialog dialog(qint32 id, const QString &newmsgcnt = QString()) {
    TUserDialog d;
    d.id = id;
    d.newmsgcnt = newmsgcnt;
    d.name = QStringLiteral("Гость %1").arg(id);
    d.email = QStringLiteral("guest%1@mail.example").arg(id);
    d.ip = QStringLiteral("10.0.0.%1").arg(id);
    d.msgtime = QStringLiteral("2024-05-06 12:00:0%1").arg(id % 10);
    return d;
}

// The conversation ids in the order of the rows given; a row carries its id in Tag.
QList<qint32> ids(const QList<Panel *> &rows) {
    QList<qint32> result;
    for (Panel *row : rows)
        result << row->Tag;
    return result;
}

} // namespace

class DialogsColumnTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConversationsModel> model;
    std::unique_ptr<ScrollBox> box;
    std::unique_ptr<DialogsColumn> column;
    // What noticeRequested has reported since init, in order of arrival.
    QList<Notice> notices;

private slots:
    // Qt Test runs this before each test function and again for each of its data rows, so no row,
    // shown conversation or notice carries over.
    void init() {
        registerFonts();
        model = std::make_unique<ConversationsModel>();
        notices.clear();
        box = std::make_unique<ScrollBox>(nullptr, QStringLiteral("ScrollBox1"), QColor(0xF0, 0xF0, 0xF0));
        box->resize(200, 300);
        column = std::make_unique<DialogsColumn>(*model, box.get());
        // The connection ends with the model in cleanup, so a notice is not recorded twice in the
        // next test.
        connect(model.get(), &ConversationsModel::noticeRequested, this,
                [this](const QString &msg, const QString &username, const QString &sitename) {
                    notices.append({msg, username, sitename});
                });
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    }
    // The column was built on both the box and the model, so it goes first.
    void cleanup() {
        column.reset();
        box.reset();
        model.reset();
    }

    void newestFirst() {
        for (qint32 id : {7, 8, 9})
            model->InsertUserToDialogs(dialog(id));
        QCOMPARE(ids(column->rows()), QList<qint32>({9, 8, 7}));
        QList<qint32> entries;
        for (const TUserDialog &d : model->entries())
            entries << d.id;
        QCOMPARE(entries, QList<qint32>({7, 8, 9}));
        QCOMPARE(model->list().userscount, 3);
        // Rows are 41 px high and two stand above conversation 7, hence 82. The layout settles in
        // the event loop, so this waits; once it holds, row 9 can be compared directly.
        QTRY_COMPARE(column->row(7)->y(), 82);
        QCOMPARE(column->row(9)->y(), 0);
    }

    void rowLooks() {
        model->InsertUserToDialogs(dialog(7, QStringLiteral("3")));
        Panel *row = column->row(7);
        QCOMPARE(row->height(), 41);
        QCOMPARE(row->color(), QColor(0xEE, 0xEE, 0xEE));
        // The label positions compared below depend on the row's final width, so the layout has to
        // be done first.
        QTRY_COMPARE(row->width(), box->viewport()->width());
        QLabel *unread = DialogsColumn::unreadLabel(row);
        QLabel *name = DialogsColumn::nameLabel(row);
        QLabel *email = DialogsColumn::emailLabel(row);
        QLabel *close = DialogsColumn::closeLabel(row);
        QCOMPARE(unread->text(), QStringLiteral("3"));
        QCOMPARE(name->text(), QStringLiteral("Гость 7"));
        QCOMPARE(email->text(), QStringLiteral("guest7@mail.example"));
        QCOMPARE(close->text(), QStringLiteral("x"));
        QCOMPARE(name->pos(), QPoint(8, 6));
        QCOMPARE(email->pos(), QPoint(7, 23));
        QCOMPARE(name->font().pixelSize(), 13);
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(0x5B, 0x5F, 0x6F));
        QVERIFY(unread->font().bold());
        QCOMPARE(unread->font().pixelSize(), 12);
        QCOMPARE(unread->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(close->palette().color(QPalette::Window), QColor(0x99, 0x9C, 0xA6));
        QCOMPARE(close->font().pixelSize(), 11);
        // The "x" is the rightmost element, the count just left of it.
        const QRect inner = row->contentsRect();
        // QRect::right() is the last pixel inside, not one past it: with inner.right() at 199 the
        // "x" covers 185 to 199 and the count 170 to 184.
        QCOMPARE(close->geometry(), QRect(inner.right() - 14, inner.top(), 15, inner.height()));
        QCOMPARE(unread->geometry(), close->geometry().translated(-15, 0));
    }

    void noticeForANewConversation_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QList<Notice>>("expected");
        // The third part of a notice, called sitename in the signal, holds the visitor's e-mail
        // here.
        QTest::newRow("3 unread") << "3"
                                  << QList<Notice>{
                                         {"Есть новые сообщения", "Гость 7", "guest7@mail.example"}};
        QTest::newRow("none") << "" << QList<Notice>{};
    }
    void noticeForANewConversation() {
        QFETCH(QString, count);
        QFETCH(QList<Notice>, expected);
        model->InsertUserToDialogs(dialog(7, count));
        QCOMPARE(notices, expected);
    }

    // A refresh sets the unread count of a conversation that is not shown and raises the notice;
    // the shown one keeps its row. Both entries take the new details and keep their drafts.
    void refresh_data() {
        QTest::addColumn<qint32>("id");
        QTest::addColumn<QString>("unread");
        QTest::addColumn<int>("noticeCount");
        // The refresh brings "2" in both cases. Conversation 8 is hidden and takes it, with one
        // notice; 9 is the shown one, so its label stays empty and nothing is raised.
        QTest::newRow("hidden") << 8 << "2" << 1;
        QTest::newRow("shown") << 9 << "" << 0;
    }
    void refresh() {
        QFETCH(qint32, id);
        QFETCH(QString, unread);
        QFETCH(int, noticeCount);
        // Inserted with nothing unread, so these raise no notice and the count below is the
        // refresh's own.
        for (qint32 each : {7, 8, 9})
            model->InsertUserToDialogs(dialog(each));
        model->show(9);
        Panel *row = column->row(id);
        const QString name = DialogsColumn::nameLabel(row)->text();

        // A refresh is a second insertion under an id the model already lists.
        TUserDialog again = dialog(id, QStringLiteral("2"));
        again.name = QStringLiteral("Новое имя");
        again.optypemsg = QStringLiteral("черновик");
        model->InsertUserToDialogs(again);

        // The same pointer: the row is kept, not replaced by a new one with the same id.
        QCOMPARE(column->row(id), row);
        QCOMPARE(DialogsColumn::unreadLabel(row)->text(), unread);
        QCOMPARE(DialogsColumn::nameLabel(row)->text(), name); // the poll cycle refreshes the name
        QCOMPARE(notices.size(), noticeCount);
        // Conversation 8 is the one case that expects a notice, hence the fixed guest8 address.
        // The notice has the name the row still shows, "Гость 8", although the entry already holds
        // the new one.
        if (noticeCount)
            QCOMPARE(notices.first(), Notice({"Есть новые сообщения", name, "guest8@mail.example"}));
        const TUserDialog &entry = *model->find(id);
        QCOMPARE(entry.name.str(), QStringLiteral("Новое имя"));
        // dialog() leaves optypemsg alone, so the draft kept is the greeting and not the
        // "черновик" of the refresh.
        QCOMPARE(entry.optypemsg, kGreeting); // a listed conversation keeps its draft
        QCOMPARE(model->list().userscount, 3);
    }

    // The unread count is shown whole: its label is 15 px wide, or as wide as its text, and grows
    // leftwards from the "x" without covering it, whichever way the count arrives.
    void unreadCountShownWhole_data() {
        QTest::addColumn<QString>("how"); // "insert", "refresh", "labels"
        QTest::addColumn<QString>("count");
        // Each count arrives in three ways: with the row's first insertion, with a second
        // insertion, or with merged messages.
        for (const char *how : {"insert", "refresh", "labels"}) {
            QTest::addRow("%s, 1 digit", how) << how << "7";
            QTest::addRow("%s, 5 digits", how) << how << "12345";
            QTest::addRow("%s, 3 digits", how) << how << "999";
            QTest::addRow("%s, 6 digits", how) << how << "123456";
        }
    }
    void unreadCountShownWhole() {
        QFETCH(QString, how);
        QFETCH(QString, count);
        const auto insert = [this](qint32 id, const QString &newmsgcnt) {
            model->InsertUserToDialogs(dialog(id, newmsgcnt));
        };
        // New messages of conversation 7 with `newmsgcnt` unread.
        const auto merge = [this](const QString &newmsgcnt) {
            TUserDialog update = dialog(7, newmsgcnt);
            // One blank message makes this an update with new messages; its contents play no part
            // here.
            update.msgs = {TranscriptMessage{}};
            model->merge(update);
        };
        // Conversation 9 is shown so that 7 stays hidden: a second insertion of the shown
        // conversation would leave its unread label as it was.
        insert(9, QString());
        model->show(9);
        if (how == QLatin1String("insert")) {
            insert(7, count);
        } else {
            // The row first exists with a one-digit count, so the label has to widen after it was
            // laid out.
            insert(7, QStringLiteral("1"));
            if (how == QLatin1String("refresh"))
                insert(7, count);
            else
                merge(count);
        }
        Panel *row = column->row(7);
        QTRY_COMPARE(row->width(), box->viewport()->width());
        QLabel *unread = DialogsColumn::unreadLabel(row);
        QLabel *close = DialogsColumn::closeLabel(row);
        QCOMPARE(unread->text(), count);
        const int textWidth = unread->fontMetrics().horizontalAdvance(count);
        // The label's width alone would not prove the text fits, since margins may take part of
        // it; the next check therefore measures the inside of the label.
        QCOMPARE(unread->width(), std::max(15, unread->sizeHint().width()));
        QVERIFY2(unread->contentsRect().width() >= textWidth, qPrintable(QString::number(unread->width())));
        // right() is the last pixel inside, so the count ends directly against the "x" with no gap
        // or overlap. The "x" itself must not have moved or shrunk to make room.
        QCOMPARE(unread->geometry().right() + 1, close->x());
        QCOMPARE(close->geometry(), QRect(row->contentsRect().right() - 14, row->contentsRect().top(), 15,
                                          row->contentsRect().height()));
        QCOMPARE(unread->y(), close->y());
        QCOMPARE(unread->height(), close->height());
        // Narrower again once the count is short.
        merge(QStringLiteral("2"));
        // Compared without waiting: the label must be back at 15 px by the time merge returns.
        QCOMPARE(unread->geometry(), close->geometry().translated(-15, 0));
    }

    // A name or e-mail too long for the row ends in an ellipsis 4 px before what stands right of it
    // on its line (the count, the wait), which stay whole; one that fits is shown as it is.
    void longTextsEndBeforeTheMarks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("unread");
        QTest::addColumn<QString>("wait");
        // At 41 px a row, seven rows take 287 px of the 300 px box and eight would take 328. Nine
        // therefore bring the scroll bar, which narrows the viewport and the rows.
        QTest::addColumn<int>("rows"); // more than seven show the scroll bar
        const QString address = QStringLiteral("maria.konstantinova.1987@mail.example");
        QTest::newRow("short, waiting") << "Анна"
                                        << "a@b.example"
                                        << "1"
                                        << "0:12" << 1;
        QTest::newRow("e-mail as the name, waiting, scroll bar") << address << address << ""
                                                                 << "12:34" << 9;
        QTest::newRow("long e-mail, waiting") << "Мария" << address << ""
                                              << "1:14" << 1;
        QTest::newRow("long texts, six-digit count, scroll bar") << address << address << "123456"
                                                                 << "" << 9;
    }
    void longTextsEndBeforeTheMarks() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, unread);
        QFETCH(QString, wait);
        QFETCH(int, rows);
        // Fills up with other conversations first: 100 to 107 for nine rows, none for one.
        // Conversation 7 comes last and so stands at the top.
        for (qint32 id = 100; id < 100 + rows - 1; ++id)
            model->InsertUserToDialogs(dialog(id));
        TUserDialog entry = dialog(7, unread);
        entry.name = name;
        entry.email = email;
        model->InsertUserToDialogs(entry);
        column->showWait(7, wait, false);
        Panel *row = column->row(7);
        // The scroll bar changes the viewport's width, so it is awaited before the row's width and
        // the label positions that follow from it.
        QTRY_COMPARE(box->verticalScrollBar()->isVisible(), rows > 7);
        QTRY_COMPARE(row->width(), box->viewport()->width());

        // The cast gives access to shownText(), the text as displayed; text() keeps the whole
        // string even when it is cut. The cast is unchecked, so both labels must really be
        // ElidedLabel.
        auto *nameLabel = static_cast<ElidedLabel *>(DialogsColumn::nameLabel(row));
        auto *emailLabel = static_cast<ElidedLabel *>(DialogsColumn::emailLabel(row));
        QLabel *count = DialogsColumn::unreadLabel(row);
        QLabel *waitLabel = DialogsColumn::waitLabel(row);
        QCOMPARE(count->text(), unread);
        QVERIFY(count->width() >= count->fontMetrics().horizontalAdvance(unread));
        // The e-mail's line ends at the count, or at the wait when there is one. The name's line
        // ends at the count either way.
        int emailEnd = count->x();
        if (!wait.isEmpty()) {
            QVERIFY(waitLabel && waitLabel->isVisible());
            QCOMPARE(waitLabel->text(), wait);
            QCOMPARE(waitLabel->width(), waitLabel->sizeHint().width());
            emailEnd = waitLabel->x();
        }
        for (auto [label, end] : {std::pair{nameLabel, count->x()}, std::pair{emailLabel, emailEnd}}) {
            const QString whole = label == nameLabel ? name : email;
            QCOMPARE(label->text(), whole);
            // With the next element at x 170, the label's last pixel may be at most 165, which
            // leaves 166 to 169 free.
            QVERIFY2(label->geometry().right() + 1 + 4 <= end,
                     qPrintable(QStringLiteral("%1 ends at %2, the next at %3")
                                    .arg(whole)
                                    .arg(label->geometry().right())
                                    .arg(end)));
            // The room runs from the label's left edge to the 4 px gap. A name at x 8 before a
            // count at 170 has 158 px: a text 157 px wide must be shown whole, one of 158 px must
            // already be cut.
            const bool fits = label->fontMetrics().horizontalAdvance(whole) < end - 4 - label->x();
            QCOMPARE(label->shownText() == whole, fits);
            // A text that fits gets a label of its own size, not one stretched to the free space.
            if (fits)
                QCOMPARE(label->width(), label->sizeHint().width());
            else
                QVERIFY(label->shownText().endsWith(QChar(0x2026)));
        }
    }

    // The "x" stands at the left of its 15 px, in the middle of the row's height.
    void closeMarkCentredVertically() {
        model->InsertUserToDialogs(dialog(7));
        Panel *row = column->row(7);
        QLabel *close = DialogsColumn::closeLabel(row);
        QTRY_COMPARE(close->width(), 15);
        const QImage image = close->grab().toImage();
        // The label's own fill; each pixel that differs, blurred glyph edges included, counts as
        // part of the "x".
        const QRgb background = QColor(0x99, 0x9C, 0xA6).rgb();
        QRect glyph;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    glyph |= QRect(x, y, 1, 1);
        // An empty rectangle has left() 0 and would pass the next check although nothing was
        // drawn.
        QVERIFY(!glyph.isEmpty());
        QVERIFY2(glyph.left() <= 2, qPrintable(QStringLiteral("x from %1").arg(glyph.left())));
        // In a 41 px high image the middle is 20, so the glyph's centre may lie from 15 to 25.
        const int middle = image.height() / 2;
        QVERIFY2(std::abs(glyph.center().y() - middle) <= 5, qPrintable(QStringLiteral("x at %1..%2 of %3")
                                                                            .arg(glyph.top())
                                                                            .arg(glyph.bottom())
                                                                            .arg(image.height())));
    }

    // The wait ticks every second on every waiting row; a row scrolled away or in a hidden window
    // shows the newest wait as soon as it is seen, and a reader always hears the newest.
    void aWaitShowsTheNewestWhenItsRowComesIntoSight() {
        for (qint32 id = 1; id <= 20; ++id)
            model->InsertUserToDialogs(dialog(id));
        QTRY_COMPARE(column->row(1)->y(), 19 * 41);
        const auto drawn = [this](qint32 id) {
            return column->row(id)->findChild<QLabel *>(QStringLiteral("Wait"))->text();
        };
        const auto tick = [this](const QString &wait) {
            for (qint32 id = 1; id <= 20; ++id)
                column->showWait(id, wait, false);
        };
        tick(QStringLiteral("0:01"));
        tick(QStringLiteral("0:02"));
        QCOMPARE(drawn(20), QStringLiteral("0:02")); // the top row, in view
        QVERIFY(
            QAccessible::queryAccessibleInterface(column->row(3))->text(QAccessible::Name).contains("0:02"));

        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        QCOMPARE(drawn(1), QStringLiteral("0:02"));

        box->hide();
        tick(QStringLiteral("0:03"));
        QCOMPARE(DialogsColumn::waitLabel(column->row(2))->text(), QStringLiteral("0:03"));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(drawn(1), QStringLiteral("0:03"));
        QCOMPARE(drawn(2), QStringLiteral("0:03"));
        // A wait that grows a digit is placed again at once, wherever its row is.
        tick(QStringLiteral("10:00"));
        QCOMPARE(drawn(20), QStringLiteral("10:00"));
    }

    void rowLabelsAndColours() {
        for (qint32 id : {7, 8})
            model->InsertUserToDialogs(dialog(id, QStringLiteral("1")));
        TUserDialog update = dialog(8, QStringLiteral("4"));
        update.name = QString();
        update.email = QStringLiteral("new@mail.example");
        update.msgs = {TranscriptMessage{}};
        // Unlike a second insertion, a merge also rewrites the name and e-mail on the row.
        model->merge(update);
        Panel *row = column->row(8);
        // A visitor without a name is named by the address, not left blank.
        QCOMPARE(DialogsColumn::nameLabel(row)->text(), QStringLiteral("10.0.0.8"));
        QCOMPARE(DialogsColumn::emailLabel(row)->text(), QStringLiteral("new@mail.example"));
        QCOMPARE(DialogsColumn::unreadLabel(row)->text(), QStringLiteral("4"));

        model->show(8);
        QCOMPARE(column->row(8)->color(), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(column->row(7)->color(), QColor(0xEE, 0xEE, 0xEE));
        // Showing another conversation must also turn the earlier one's row grey again.
        model->show(7);
        QCOMPARE(column->row(8)->color(), QColor(0xEE, 0xEE, 0xEE));
        QCOMPARE(column->row(7)->color(), QColor(0xFF, 0xFF, 0xFF));
    }

    void clicks_data() {
        // The position in the row's children(), which follows the order they were added: count,
        // name, e-mail, "x". Adding a child ahead of these or reordering them shifts the indexes.
        QTest::addColumn<int>("index"); // -1 the row itself
        QTest::addColumn<bool>("close");
        QTest::newRow("row") << -1 << false;
        QTest::newRow("count") << 0 << false;
        QTest::newRow("name") << 1 << false;
        QTest::newRow("e-mail") << 2 << false;
        QTest::newRow("x") << 3 << true;
    }
    void clicks() {
        QFETCH(int, index);
        QFETCH(bool, close);
        // Two rows, so that a signal with the wrong row's id would be noticed.
        for (qint32 id : {7, 8})
            model->InsertUserToDialogs(dialog(id, QStringLiteral("1")));
        QSignalSpy opened(column.get(), &DialogsColumn::Panel14Click);
        QSignalSpy closed(column.get(), &DialogsColumn::Label24Click);
        Panel *row = column->row(7);
        QTRY_VERIFY(DialogsColumn::closeLabel(row)->width() == 15);
        QWidget *target =
            index < 0 ? static_cast<QWidget *>(row) : static_cast<QWidget *>(row->children().at(index));
        // The point is relative to the target and lies inside even a 15 px wide label. A click on
        // the count, name or e-mail has to act as a click on the row.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        // Exactly one of the two signals may fire: closing a conversation must not open it as
        // well.
        QCOMPARE(opened.size(), close ? 0 : 1);
        QCOMPARE(closed.size(), close ? 1 : 0);
        const QSignalSpy &fired = close ? closed : opened;
        QCOMPARE(fired.first().first().toInt(), 7);
    }

    void droppedConversationLosesItsRow() {
        for (qint32 id : {7, 8, 9})
            model->InsertUserToDialogs(dialog(id));
        model->drop(8);
        QCOMPARE(ids(column->rows()), QList<qint32>({9, 7}));
        QVERIFY(!column->row(8));
        // rows() drops the conversation at once, but its panel may be deleted later from the event
        // loop, so this one waits.
        QTRY_COMPARE(box->content()->findChildren<Panel *>().size(), 2);
    }

    // The main window's conversations column, and the notice it raises, as the console wires them.
    void mainWindowRaisesTheNotice() {
        // Uses the console's own model and windows; the fixture's column and notices take no part.
        Console console{ServerConfig{}};
        AppState &windowState = console.state;
        TForm4 &form = console.form4;
        TForm6 &notice = console.form6;
        windowState.Conversations.InsertUserToDialogs(dialog(7, QStringLiteral("2")));
        QCOMPARE(ids(form.dialogsColumn->rows()), QList<qint32>({7}));
        QCOMPARE(form.dialogsColumn->rows().first()->parentWidget(), form.ScrollBox1->content());
        QVERIFY(notice.isVisible());
        QCOMPARE(notice.Label3->text(), noticeLine(QStringLiteral("Есть новые сообщения")));
        // The second line joins the notice's name and e-mail with " - ". Both expected texts go
        // through noticeLine, so this checks what the labels are given, not how that function
        // shapes it.
        QCOMPARE(notice.Label1->text(), noticeLine(QStringLiteral("Гость 7 - guest7@mail.example")));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below for the
// Q_OBJECT code to be built.
QTEST_MAIN(DialogsColumnTest)
#include "dialogs_column_test.moc"
