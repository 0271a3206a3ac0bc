#pragma once

#include "ui/controls/BWWindow.h"

class QLabel;
class QPushButton;

// "Manage Team": with cloud sync on, team members are added and removed in a
// project's team list, and only support removes someone from the whole
// account. The window says so and offers the project manager and a mail to
// support. Not modal; every call of the team command makes a new one, which
// goes away when closed. Main thread.
class EmployeeManagerCloud : public BWWindow {
    Q_OBJECT
public:
    explicit EmployeeManagerCloud(QWidget* parent = nullptr);
    // The window maker the application registers for the team command.
    static QWidget* MakeWindow();

    // "Edit Projects...": the project manager (or the no-file message).
    void EditProjects_Action();
    // "Contact Support": a new mail to support in the user's mail program.
    void ContactSupport_Action();

    static constexpr const char* kSupportBody = "I would like to remove a team member from my account.";

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
