/*
 * Shows the operator's preferences as a form and passes a change to the model at once, so there is
 * nothing to confirm or cancel. The constructor builds the controls, fills them from the model and
 * connects them last. From then on a changed control calls apply(), which reads the whole form and
 * hands it to PreferencesModel; the model's changed signal calls showValues(), which brings the
 * controls back in line. The showing_ flag keeps that circle from feeding itself: while the
 * controls are being filled, apply() does nothing.
 */
#include "windows/preferences_window.h"

#include "kit/fonts.h"
#include "kit/pictures.h"
#include "model/preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The default case divides whole numbers: 300 reads as 5 minutes, but 90 would read as 1, so a
// choice that is not a whole number of minutes needs its own case. 1 and 2 minutes have theirs
// because the Russian noun changes its ending with the number; 3 or 4 would need the form used for
// 2.
QString reminderText(int seconds) {
    switch (seconds) {
    case 0:
        return PreferencesWindow::tr("Не напоминать");
    case 30:
        return PreferencesWindow::tr("Через 30 секунд");
    case 60:
        return PreferencesWindow::tr("Через 1 минуту");
    case 120:
        return PreferencesWindow::tr("Через 2 минуты");
    default:
        return PreferencesWindow::tr("Через %1 минут").arg(seconds / 60);
    }
}

} // namespace

