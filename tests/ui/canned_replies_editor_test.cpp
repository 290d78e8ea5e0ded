// The ready answers in the preferences: added, edited, removed and put in order through the window's
// controls, and shared through a file.
#include "model/sites_model.h"
#include "service/canned_reply_store.h"
#include "windows/canned_replies_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// Title and text repeat what addEditRemoveAndOrder types into its first dialog, and the empty site
// equals the QString() chosen there, so the reply left at the end compares equal to this constant.
const CannedReply kHello{
    .title = QStringLiteral("Привет"), .text = QStringLiteral("Здравствуйте!"), .site = {}};
const CannedReply kWait{
    .title = QStringLiteral("Минуту"), .text = QStringLiteral("Одну минуту."), .site = {}};

} // namespace

// Each test slot builds its own models and editor, so no replies carry over from one to the other;
// the temporary directory lives as long as the test object and takes its files with it.
class CannedRepliesEditorTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Fills the open editing dialog and presses OK.
    static void fillDialog(CannedRepliesEditor &editor, const QString &title, const QString &text,
                           const QString &site) {
        // The dialog must be open without blocking: the click that opens it has to return before
        // this lookup can run.
        auto *dialog = editor.findChild<QDialog *>(QStringLiteral("replyEditor"));
        QVERIFY(dialog && dialog->isVisible());
        auto *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        dialog->findChild<QLineEdit *>(QStringLiteral("replyTitle"))->setText(title);
        auto *textBox = dialog->findChild<QPlainTextEdit *>(QStringLiteral("replyText"));
        // Emptied first so that the check on OK starts from an empty text for an edit as well as
        // for an add.
        textBox->clear();
        QVERIFY(!ok->isEnabled()); // a reply needs a text
        textBox->setPlainText(text);
        auto *sites = dialog->findChild<QComboBox *>(QStringLiteral("replySite"));
        // findData gives -1 for an unknown site, which the next check catches. The empty string
        // must be the data of an entry too, as replies for no particular site select it.
        sites->setCurrentIndex(sites->findData(site));
        QVERIFY(sites->currentIndex() >= 0);
        ok->click();
        // Waits until the dialog is really gone, since the next call looks it up by the same name
        // and could find the old one.
        QTRY_VERIFY(!editor.findChild<QDialog *>(QStringLiteral("replyEditor")));
    }

private slots:
    void addEditRemoveAndOrder() {
        CannedRepliesModel replies;
        SitesModel sites;
        TSite shop;
        shop.id = QStringLiteral("12");
        shop.site = QStringLiteral("shop.example");
        // The site has to be in the model for fillDialog to find "shop.example" among the choices.
        sites.InsertSiteToScrollBox(12, shop);
        CannedRepliesEditor editor(replies, sites);
        editor.show();

        editor.add->click();
        fillDialog(editor, QStringLiteral("Привет"), QStringLiteral("Здравствуйте!"), QString());
        editor.add->click();
        fillDialog(editor, QStringLiteral("Доставка"), QStringLiteral("Завтра."),
                   QStringLiteral("shop.example"));
        QCOMPARE(replies.replies().size(), 2);
        QCOMPARE(replies.replies().at(1).site, QStringLiteral("shop.example"));
        // The added reply becomes the current row, and the buttons below act on it. Up turns
        // Привет, Доставка into Доставка, Привет with row 0 current; down restores the order.
        QCOMPARE(editor.list->currentRow(), 1);

        editor.up->click();
        QCOMPARE(replies.replies().at(0).title, QStringLiteral("Доставка"));
        QCOMPARE(editor.list->currentRow(), 0);
        QVERIFY(!editor.up->isEnabled());
        editor.down->click();
        QCOMPARE(replies.replies().at(1).title, QStringLiteral("Доставка"));

        editor.edit->click();
        fillDialog(editor, QStringLiteral("Доставка"), QStringLiteral("Послезавтра."), QString());
        // The site goes from shop.example to empty along with the new text. The extra parentheses
        // keep the macro from splitting its argument at the commas inside the braces.
        QCOMPARE(replies.replies().at(1), (CannedReply{.title = QStringLiteral("Доставка"),
                                                       .text = QStringLiteral("Послезавтра."),
                                                       .site = {}}));

        // Cancel keeps the reply as it was.
        editor.edit->click();
        auto *dialog = editor.findChild<QDialog *>(QStringLiteral("replyEditor"));
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("replyText"))
            ->setPlainText(QStringLiteral("другое"));
        dialog->reject();
        QCOMPARE(replies.replies().at(1).text, QStringLiteral("Послезавтра."));

        editor.remove->click();
        QCOMPARE(replies.replies(), CannedReplies{kHello});
        QCOMPARE(editor.list->currentRow(), 0);
    }

    void importAddsAndExportWritesAll() {
        CannedRepliesModel replies;
        replies.set({kHello});
        SitesModel sites;
        CannedRepliesEditor editor(replies, sites);
        const QString team = dir.filePath(QStringLiteral("team.json"));
        QString error;
        QVERIFY(saveCannedReplies(team, {kHello, kWait}, error));
        editor.importFrom(team);
        // One reply in the model and two in the file make two, not three.
        QCOMPARE(replies.replies(), (CannedReplies{kHello, kWait})); // what is there already is not doubled

        const QString out = dir.filePath(QStringLiteral("out.json"));
        editor.exportTo(out);
        QCOMPARE(loadCannedReplies(out).replies, (CannedReplies{kHello, kWait}));

        // A file that is not one says so, and nothing changes.
        const QString bad = dir.filePath(QStringLiteral("bad.json"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Neither the array nor the object is closed, so this cannot be parsed as JSON.
        file.write("{\"version\": 1, \"replies\": [");
        file.close();
        editor.importFrom(bad);
        QCOMPARE(replies.replies(), (CannedReplies{kHello, kWait}));
        QMessageBox *box = nullptr;
        // The test is handed no pointer to the message box, so it looks for a visible one among
        // the top-level widgets.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<QMessageBox *>(widget); found && found->isVisible())
                box = found;
        QVERIFY(box);
        QVERIFY(box->text().contains(bad));
        delete box;
    }
};

QTEST_MAIN(CannedRepliesEditorTest)
#include "canned_replies_editor_test.moc"
