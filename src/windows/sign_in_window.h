#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

// The sign-in window: e-mail, password, "Запомнить" and the sign-in picture button.
class TForm8 : public QWidget {
    Q_OBJECT
public:
    explicit TForm8(QWidget *parent = nullptr);

    QWidget *Panel1;      // the dark band along the top edge
    QLabel *Image2;       // the product logo in Panel1
    QLineEdit *Edit1;     // e-mail
    QLineEdit *Edit2;     // password, shown as "*"
    QCheckBox *CheckBox1; // "Запомнить": remember the password
    QPushButton *Image1;  // the sign-in picture button

    // Focus to CheckBox1 whenever the window becomes active.
    void FormActivate();
    // Shows the window centred on the screen, in front and active.
    void showForSignIn();
    // As showForSignIn, with the e-mail box filled in.
    void showForSignIn(const QString &login);
    // Demo mode only: a line under the button with the demo account, so that signing in again after
    // a sign-out needs no guessing.
    void showDemoCredentials(const QString &login, const QString &password);

signals:
    // The sign-in button was clicked.
    void Image1Click();
    // The window was closed: the program ends.
    void FormClose();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void centreOnScreen();
};

} // namespace velmora
