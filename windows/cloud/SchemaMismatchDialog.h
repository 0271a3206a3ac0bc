#pragma once

#include "ui/controls/BWWindow.h"

#include <functional>

class QLabel;
class QPushButton;

// "Update Needed": the sync server's data is newer than this program
// understands. Every button quits the program (after opening the support mail
// or the download page where asked). Main thread.
class SchemaMismatchDialog : public BWWindow {
    Q_OBJECT
public:
    explicit SchemaMismatchDialog(QWidget* parent = nullptr);

    void btnQuit_Action();
    void btnContactSupport_Action();
    void btnDownload_Action();

    // The normal quit; tests install their own. Empty: the application quits.
    static std::function<void()>& QuitHook();
    // The download page the Update button opens.
    static QString& DownloadPage();

    QPushButton* btnQuit = nullptr;
    QPushButton* btnContactSupport = nullptr;
    QPushButton* btnDownload = nullptr;
    QLabel* lblMessage = nullptr;

private:
    void quitAndClose();
};
