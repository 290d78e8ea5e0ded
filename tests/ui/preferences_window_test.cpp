// The preferences window, opened from the tray menu of the console as the program wires it: its
// controls show and change the preferences in effect, and the notice's chime follows them.
#include "service/spell_checker.h"
#include "support/console_rig.h"
#include "windows/preferences_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace velmora;

class PreferencesWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ConsoleRig> rig;

    PreferencesWindow *open() {
        QMenu *menu = rig->form4().PopupMenu1;
        const QList<QAction *> actions = menu->actions();
        // Above the quit, which stays last.
        QStringList texts;
        for (const QAction *action : actions)
            texts << action->text();
        [&] { QCOMPARE(texts, QStringList({"Показать", "Скрыть", "Настройки", "", "Выход"})); }();
        actions[2]->trigger();
        return rig->form4().findChild<PreferencesWindow *>();
    }

private slots:
    void init() { rig = std::make_unique<test::ConsoleRig>(); }
    void cleanup() { rig.reset(); }

    void controlsFollowAndChangeThePreferences() {
        PreferencesModel &model = rig->state().Preferences;
        model.set(Preferences{true, 40, false, 120, false});
        PreferencesWindow *window = open();
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Настройки"));
        QVERIFY(window->chime->isChecked());
        QCOMPARE(window->volume->value(), 40);
        QVERIFY(!window->notifications->isChecked());
        QCOMPARE(window->reminder->currentData().toInt(), 120);
        QCOMPARE(window->sendKey->currentData().toBool(), false);

        // Every offered reminder time is one the store keeps.
        QStringList reminders;
        for (int i = 0; i < window->reminder->count(); ++i)
            reminders << window->reminder->itemText(i);
        QCOMPARE(reminders, QStringList({"Не напоминать", "Через 30 секунд", "Через 1 минуту",
                                         "Через 2 минуты", "Через 5 минут"}));

        QSignalSpy changed(&model, &PreferencesModel::changed);
        window->notifications->setChecked(true);
        window->reminder->setCurrentIndex(window->reminder->findData(0));
        window->sendKey->setCurrentIndex(window->sendKey->findData(true));
        window->volume->setValue(75);
        window->chime->setChecked(false);
        QCOMPARE(model.value(), (Preferences{false, 75, true, 0, true}));
        QCOMPARE(changed.size(), 5);
        QVERIFY(!window->volume->isEnabled());

        // A change made elsewhere shows in the open window.
        model.set(Preferences());
        QVERIFY(window->chime->isChecked());
        QCOMPARE(window->reminder->currentData().toInt(), 60);
        QCOMPARE(model.value(), Preferences());

        // Opened again: the same window in front.
        window->close();
        QCOMPARE(open(), window);
        QTRY_VERIFY(window->isVisible());
    }

    // Without a tray the preferences are reached from the main window: Ctrl+, and its context menu.
    void reachableWithoutATray() {
        TForm4 &window = rig->form4();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
        PreferencesWindow *preferences = window.findChild<PreferencesWindow *>();
        QVERIFY(preferences);
        QTRY_VERIFY(preferences->isVisible());
        QCOMPARE(window.contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(window.actions().contains(window.PopupMenu1->actions()[2]));

        // Its choice to start with the session.
        QVERIFY(preferences->autostart->isChecked());
        preferences->autostart->setChecked(false);
        QVERIFY(!rig->state().Preferences.value().autostart);
    }

    // The spell check's choices reach the console's checker; a dictionary that is not there is said
    // once, under them.
    void spellCheckChoices() {
        PreferencesWindow *window = open();
        QTRY_VERIFY(window->isVisible());
        SpellChecker &spell = rig->console->spell;
        QCOMPARE(spell.languages(), (QStringList{QStringLiteral("ru_RU"), QStringLiteral("en_US")}));
        window->spellEnglish->setChecked(false);
        QCOMPARE(spell.languages(), QStringList{QStringLiteral("ru_RU")});
        window->spellCheck->setChecked(false);
        QVERIFY(spell.languages().isEmpty());
        QVERIFY(!window->spellRussian->isEnabled());
        const Preferences chosen = rig->state().Preferences.value();
        QVERIFY(!chosen.spellCheck && chosen.spellRussian && !chosen.spellEnglish);
        window->spellCheck->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(spell.ready(), 30000);
        QVERIFY(window->spellNote->isHidden()); // both dictionaries are installed here
        window->setMissingDictionaries({QStringLiteral("ru_RU"), QStringLiteral("en_US")});
        QCOMPARE(window->spellNote->text(),
                 QStringLiteral("Словарь не найден: русский, английский. Без него слова не подчёркиваются."));
        QVERIFY(!window->spellNote->isHidden());
    }

    // With the chime switched off the notice still shows, silently; switched on again it chimes.
    void chimeFollowsThePreference() {
        TForm6 &notice = rig->console->form6;
        QSignalSpy chimes(&notice, &TForm6::chimeStarted);
        Preferences quiet;
        quiet.chime = false;
        rig->state().Preferences.set(quiet);
        notice.FormShow(QStringLiteral("Есть новые сообщения"), QStringLiteral("Гость"), QString());
        QVERIFY(notice.isVisible());
        QCoreApplication::processEvents(); // the chime is asked for when the turn is over
        QCOMPARE(chimes.size(), 0);
        notice.hide();
        rig->state().Preferences.set(Preferences());
        notice.FormShow(QStringLiteral("Есть новые сообщения"), QStringLiteral("Гость"), QString());
        QTRY_COMPARE(chimes.size(), 1);
    }
};

QTEST_MAIN(PreferencesWindowTest)
#include "preferences_window_test.moc"
