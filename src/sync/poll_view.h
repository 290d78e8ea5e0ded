#pragma once

#include "model/records.h"

#include <QList>
#include <QPoint>
#include <QString>

namespace velmora {

// What the poll cycle shows in the main window beyond the models (whose views follow their
// signals). The main window implements it with its pages.
class PollView {
public:
    virtual ~PollView() = default;

    // The mouse cursor's screen position.
    virtual QPoint cursorPos() const = 0;
    // Shows the operator's presence (Label21): "В сети" in #3CBD6C, or "Отошёл" in #EB6F2D.
    virtual void setPresence(bool online) = 0;

    // The message box's text, each line followed by a line break.
    virtual QString draftText() const = 0;
    // Label11, Label13, Label15 and the typing strip Label33.
    virtual void setVisitorStatus(const TUserTyping &status) = 0;

    // The tray icon goes on the exit path.
    virtual void removeTrayIcon() = 0;
};

} // namespace velmora
