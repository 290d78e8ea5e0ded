#include "windows/preferences_window.h"

#include "kit/fonts.h"
#include "kit/pictures.h"
#include "model/preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace velmora {

namespace {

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
    for (const int seconds : kReminderChoices)
        reminder->addItem(reminderText(seconds), seconds);
    sendKey = new QComboBox(this);
    sendKey->setObjectName(QStringLiteral("sendKey"));
    sendKey->addItem(tr("Ctrl+Enter"), false);
    sendKey->addItem(tr("Enter (Shift+Enter - новая строка)"), true);

    auto *form = new QFormLayout;
    form->addRow(chime);
    form->addRow(tr("Громкость"), volume);
    form->addRow(notifications);
    form->addRow(tr("Напомнить об ожидающем посетителе"), reminder);
    form->addRow(tr("Отправка сообщения"), sendKey);
    auto *close = new QPushButton(tr("Закрыть"), this);
    close->setObjectName(QStringLiteral("close"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    showValues();
    connect(chime, &QCheckBox::toggled, this, &PreferencesWindow::apply);
    connect(volume, &QSlider::valueChanged, this, &PreferencesWindow::apply);
    connect(notifications, &QCheckBox::toggled, this, &PreferencesWindow::apply);
    connect(reminder, &QComboBox::currentIndexChanged, this, &PreferencesWindow::apply);
    connect(sendKey, &QComboBox::currentIndexChanged, this, &PreferencesWindow::apply);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(&preferences_, &PreferencesModel::changed, this, &PreferencesWindow::showValues);
}

void PreferencesWindow::showValues() {
    const Preferences &value = preferences_.value();
    showing_ = true;
    chime->setChecked(value.chime);
    volume->setValue(value.chimeVolume);
    volume->setEnabled(value.chime);
    notifications->setChecked(value.desktopNotifications);
    reminder->setCurrentIndex(reminder->findData(value.reminderSeconds));
    sendKey->setCurrentIndex(sendKey->findData(value.enterSends));
    showing_ = false;
}

void PreferencesWindow::apply() {
    if (showing_)
        return;
    Preferences value = preferences_.value();
    value.chime = chime->isChecked();
    value.chimeVolume = volume->value();
    value.desktopNotifications = notifications->isChecked();
    value.reminderSeconds = reminder->currentData().toInt();
    value.enterSends = sendKey->currentData().toBool();
    volume->setEnabled(value.chime);
    preferences_.set(value);
}

} // namespace velmora
