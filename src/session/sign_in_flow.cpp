#include "session/sign_in_flow.h"

#include "kit/message_box.h"
#include "service/chat_api.h"
#include "service/json_access.h"
#include "service/session_cookie.h"
#include "session/credential_store.h"
#include "session/login_answer.h"
#include "session/sign_in_target.h"
#include "windows/sign_in_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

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

} // namespace

QCoro::Task<> SignInFlow::Image1Click() {
    QPointer<TForm8> form = &form_;
    if (!form->Image1->isEnabled())
        co_return; // a sign-in is already running
    const QString login = form->Edit1->text();
    const QString password = form->Edit2->text();
    const bool remember = form->CheckBox1->isChecked();
    if (login.size() < 2 || password.size() < 2)
        co_return;
    ButtonBusy busy(form->Image1);
    ++state_.SessionGeneration;

    try {
        state_.CsrfToken = QStringLiteral("0");
        const PostResult token = co_await api_.getCsrfToken();
        if (!token.ok()) {
            showPlainMessage(form, connectionLostText(QStringLiteral("3")));
            co_return;
        }
        state_.SessionId = ExtractSessionId(token.rawHeaders);
        state_.CsrfToken = GetJsonString(ParseAnswerObject(token.body), QStringLiteral("csrf_token"));

        const PostResult answer = co_await api_.login(login, password, state_.CsrfToken, false);
        if (!answer.ok()) {
            showPlainMessage(form, connectionLostText(QStringLiteral("4")));
            co_return;
        }
        const QJsonObject keys = LoginAnswerKeys(answer.body);
        if (keys.contains(QStringLiteral("message")))
            showPlainMessage(form, GetJsonString(keys, QStringLiteral("message")), QMessageBox::Critical);
        if (keys.contains(QStringLiteral("code")))
            co_return;
        if (answer.body.trimmed().isEmpty()) {
            showPlainMessage(form, QStringLiteral("Пользователь не найден!"));
            co_return;
        }
        const QString id = GetJsonString(keys, QStringLiteral("id")); // required
        target_.beginSession(OperatorKey(api_.client().config().apiHost, id));
        const QString avatar = GetJsonString(keys, QStringLiteral("jpgname"));
        target_.loadOperatorAvatar(avatar.isEmpty() ? api_.client().config().defaultAvatarUrl() : avatar,
                                   true);
        target_.setOperatorName(GetJsonString(keys, QStringLiteral("name")));
        // Departments too: every sign-in leaves the department menu with its two fixed items only.
        target_.clearSites(true);
        InsertAnswerSites(state_, target_, answer.body);
        target_.appendFixedMenuItems(true);

        if (!co_await store_.rememberSignIn(login, password, remember) && store_.takeKeychainNotice())
            showPlainMessage(
                form, QStringLiteral("Системное хранилище паролей недоступно: пароль не будет запомнен."),
                QMessageBox::Warning);
        if (form)
            form->hide();
        state_.ExitRequested = false;
        state_.SignedOut = false;
        target_.showSignedIn();
    } catch (const std::exception &error) {
        reportFlowError(form, error);
    }
}

} // namespace velmora
