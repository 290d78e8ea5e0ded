#pragma once

#include <QObject>
#include <QString>

namespace velmora {

// The count on the console's entry in the desktop's launcher or dock, told with the launcher-entry
// signal on the session bus (docks and panels that listen show it; nothing happens where none does).
class LauncherEntry : public QObject {
    Q_OBJECT
public:
    // `desktopId`: the desktop entry's file name without ".desktop".
    explicit LauncherEntry(const QString &desktopId, QObject *parent = nullptr);

    // "application://ID.desktop": whose count it is.
    QString appUri() const { return appUri_; }
    // The object path the signal comes from.
    QString objectPath() const;
    // The entry shows `count` (none at zero); the desktop is told only of a change.
    void setCount(int count);
    int count() const { return count_; }

private:
    QString appUri_;
    int count_ = 0;
};

} // namespace velmora
