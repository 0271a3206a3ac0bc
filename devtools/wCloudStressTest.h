#pragma once

#include "devtools/StressThreads.h"
#include "ui/controls/BWWindow.h"

#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// "Cloud Sync Stress Test": starts the bulk change thread over all the open
// data (after a warning), the one for the project named "Test", or the thread
// that signs the cloud test account in and out; Stop asks all three to end.
// A 200 ms timer shows the task and progress of the thread that runs. Four
// buttons make single changes at once. One window at a time (Get); nothing in
// the program but the developer test bench and --open-window opens it.
//
// The threads are shared with DevThreadKeeper: closing the window leaves a
// running thread alive until its body returns.
class wCloudStressTest : public BWWindow {
    Q_OBJECT
public:
    explicit wCloudStressTest(QWidget* parent = nullptr);
    ~wCloudStressTest() override;

    // The one window: the existing one, else a new one (not shown). Main
    // thread.
    static wCloudStressTest* Get();
    // The test bench's "Stress Test" button: with a data file loaded shows
    // the window and brings it forward; without one beeps and opens nothing
    // (null).
    static wCloudStressTest* OpenFromTestBench();

    // The fields' texts as pause (seconds → milliseconds) and count.
    static int64_t PauseFromText(const QString& text);
    static int64_t CountFromText(const QString& text);

    // The handlers.
    void pbStart_Action();
    void pbStop_Action();
    void UpdateThreadStatusTimer_Action();
    void PushButton1_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    void PushButton5_Action();
    void PushButton2_Action();
    void btnLoginLogout_Action();

    std::shared_ptr<BulkChangeThread> ChangeThread;
    std::shared_ptr<BulkChangeThreadForOneProject> ChangeThreadOneProject;
    std::shared_ptr<LoginLogoutThread> ThreadLoginLogout;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* tfSeconds = nullptr;
    QPushButton* pbStart = nullptr;
    QPushButton* pbStop = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* tfChanges = nullptr;
    QLabel* tfCurrentTask = nullptr;
    QTimer* UpdateThreadStatusTimer = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QLabel* lblIterationcount = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* btnLoginLogout = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Writes the fields' pause and count into the thread and starts it; a
    // thread whose run is under way is left alone (a trace line).
    void startThread(StressThread& thread);
    static QPointer<wCloudStressTest>& current();
};
