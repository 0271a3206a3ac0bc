/*
 * Asks for an e-mail address and password, checks their form and leaves the result in public
 * fields for the caller. Both constructors go through build, which creates the controls;
 * Event_Open then fills in the last user name and shows the error line on a repeated prompt.
 * btnOK_Action stores the input and accepts, btnCancel_Action clears it and rejects. No sign-in
 * happens here, so a wrong password only shows up when the caller opens the window again as a
 * second attempt.
 */
#include "windows/cloud/ModalDravikLoginWindow.h"

#include "core/App.h"
#include "core/utils/UtilsMail.h"
#include "core/utils/UtilsText.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

ModalDravikLoginWindow::ModalDravikLoginWindow(QWidget* parent) : BWWindow(parent) {
    build();
}

ModalDravikLoginWindow::ModalDravikLoginWindow(bool secondaryLoginAttempt, QWidget* parent) : BWWindow(parent) {
    // Only stored here; Event_Open reads it to decide about the error line.
    SecondaryLoginAttempt = secondaryLoginAttempt;
    build();
}

// Must run exactly once per window, from a constructor: it creates the controls and connects the
// buttons, and Event_Open uses those controls without a null test.
void ModalDravikLoginWindow::build() {
    setWindowTitle(QStringLiteral("Welcome! Please sign in to Bellwick"));
    setModal(true);
    setFixedSize(504, 204);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto label = [this](const QString& text, int x, int y, int w, int h) {
        auto* l = new QLabel(text, this);
        // Names, messages and captions alike are shown as written, never as markup.
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(x, y, w, h);
        return l;
    };
    lblUser = label(QStringLiteral("Email"), 52, 21, 66, 20);
    lblUser->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtUserName = new QLineEdit(this);
    txtUserName->setGeometry(130, 20, 318, 22);
    txtUserName->setPlaceholderText(QStringLiteral("name@example.com"));
    lblPassword = label(QStringLiteral("Password"), 52, 55, 66, 20);
    lblPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtPassword = new QLineEdit(this);
    txtPassword->setGeometry(130, 54, 318, 22);
    txtPassword->setEchoMode(QLineEdit::Password);
    cbRememberMe = new QCheckBox(QStringLiteral("Remember Me?"), this);
    cbRememberMe->setGeometry(130, 80, 172, 20);
    // Only the box starts checked. The RememberMe field stays false until btnOK_Action copies the
    // box into it.
    cbRememberMe->setChecked(true);
    lblLoginErrorMsg = label(QStringLiteral("Did you get your details right? We couldn't sign you in."), 52, 111, 396, 51);
    lblLoginErrorMsg->setWordWrap(true);
    lblLoginErrorMsg->setStyleSheet(QStringLiteral("color: #FF0000;"));
    // Hidden on a first prompt. All places are absolute, so showing the line later moves no other
    // control.
    lblLoginErrorMsg->setVisible(false);

    auto button = [this](const QString& text, int x, int w) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(x, 172, w, 22);
        // Keeps Enter on "Sign In", the default button, even while another button has the focus.
        b->setAutoDefault(false);
        return b;
    };
    btnCancel = button(QStringLiteral("Cancel"), 38, 80);
    btnLostPassword = button(QStringLiteral("Lost Password"), 171, 109);
    btnCreateAccount = button(QStringLiteral("Create Account"), 292, 109);
    btnOK = button(QStringLiteral("Sign In"), 413, 71);
    btnOK->setDefault(true);
    setTabOrder(txtUserName, txtPassword);
    txtUserName->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &ModalDravikLoginWindow::btnOK_Action);
    connect(btnCancel, &QPushButton::clicked, this, &ModalDravikLoginWindow::btnCancel_Action);
    connect(btnLostPassword, &QPushButton::clicked, this, &ModalDravikLoginWindow::btnLostPassword_Action);
    connect(btnCreateAccount, &QPushButton::clicked, this, &ModalDravikLoginWindow::btnCreateAccount_Action);
}

// Runs on the controls that build has made. The user name is the one SyncKeeper last recorded, and
// it can still be edited.
void ModalDravikLoginWindow::Event_Open() {
    txtUserName->setText(SyncKeeper::LastLoggedInUserName);
    txtUserName->setFocus();
    if (SecondaryLoginAttempt) {
        lblLoginErrorMsg->setVisible(true);
        // Draws at once instead of waiting for the event loop, so that the error line does not
        // have to wait behind the safe mode message below.
        repaint();
    }
    App* app = App::instance();
    // The message only informs: the fields and buttons stay usable after it.
    if (app && app->SafeMode)
        UserDialogs::instance().Message(QStringLiteral("Safe mode is on. Restart Bellwick first and then try signing in."));
}

// Checks the address first, then the password. The first failure beeps, puts the focus on the
// field concerned and leaves the window open with the result fields untouched.
void ModalDravikLoginWindow::btnOK_Action() {
    const QString email = txtUserName->text().trimmed().toLower();
    txtUserName->setText(email);
    if (email.isEmpty() || !Utils::CheckValidEmailAddress(email)) {
        UserDialogs::instance().Beep();
        txtUserName->setFocus();
        return;
    }
    const QString typed = txtPassword->text();
    // A password made only of blanks counts as empty.
    if (typed.trimmed().isEmpty()) {
        UserDialogs::instance().Beep();
        txtPassword->setFocus();
        return;
    }
    // Counted in characters as the user sees them: an emoji is one, not the
    // two UTF-16 units it takes.
    if (Utils::CharacterCount(typed) < 6) {
        UserDialogs::instance().Beep();
        txtPassword->setFocus();
        UserDialogs::instance().Message(QStringLiteral("Your password must be at least 6 characters long."));
        return;
    }
    // The one place in this class that clears Cancelled. It starts as true, so a window closed
    // from its title bar without a sign-in also reads as cancelled.
    Cancelled = false;
    UserName = email;
    Password = typed.trimmed();
    RememberMe = cbRememberMe->isChecked();
    accept();
}

// Declining also switches the cloud sync preference off. The user name and password are cleared so
// that the caller finds no input from an earlier attempt.
void ModalDravikLoginWindow::btnCancel_Action() {
    if (App* app = App::instance(); app && app->Prefs)
        app->Prefs->WinPrefSyncCloud = false;
    Cancelled = true;
    UserName.clear();
    Password.clear();
    reject();
}

// The page address comes from the app's Dravik object; without one, nothing opens. The prompt
// stays open meanwhile, so the user can come back and sign in.
void ModalDravikLoginWindow::btnLostPassword_Action() {
    App* app = App::instance();
    if (app && app->Dravik)
        DesktopShell::instance().openUrlOrTell(QUrl(app->Dravik->GetHost(DravikBase::CloudAPIType::ForgotPasswordPage)));
}

void ModalDravikLoginWindow::btnCreateAccount_Action() {
    // Shown before the browser opens, so that the change of program does not come as a surprise.
    UserDialogs::instance().Message(QStringLiteral("We'll open your browser so you can create an account."));
    App* app = App::instance();
    if (app && app->Dravik)
        DesktopShell::instance().openUrlOrTell(QUrl(app->Dravik->GetHost(DravikBase::CloudAPIType::SignUpPage)));
}
