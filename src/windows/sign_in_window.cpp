/*
 * Lays out the sign-in window at set pixel positions and reports the user's actions as signals. It
 * does no signing in itself: a click on the button emits Image1Click and closing the window emits
 * FormClose, both of which SignInScreen handles. Both forms of showForSignIn() centre the window
 * and bring it to the front. When the window becomes active, event() moves the focus to CheckBox1,
 * where the Tab order begins.
 */
#include "windows/sign_in_window.h"

#include "kit/accessible.h"
#include "kit/pictures.h"
#include "service/product.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace velmora {

namespace {

// Sized in pixels because the controls are too: a size in points would follow the screen's font
// resolution and could outgrow a box 22 pixels high.
QFont pixelFont(const QString &family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// The palette alone is not enough: a plain child widget leaves its background unpainted until
// autoFillBackground is set.
void fillColour(QWidget *widget, const QColor &colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so the window has just those named
// here: a title and a close button, with no minimise or maximise.
TForm8::TForm8(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(productTitle());
    setFixedSize(1144, 641);
    setFont(pixelFont(QStringLiteral("Tahoma"), 11));
    fillColour(this, Qt::white);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // width() is already 1144 here because setFixedSize() ran first.
    Panel1->setGeometry(0, 0, width(), 41);
    fillColour(Panel1, QColor(0x4D, 0x64, 0x74));

    Image2 = new QLabel(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(499, 9, 123, 26);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setAttribute(Qt::WA_TranslucentBackground);
    showPicture(Image2, QStringLiteral("logo"), Image2->size());

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(481, 278, 169, 22);
    Edit1->setPlaceholderText(tr("Email"));
    Edit1->setAccessibleName(tr("Email"));
    Edit1->setFont(pixelFont(QStringLiteral("Tahoma"), 12));
    Edit1->setFrame(false);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(481, 306, 169, 22);
    Edit2->setPlaceholderText(tr("Пароль"));
    Edit2->setAccessibleName(tr("Пароль"));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    Edit2->setFont(pixelFont(QStringLiteral("Tahoma"), 12));

    CheckBox1 = new QCheckBox(tr("Запомнить"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(481, 334, 97, 17);
    CheckBox1->setChecked(true);
    CheckBox1->setFont(pixelFont(QStringLiteral("Arial"), 12));
    QPalette checkPalette = CheckBox1->palette();
    checkPalette.setColor(QPalette::WindowText, Qt::black);
    CheckBox1->setPalette(checkPalette);

    // A picture button, the last stop of Tab: Space or Enter signs in once it has the focus, Enter in
    // the boxes does not.
    Image1 = new QPushButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(517, 357, 113, 25);
    makeControl(Image1, ControlRole::Button, QCoreApplication::translate("Pictures", "ВОЙТИ"));
    Image1->setAutoDefault(false);
    Image1->setDefault(false);
    Image1->setCursor(Qt::PointingHandCursor);
    // The button's caption is part of its picture, in the interface's language.
    if (const QIcon button = pictureIcon(QStringLiteral("sign_in_button")); !button.isNull()) {
        // The frame and padding go only if the picture was found; without it the button keeps its
        // ordinary look.
        Image1->setFlat(true);
        Image1->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
        Image1->setIcon(button);
        Image1->setIconSize(Image1->size());
    }
    connect(Image1, &QPushButton::clicked, this, &TForm8::Image1Click);

    // Each call places its second widget right after its first, so the calls must follow the
    // chain: CheckBox1, Edit2, Edit1, Image1.
    setTabOrder(CheckBox1, Edit2);
    setTabOrder(Edit2, Edit1);
    setTabOrder(Edit1, Image1);
    centreOnScreen();
}

// Runs at each activation, so coming back from another window moves the focus here again.
void TForm8::FormActivate() {
    CheckBox1->setFocus(Qt::ActiveWindowFocusReason);
}

// show() does nothing for a window already visible, so raise() and activateWindow() are what bring
// it forward then.
void TForm8::showForSignIn() {
    centreOnScreen();
    show();
    raise();
    activateWindow();
}

// Replaces whatever stood in Edit1, also with an empty login, and leaves the password as it is.
void TForm8::showForSignIn(const QString &login) {
    Edit1->setText(login);
    showForSignIn();
}

void TForm8::showDemoCredentials(const QString &login, const QString &password) {
    // The label is made on the first call and found by its name later, so another call changes the
    // text instead of stacking a second label.
    auto *hint = findChild<QLabel *>(QStringLiteral("DemoHint"));
    if (!hint) {
        hint = new QLabel(this);
        hint->setObjectName(QStringLiteral("DemoHint"));
        hint->setGeometry(400, 392, 347, 18);
        hint->setAlignment(Qt::AlignCenter);
        hint->setTextFormat(Qt::PlainText);
        hint->setStyleSheet(QStringLiteral("color: #8B8B8B;"));
    }
    // Both values go in with one arg() call, so a "%2" inside the login is not taken for the
    // password's place.
    hint->setText(tr("Демо: %1 / %2").arg(login, password));
    // A child made after its window is already visible stays hidden until it is shown itself.
    hint->show();
}

bool TForm8::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

// Hiding the window does not come through here, so SignInScreen can hide it after a sign-in
// without asking the program to quit.
void TForm8::closeEvent(QCloseEvent *event) {
    event->accept();
    emit FormClose();
}

// On a 1920 by 1080 screen at 0, 0 the window goes to x = (1920 - 1144) / 2 = 388 and y = (1080 -
// 641) / 2 = 219. The screen's own origin is added so that this also works on a second monitor.
void TForm8::centreOnScreen() {
    if (const QScreen *screen = this->screen()) {
        const QRect desktop = screen->geometry();
        move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
    }
}

} // namespace velmora
