#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

namespace velmora {

class SessionController;
class TForm8;

// The window side of the session: owns the sign-in window (Form8), starts the sign-in from its button
// with what was typed, shows and hides Form8 as the session flows report, and shows their boxes above
// the window each flow leaves in front (Form8, or the main window after a sign-in).
class SignInScreen : public QObject {
    Q_OBJECT
public:
    explicit SignInScreen(SessionController &session, QObject *parent = nullptr);
    ~SignInScreen() override;

    TForm8 &form8() { return *form8_; }
    // The window a successful sign-in brings up: a box said as it comes goes above it.
    void setMainWindow(QWidget *window) { mainWindow_ = window; }

    // The sign-in from Form8 (its button is wired to it). The button stays disabled until the flow
    // has ended; a click while it is disabled does nothing.
    QCoro::Task<> Image1Click();

signals:
    // Form8 was closed: the program ends with exit code 0.
    void quitRequested();

private:
    SessionController &session_;
    std::unique_ptr<TForm8> form8_;
    QPointer<QWidget> mainWindow_;

    // Shows a box about the flow that is ending, above the window the flow leaves in front.
    void say(const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon);
};

} // namespace velmora
