#pragma once

#include "ui/controls/BWWindow.h"

class QLabel;
class QPushButton;

// The window that stands in for the main window while no data file is
// loaded: "Please sign in or locate your data file..." with New..., Open...
// (the default), Show Backups, Sign In... and Quit. One instance serves the
// run (App::NoFileWindow); it is application-modal without a nested event
// loop, so a second request while it shows only brings it forward. It has no
// close button and Escape does nothing. Main thread.
class Open_Quit_win : public BWWindow {
    Q_OBJECT
public:
    explicit Open_Quit_win(QWidget* parent = nullptr);

    // Shows the window, modal to the whole program, or brings it forward.
    void ShowModal();
    // How many times it was asked to show.
    int TimesShown = 0;

    void pbNew_Action();
    void pbOpen_Action();
    void pbLogin_Action();
    void pbQuit_Action();
    void pbBackups_Action();
    // White background in light mode, the desktop's own in dark.
    Q_INVOKABLE void AppearanceChange();
    // Closes the window (after a sign-in elsewhere).
    void CloseMe() { hide(); }

    QLabel* Label1 = nullptr;
    QPushButton* pbQuit = nullptr;
    QPushButton* pbBackups = nullptr;
    QPushButton* pbNew = nullptr;
    QPushButton* pbOpen = nullptr;
    QPushButton* pbLogin = nullptr;

protected:
    void Event_Open() override;
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;
};
