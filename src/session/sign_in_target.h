#pragma once

#include <QString>

namespace velmora {

// What the sign-in flows change in the main window. The main window implements it; the flows know
// the window only through it.
class SignInTarget {
public:
    virtual ~SignInTarget() = default;

    // The operator's avatar into Image8: `name` is the avatar text of the answer (or the default
    // avatar URL); `proportional` makes Image8 scale its picture proportionally.
    virtual void loadOperatorAvatar(const QString &name, bool proportional) = 0;
    // Label20: the operator's name.
    virtual void setOperatorName(const QString &name) = 0;
    // Memo3: the raw text of the last login answer (automatic sign-in).
    virtual void setLastAnswerText(const QString &text) = 0;
    // Empties OpsSites and UsersSites (and Departments when `departmentsToo`), destroys every site box.
    virtual void clearSites(bool departmentsToo) = 0;
    // One site box and its items in OpsSites and UsersSites.
    virtual void InsertSiteToScrollBox(int id, const QString &domain) = 0;
    // Appends the fixed closing items: "-" and "Всех сайтах" to OpsSites, "-" and "Все сайты" to
    // UsersSites, and when `departmentsToo` first "-" and "Все отделы" to Departments.
    virtual void appendFixedMenuItems(bool departmentsToo) = 0;
    // Shows the main window and starts the poll cycle (ExitRequested false, PollTimerId lowered, a new
    // 1000 ms timer; the only one that runs).
    virtual void showSignedIn() = 0;
    // Hides the main window (the sign-in window is shown by the caller).
    virtual void hideMain() = 0;
    // A sign-in was accepted for `operatorKey` (OperatorKey). When it names another operator than the
    // last accepted one, the console starts empty: no conversation, draft, transcript or visitor of
    // the other operator stays. The same operator again keeps them.
    virtual void beginSession(const QString &operatorKey) = 0;
};

} // namespace velmora
