#pragma once

#include "ui/controls/BWWindow.h"

class PictureCanvas;
class QLabel;
class QPushButton;

// Tells the user that a newer version exists, with the vendor's message for
// it (shown as plain text), and offers "Download" (the download page; in a
// beta build the beta testers' group, leaving the window open), "Not Now"
// (the next automatic check a full interval from now) and "Stop Checking"
// (no more automatic checks). A new window at every construction; closing
// deletes it. Main thread.
class NewVersionAvailable : public BWWindow {
    Q_OBJECT
public:
    // The version is accepted and neither shown nor kept.
    NewVersionAvailable(const QString& message, const QString& version);

    QLabel* Label1 = nullptr;
    QPushButton* pbDownload = nullptr;
    QPushButton* pbLater = nullptr;
    QPushButton* pbStopChecking = nullptr;
    QLabel* ServerMessage = nullptr;
    PictureCanvas* Canvas1 = nullptr;

    void pbDownload_Action();
    void pbLater_Action();
    void pbStopChecking_Action();
    bool Canvas1_MouseDown();
    Q_INVOKABLE bool Close_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape presses nothing.
    void reject() override {}
};
