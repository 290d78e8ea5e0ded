#include "windows/sign_in_screen.h"

#include "kit/message_box.h"
#include "session/session_controller.h"
#include "windows/sign_in_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace velmora {

namespace {

// Keeps the sign-in button disabled for the life of one flow.
class ButtonBusy {
public:
    explicit ButtonBusy(QPushButton *button) : button_(button) { button_->setEnabled(false); }
    ~ButtonBusy() {
        if (button_)
            button_->setEnabled(true);
    }
    ButtonBusy(const ButtonBusy &) = delete;
    ButtonBusy &operator=(const ButtonBusy &) = delete;

private:
    QPointer<QPushButton> button_;
};

// A message box whose text is shown as plain text, whatever it holds.
QMessageBox *showPlainMessage(QWidget *parent, const QString &text,
                              QMessageBox::Icon icon = QMessageBox::NoIcon) {
    QMessageBox *box = showMessage(parent, text, icon);
    box->setTextFormat(Qt::PlainText); // a server's text never turns into markup
    return box;
}

} // namespace

SignInScreen::SignInScreen(SessionController &session, QObject *parent)
    : QObject(parent), session_(session), form8_(std::make_unique<TForm8>()) {
    TForm8 *form = form8_.get();
    connect(form, &TForm8::Image1Click, this, [this] { Image1Click(); });
    connect(form, &TForm8::FormClose, this, &SignInScreen::quitRequested);

    connect(&session, &SessionEvents::connectionLost, this,
            [this](const QString &place) { say(connectionLostText(place)); });
    connect(&session, &SessionEvents::serverMessage, this,
            [this](const QString &text) { say(text, QMessageBox::Critical); });
    connect(&session, &SessionEvents::operatorNotFound, this, [this] { say(tr("Пользователь не найден!")); });
    connect(&session, &SessionEvents::keychainUnavailable, this, [this] {
        say(tr("Системное хранилище паролей недоступно: пароль не будет запомнен."), QMessageBox::Warning);
    });
    connect(&session, &SessionEvents::flowFailed, this,
            [this](const QString &description) { say(description, QMessageBox::Critical); });

    connect(&session, &SessionEvents::signedIn, this, [form] { form->hide(); });
    connect(&session, &SessionEvents::signInWindowRequested, this,
            [form](const QString &login) { form->showForSignIn(login); });
    connect(&session, &SessionEvents::sessionEnded, this,
            [this](const QString &reason) { say(reason, QMessageBox::Warning); });
    connect(&session, &SessionEvents::signedOut, this, [form] {
        form->Edit2->clear(); // the password is typed anew; the e-mail stays
        form->showForSignIn();
    });
}

SignInScreen::~SignInScreen() = default;

void SignInScreen::say(const QString &text, QMessageBox::Icon icon) {
    QMessageBox *box = showPlainMessage(form8_.get(), text, icon);
    // A flow says why before it shows its window (the sign-in window, always on top, or the main
    // window): once the turn is over, the box goes over whichever of them is up.
    QTimer::singleShot(0, box, [this, box] {
        QWidget *front = form8_->isVisible() || !mainWindow_ ? form8_.get() : mainWindow_.data();
        if (box->parentWidget() != front)
            box->setParent(front, box->windowFlags());
        box->setWindowFlag(Qt::WindowStaysOnTopHint, front->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        box->show();
        box->raise();
        box->activateWindow();
    });
}

QCoro::Task<> SignInScreen::Image1Click() {
    QPushButton *button = form8_->Image1;
    if (!button->isEnabled())
        co_return; // a sign-in is already running
    const QString login = form8_->Edit1->text();
    const QString password = form8_->Edit2->text();
    const bool remember = form8_->CheckBox1->isChecked();
    if (!SignInFlow::enoughInput(login, password))
        co_return;
    ButtonBusy busy(button);
    co_await session_.signIn(login, password, remember);
}

} // namespace velmora
