#pragma once

#include <QObject>

namespace velmora {

// The operator's own choices, set in the preferences window and kept in the settings file's group
// "preferences" (beside the console's other stored values, which they never touch).
struct Preferences {
    bool chime = true;                // the notice plays its chime
    int chimeVolume = 100;            // the chime's volume, 0-100 %
    bool desktopNotifications = true; // new conversations and messages also notify the desktop
    int reminderSeconds = 60;         // a visitor waiting this long unanswered is recalled; 0: never
    bool enterSends = false;          // Enter sends and Shift+Enter breaks the line; else Ctrl+Enter sends
    bool spellCheck = true;           // the message box underlines misspelt words
    bool spellRussian = true;         // ... checked against the Russian dictionary
    bool spellEnglish = true;         // ... and the English one (operators mix both)
    bool autostart = true;            // the console starts with the operator's desktop session

    bool operator==(const Preferences &) const = default;
};

// The reminder times the preferences offer, in seconds (0: no reminders).
inline constexpr int kReminderChoices[] = {0, 30, 60, 120, 300};

// The preferences in effect; whoever follows one of them reads it here and listens to `changed`.
class PreferencesModel : public QObject {
    Q_OBJECT
public:
    explicit PreferencesModel(QObject *parent = nullptr) : QObject(parent) {}

    const Preferences &value() const { return value_; }
    // `value` takes effect; `changed` tells of it when it differs from the one in effect.
    void set(const Preferences &value) {
        if (value == value_)
            return;
        value_ = value;
        emit changed();
    }

signals:
    void changed();

private:
    Preferences value_;
};

} // namespace velmora