PreferencesWindow::PreferencesWindow(PreferencesModel &preferences, QWidget *parent)
    : QWidget(parent, Qt::Window), preferences_(preferences) {
    setObjectName(QStringLiteral("PreferencesWindow"));
    setWindowTitle(tr("Настройки"));
    setWindowIcon(applicationIcon());
    setFont(tahomaFont(13));

    chime = new QCheckBox(tr("Звуковой сигнал"), this);
    chime->setObjectName(QStringLiteral("chime"));
    volume = new QSlider(Qt::Horizontal, this);
    volume->setObjectName(QStringLiteral("volume"));
    volume->setRange(0, 100);
    volume->setPageStep(10);
    volume->setTracking(false); // a drag is one change, kept once at its end
    notifications = new QCheckBox(tr("Уведомления на рабочем столе"), this);
    notifications->setObjectName(QStringLiteral("notifications"));
    reminder = new QComboBox(this);
    reminder->setObjectName(QStringLiteral("reminder"));
    // The seconds travel as item data: showValues() finds the row by them and apply() reads them
    // back, so the order and wording of the rows may change freely.
    for (const int seconds : kReminderChoices)
        reminder->addItem(reminderText(seconds), seconds);
    sendKey = new QComboBox(this);
    sendKey->setObjectName(QStringLiteral("sendKey"));
    sendKey->addItem(tr("Ctrl+Enter"), false);
    sendKey->addItem(tr("Enter (Shift+Enter - новая строка)"), true);

    autostart = new QCheckBox(tr("Запускать при входе в систему"), this);
    autostart->setObjectName(QStringLiteral("autostart"));

    spellCheck = new QCheckBox(tr("Проверять орфографию"), this);
    spellCheck->setObjectName(QStringLiteral("spellCheck"));
    spellRussian = new QCheckBox(tr("Русский"), this);
    spellRussian->setObjectName(QStringLiteral("spellRussian"));
    spellEnglish = new QCheckBox(tr("Английский"), this);
    spellEnglish->setObjectName(QStringLiteral("spellEnglish"));
    spellNote = new QLabel(this);
    spellNote->setObjectName(QStringLiteral("spellNote"));
    spellNote->setWordWrap(true);
    spellNote->hide();
    auto *dictionaries = new QHBoxLayout;
    dictionaries->addWidget(spellRussian);
    dictionaries->addWidget(spellEnglish);
    dictionaries->addStretch(1);

    auto *form = new QFormLayout;
    form->addRow(chime);
    form->addRow(tr("Громкость"), volume);
    form->addRow(notifications);
    form->addRow(tr("Напомнить об ожидающем посетителе"), reminder);
    form->addRow(tr("Отправка сообщения"), sendKey);
    form->addRow(spellCheck);
    form->addRow(tr("Словари"), dictionaries);
    form->addRow(spellNote);
    form->addRow(autostart);
    auto *close = new QPushButton(tr("Закрыть"), this);
    close->setObjectName(QStringLiteral("close"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // An empty slot between the form and the buttons. Its stretch takes the spare height, which
    // keeps the close button at the bottom even while no section has been added.
    sections_ = new QVBoxLayout;
    layout->addLayout(sections_, 1);
    layout->addLayout(buttons);

    // The connections come after the controls are built and filled. Adding the first item to a
    // combo box already emits currentIndexChanged, and an apply() started by that would read
    // controls that do not exist yet.
    showValues();
    connect(chime, &QCheckBox::toggled, this, &PreferencesWindow::apply);
    connect(volume, &QSlider::valueChanged, this, &PreferencesWindow::apply);
    connect(notifications, &QCheckBox::toggled, this, &PreferencesWindow::apply);
    connect(reminder, &QComboBox::currentIndexChanged, this, &PreferencesWindow::apply);
    connect(sendKey, &QComboBox::currentIndexChanged, this, &PreferencesWindow::apply);
    for (QCheckBox *box : {spellCheck, spellRussian, spellEnglish, autostart})
        connect(box, &QCheckBox::toggled, this, &PreferencesWindow::apply);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Also brings in changes made to the model from elsewhere while the window is open.
    connect(&preferences_, &PreferencesModel::changed, this, &PreferencesWindow::showValues);
}

// The window becomes the section's parent and deletes it with itself. Sections stand from top to
// bottom in the order they are added.
void PreferencesWindow::addSection(QWidget *section) {
    section->setParent(this);
    sections_->addWidget(section);
}

// Only hides the box. It is still filled and read with the others, so the stored value passes
// through apply() unchanged.
void PreferencesWindow::hideAutostart() {
    autostart->hide();
}

// Matches by the start of the code: "ru_RU" and "en_US" give "русский, английский", while "de_DE"
// is shown as it is. Each call replaces the earlier note, and an empty list clears and hides it.
void PreferencesWindow::setMissingDictionaries(const QStringList &missing) {
    QStringList names;
    for (const QString &language : missing)
        names.append(language.startsWith(QLatin1String("ru"))   ? tr("русский")
                     : language.startsWith(QLatin1String("en")) ? tr("английский")
                                                                : language);
    spellNote->setText(names.isEmpty() ? QString()
                                       : tr("Словарь не найден: %1. Без него слова не подчёркиваются.")
                                             .arg(names.join(QStringLiteral(", "))));
    spellNote->setVisible(!names.isEmpty());
}

void PreferencesWindow::showValues() {
    const Preferences &value = preferences_.value();
    // Each setter below that changes its control emits a signal at once. Without the flag, a new
    // chime setting would call apply() while the slider still held the old volume, and the old
    // volume would be written over the new one.
    showing_ = true;
    chime->setChecked(value.chime);
    volume->setValue(value.chimeVolume);
    volume->setEnabled(value.chime);
    notifications->setChecked(value.desktopNotifications);
    // The stored seconds must be among the items: otherwise findData() gives -1 and the box shows
    // no choice.
    reminder->setCurrentIndex(reminder->findData(value.reminderSeconds));
    sendKey->setCurrentIndex(sendKey->findData(value.enterSends));
    spellCheck->setChecked(value.spellCheck);
    spellRussian->setChecked(value.spellRussian);
    spellEnglish->setChecked(value.spellEnglish);
    // A disabled box keeps its tick, so the chosen dictionaries are still there when the spell
    // check is turned on again.
    spellRussian->setEnabled(value.spellCheck);
    spellEnglish->setEnabled(value.spellCheck);
    autostart->setChecked(value.autostart);
    showing_ = false;
}

void PreferencesWindow::apply() {
    if (showing_)
        return;
    // Starts from a copy of the present preferences, so a field without a control here keeps its
    // value.
    Preferences value = preferences_.value();
    value.chime = chime->isChecked();
    value.chimeVolume = volume->value();
    value.desktopNotifications = notifications->isChecked();
    value.reminderSeconds = reminder->currentData().toInt();
    value.enterSends = sendKey->currentData().toBool();
    value.spellCheck = spellCheck->isChecked();
    value.spellRussian = spellRussian->isChecked();
    value.spellEnglish = spellEnglish->isChecked();
    value.autostart = autostart->isChecked();
    spellRussian->setEnabled(value.spellCheck);
    spellEnglish->setEnabled(value.spellCheck);
    volume->setEnabled(value.chime);
    preferences_.set(value);
}

} // namespace velmora
