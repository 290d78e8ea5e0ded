/*
 * Shows the canned replies as a list and turns each button into a change of the shared model. Add,
 * edit, remove, move and import work alike: copy the model's replies, alter the copy, hand it back
 * whole with set(). The model's changed signal then rebuilds the list through showReplies, so a
 * list row is also the reply's index in the model. Handlers that select a row after set() rely on
 * the list being rebuilt by the time it returns. Dialogs open without blocking, so their slots
 * read the model afresh when they finish.
 */
#include "windows/canned_replies_editor.h"

#include "kit/message_box.h"
#include "model/sites_model.h"
#include "service/canned_reply_store.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QString kFileFilter = QStringLiteral("JSON (*.json)");

// `parent` owns the button, so callers never delete it; `name` is its fixed identifier, whatever
// the language of `text`.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

CannedRepliesEditor::CannedRepliesEditor(CannedRepliesModel &replies, const SitesModel &sites,
                                         QWidget *parent)
    : QWidget(parent), replies_(replies), sites_(sites) {
    setObjectName(QStringLiteral("cannedReplies"));
    auto *caption = new QLabel(tr("Быстрые ответы"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto *hint = new QLabel(tr("В окне сообщения: «/» в пустом поле или Ctrl+K. "
                               "Подстановки: {имя}, {сайт}, {оператор}."),
                            this);
    hint->setWordWrap(true);
    // Tab follows the order of creation by default, so the keyboard goes from the list through the
    // buttons from top to bottom.
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("replies"));
    list->setAccessibleName(tr("Быстрые ответы"));
    list->setMinimumHeight(140);
    add = makeButton(this, QStringLiteral("addReply"), tr("Добавить"));
    edit = makeButton(this, QStringLiteral("editReply"), tr("Изменить"));
    remove = makeButton(this, QStringLiteral("removeReply"), tr("Удалить"));
    up = makeButton(this, QStringLiteral("replyUp"), tr("Выше"));
    down = makeButton(this, QStringLiteral("replyDown"), tr("Ниже"));
    importFile = makeButton(this, QStringLiteral("importReplies"), tr("Импорт..."));
    exportFile = makeButton(this, QStringLiteral("exportReplies"), tr("Экспорт..."));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {add, edit, remove, up, down})
        buttons->addWidget(button);
    // The stretch takes the spare height, which keeps import and export at the bottom, apart from
    // the buttons that act on one reply.
    buttons->addStretch(1);
    buttons->addWidget(importFile);
    buttons->addWidget(exportFile);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->addWidget(caption, 0, 0, 1, 2);
    grid->addWidget(hint, 1, 0, 1, 2);
    grid->addWidget(list, 2, 0);
    grid->addLayout(buttons, 2, 1);

    // Filled before the list's signals are connected; showReplies sets the button states itself,
    // so nothing is missed.
    showReplies();
    connect(&replies_, &CannedRepliesModel::changed, this, &CannedRepliesEditor::showReplies);
    connect(list, &QListWidget::currentRowChanged, this, &CannedRepliesEditor::updateButtons);
    connect(list, &QListWidget::itemActivated, this, [this] { openEditor(list->currentRow()); });
    // -1 is no row, which openEditor takes as a request for a new reply.
    connect(add, &QPushButton::clicked, this, [this] { openEditor(-1); });
    connect(edit, &QPushButton::clicked, this, [this] { openEditor(list->currentRow()); });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = list->currentRow();
        CannedReplies changed = replies_.replies();
        if (row < 0 || row >= changed.size())
            return;
        changed.removeAt(row);
        replies_.set(changed);
        // The next reply moves up into the same row and becomes current. Removing the last of
        // three (row 2) selects row 1; removing the only one gives qMin(0, -1) = -1, no selection.
        list->setCurrentRow(qMin(row, list->count() - 1));
    });
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });
    connect(importFile, &QPushButton::clicked, this, [this] {
        auto *dialog = new QFileDialog(this, tr("Импорт быстрых ответов"), QString(), kFileFilter);
        // open() returns at once, so the dialog has to live on the heap and delete itself when it
        // closes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        connect(dialog, &QFileDialog::fileSelected, this, &CannedRepliesEditor::importFrom);
        dialog->open();
    });
    connect(exportFile, &QPushButton::clicked, this, [this] {
        auto *dialog = new QFileDialog(this, tr("Экспорт быстрых ответов"), QString(), kFileFilter);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // Added when the operator types a name without an extension, so the file matches the
        // filter.
        dialog->setDefaultSuffix(QStringLiteral("json"));
        dialog->selectFile(QStringLiteral("quick-replies.json"));
        connect(dialog, &QFileDialog::fileSelected, this, &CannedRepliesEditor::exportTo);
        dialog->open();
    });
}

