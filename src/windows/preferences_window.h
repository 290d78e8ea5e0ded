#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace velmora {

class PreferencesModel;

// "Настройки": the operator's own choices. A change takes effect, and is kept, at once.
class PreferencesWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesWindow(PreferencesModel &preferences, QWidget *parent = nullptr);

    QCheckBox *chime;         // the notice's chime
    QSlider *volume;          // its volume, 0-100
    QCheckBox *notifications; // desktop notifications
    QComboBox *reminder;      // reminder time; the item data is the seconds (0: never)
    QComboBox *sendKey;       // the item data is true where Enter sends
    QCheckBox *spellCheck;    // the message box's spell check
    QCheckBox *spellRussian;  // ... with the Russian dictionary
    QCheckBox *spellEnglish;  // ... with the English one
    QCheckBox *autostart;     // start with the desktop session
    QLabel *spellNote;        // which dictionary is missing, when one is

    // Says which dictionaries in use could not be found (`missing`, e.g. "ru_RU"); none: says nothing.
    void setMissingDictionaries(const QStringList &missing);
    // The demo never registers itself to start with the session: the choice is not offered.
    void hideAutostart();

    // Adds `section` under the choices (the ready answers' editor).
    void addSection(QWidget *section);

private:
    // The controls from the preferences in effect.
    void showValues();
    // The preferences from the controls.
    void apply();

    PreferencesModel &preferences_;
    QVBoxLayout *sections_;
    bool showing_ = false;
};

} // namespace velmora
