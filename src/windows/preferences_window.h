#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSlider;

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

private:
    // The controls from the preferences in effect.
    void showValues();
    // The preferences from the controls.
    void apply();

    PreferencesModel &preferences_;
    bool showing_ = false;
};

} // namespace velmora