void CannedRepliesEditor::showReplies() {
    // Read before clear(), which drops the current row.
    const int row = list->currentRow();
    list->clear();
    for (const CannedReply &reply : replies_.replies()) {
        const QString site = reply.site.isEmpty() ? tr("все сайты") : reply.site;
        // An untitled reply is listed by its text; simplified() turns line breaks and runs of
        // spaces into single spaces, so it fits one row.
        const QString title = reply.title.isEmpty() ? reply.text.simplified() : reply.title;
        // Both values go in through one arg() call, so a "%2" inside a title is not taken for the
        // place of the site. The item adds itself to the list, which owns it.
        auto *item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(title, site), list);
        item->setToolTip(reply.text);
    }
    // The row number is kept, not the reply: row 4 with three replies left becomes row 2, and -1
    // stays -1.
    list->setCurrentRow(qMin(row, list->count() - 1));
    // Called directly because currentRowChanged is silent when the row stays the same, while the
    // count that export and "down" depend on may have changed.
    updateButtons();
}

// With three replies, row 0 can only go down, row 2 only up, and row 1 both ways. Export looks at
// the count alone, since it needs no selection.
void CannedRepliesEditor::updateButtons() {
    const int row = list->currentRow();
    edit->setEnabled(row >= 0);
    remove->setEnabled(row >= 0);
    up->setEnabled(row > 0);
    down->setEnabled(row >= 0 && row < list->count() - 1);
    exportFile->setEnabled(list->count() > 0);
}

void CannedRepliesEditor::move(int step) {
    const int row = list->currentRow();
    CannedReplies changed = replies_.replies();
    // The test of `row` itself is needed: without a selection, -1 + 1 = 0 would pass as a valid
    // target.
    if (row < 0 || row + step < 0 || row + step >= changed.size())
        return;
    changed.swapItemsAt(row, row + step);
    replies_.set(changed);
    // The rebuild keeps the old row current, so the selection is moved after the reply; repeated
    // clicks then carry the same reply further.
    list->setCurrentRow(row + step);
}

void CannedRepliesEditor::openEditor(int row) {
    // A row past the end counts as a new reply too, so at() below is never out of range.
    const bool adding = row < 0 || row >= replies_.replies().size();
    const CannedReply reply = adding ? CannedReply() : replies_.replies().at(row);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("replyEditor"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(adding ? tr("Новый быстрый ответ") : tr("Быстрый ответ"));
    auto *title = new QLineEdit(reply.title, dialog);
    title->setObjectName(QStringLiteral("replyTitle"));
    auto *site = new QComboBox(dialog);
    site->setObjectName(QStringLiteral("replySite"));
    // Empty data stands for all sites, the same form showReplies reads from a reply.
    site->addItem(tr("Все сайты"), QString());
    for (const TSite &known : sites_.list())
        site->addItem(known.site, known.site);
    if (!reply.site.isEmpty() && site->findData(reply.site) < 0)
        site->addItem(reply.site, reply.site); // a site of a reply kept from another server stays
    site->setCurrentIndex(site->findData(reply.site));
    auto *text = new QPlainTextEdit(reply.text, dialog);
    text->setObjectName(QStringLiteral("replyText"));
    text->setTabChangesFocus(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto *form = new QFormLayout(dialog);
    form->addRow(tr("Название"), title);
    form->addRow(tr("Сайт"), site);
    form->addRow(tr("Текст"), text);
    form->addRow(buttons);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    // Text of nothing but white space cannot be accepted, while an empty title can. It is run once
    // by hand, because the text given to the constructor raises no textChanged here.
    const auto allowOk = [text, ok] { ok->setEnabled(!text->toPlainText().trimmed().isEmpty()); };
    allowOk();
    connect(text, &QPlainTextEdit::textChanged, dialog, allowOk);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // The dialog's boxes can still be read: it is deleted only after accepted has been emitted.
    connect(dialog, &QDialog::accepted, this, [this, adding, row, title, site, text] {
        CannedReplies changed = replies_.replies();
        const CannedReply edited{.title = title->text().trimmed(),
                                 .text = text->toPlainText(),
                                 .site = site->currentData().toString()};
        // The model may have changed while the dialog was open. If `row` is no longer there, the
        // edited reply is appended rather than lost.
        if (adding || row >= changed.size())
            changed.append(edited);
        else
            changed[row] = edited;
        replies_.set(changed);
        list->setCurrentRow(adding ? list->count() - 1 : row);
    });
    dialog->resize(420, 300);
    dialog->open();
}

void CannedRepliesEditor::importFrom(const QString &path) {
    QFile file(path);
    CannedReplies read;
    QString error;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else
        parseCannedReplies(file.readAll(), read, error);
    // A failed open and a failed parse both end up in `error`, and an empty one is the only sign
    // of success. On failure the replies kept so far stay untouched.
    if (!error.isEmpty()) {
        showMessage(this, tr("Не удалось импортировать быстрые ответы из %1: %2").arg(path, error),
                    QMessageBox::Warning);
        return;
    }
    CannedReplies changed = replies_.replies();
    // Compared with the growing copy, so repeats within the file are dropped as well: a file with
    // A, A, B adds one A and one B, after the replies already there.
    for (const CannedReply &reply : std::as_const(read))
        if (!changed.contains(reply))
            changed.append(reply);
    replies_.set(changed);
}

// Takes the replies from the model, not from the list rows, which show only a title or shortened
// text.
void CannedRepliesEditor::exportTo(const QString &path) {
    QString error;
    if (!saveCannedReplies(path, replies_.replies(), error))
        showMessage(this, tr("Не удалось сохранить быстрые ответы в %1: %2").arg(path, error),
                    QMessageBox::Warning);
}

} // namespace velmora
