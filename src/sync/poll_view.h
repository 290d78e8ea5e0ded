#pragma once

#include "model/records.h"

#include <QList>
#include <QPoint>
#include <QString>

namespace velmora {

// What the poll cycle shows in the main window. The main window implements it with its pages and
// lists; the cycle keeps the model and tells the view what changed.
class PollView {
public:
    virtual ~PollView() = default;

    // The mouse cursor's screen position.
    virtual QPoint cursorPos() const = 0;
    // Shows the operator's presence (Label21): "В сети" in #3CBD6C, or "Отошёл" in #EB6F2D.
    virtual void setPresence(bool online) = 0;

    // The operators grid: every cell goes, then one InsertOpToScrollBox per operator of the answer,
    // which appends it to Operators and shows its cell when the filters allow.
    virtual void clearOperators() = 0;
    virtual void InsertOpToScrollBox(const TOperator &op) = 0;

    // The visitors list: adds or refreshes one visitor (and its Visitors entry).
    virtual void InsertUserToScrollBox(const TUserSB &visitor) = 0;
    // The listed visitor `id` is offered again just as at the last tick: only what follows the
    // clock (the status icon) is refreshed. False when `id` is not listed; the visitor's record is
    // then offered to InsertUserToScrollBox.
    virtual bool refreshVisitorIcon(qint32 id) {
        (void)id;
        return false;
    }
    // Ids of the visitor rows now shown, and removal of one row.
    virtual QList<qint32> visitorRowIds() const = 0;
    virtual void removeVisitorRow(qint32 id) = 0;

    // The message box's text, each line followed by a line break.
    virtual QString draftText() const = 0;
    // Label11, Label13, Label15 and the typing strip Label33.
    virtual void setVisitorStatus(const TUserTyping &status) = 0;

    // The tray icon goes on the exit path.
    virtual void removeTrayIcon() = 0;
};

} // namespace velmora
