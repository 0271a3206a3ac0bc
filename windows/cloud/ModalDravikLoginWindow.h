#pragma once

#include "ui/controls/BWWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Welcome! Please sign in to Bellwick": collects and checks the cloud
// account's e-mail address and password; the sign-in reads the results after
// it closes. Main thread.
class ModalDravikLoginWindow : public BWWindow {
    Q_OBJECT
public:
    // The first prompt.
    explicit ModalDravikLoginWindow(QWidget* parent = nullptr);
    // With true, the repeated prompt that shows its error line at once.
    ModalDravikLoginWindow(bool secondaryLoginAttempt, QWidget* parent = nullptr);

    bool Cancelled = true;
    QString UserName;
    QString Password;
    bool RememberMe = false;
    bool SecondaryLoginAttempt = false;

    void btnOK_Action();
    void btnCancel_Action();
    void btnLostPassword_Action();
    void btnCreateAccount_Action();

    QLabel* lblUser = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* cbRememberMe = nullptr;
    QLabel* lblLoginErrorMsg = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnLostPassword = nullptr;
    QPushButton* btnCreateAccount = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void Event_Open() override;

private:
    void build();
};
