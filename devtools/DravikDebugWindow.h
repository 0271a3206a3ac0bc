#pragma once

#include "devtools/SyncAutoTests.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/BWWindow.h"

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <memory>

class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

// "Dravik Test": a developer window that works on the signed-in user's local
// sync database directly (bulk inserts, emptying, counting and checksumming
// the project table, vacuum), runs three automatic tests on their own
// threads and logs every sync cycle. Nothing in the program opens it. Lines
// from any thread go through AddMessage; a 500 ms timer moves them into the
// list on the main thread. The log and the running flag are shared with the
// test threads, which outlive a closed window.
class DravikDebugWindow : public BWWindow {
    Q_OBJECT
    std::shared_ptr<SyncTestShared> mShared = std::make_shared<SyncTestShared>();

public:
    explicit DravikDebugWindow(QWidget* parent = nullptr);
    ~DravikDebugWindow() override;

    // Queues "<yyyy-MM-dd hh:mm:ss> - <text>". Any thread.
    void AddMessage(const QString& text);
    // Asks for a sync unless one runs (then the refusal is logged); always "".
    QString Synchronize();
    // The UI update tick (main thread).
    void UIUpdateTimer_Action();

    // The sync controller's notices (main thread).
    void SyncBegin();
    void SyncEnd(const QString& result);
    void UpdatesAvailable(const ChangeSet& changes);
    void ConstraintError(const QString&, const QString&) {}

    // The buttons.
    void btnInsert_Action();
    void btnDeleteAll_Action();
    void btnCount_Action();
    void btnCalcCRC_Action();
    void btnlogin_Action() {}
    void btnVacuumAnalyze_Action();
    void btnmixedInsertUpdate_Action();
    void btnStartAutoTest1_Action();
    void btnStartAutoTest2_Action();
    void btnStartAutoTest3_Action();
    // The data-integrity test's random inserts, deletes and updates on the
    // signed-in user's project table, from the main thread; "Done!" when
    // asked.
    void DoRandomProjectUpdates(bool done);

    std::atomic<bool>& TestIsRunning = mShared->TestIsRunning;
    std::shared_ptr<SyncAutoTestThread> AutoTest1Thread;
    std::shared_ptr<SyncAutoTestThread> AutoTest2Thread;
    std::shared_ptr<SyncAutoTestThread> AutoTest3Thread;

    QGroupBox* GroupBox1 = nullptr;
    QPushButton* btnInsert = nullptr;
    QPushButton* btnDeleteAll = nullptr;
    QPushButton* btnCount = nullptr;
    QPushButton* btnCalcCRC = nullptr;
    QPushButton* btnlogin = nullptr;
    QPushButton* btnVacuumAnalyze = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPushButton* btnStartAutoTest1 = nullptr;
    QProgressBar* ProgressWheel1 = nullptr;
    QPushButton* btnStartAutoTest2 = nullptr;
    QPushButton* btnStartAutoTest3 = nullptr;
    QPushButton* btnmixedInsertUpdate = nullptr;
    QListWidget* lbMessages = nullptr;
    QTimer* UIUpdateTimer = nullptr;

    // The fixed test accounts the captions name.
    static constexpr const char* kTestUser1 = "t1@bw.test";
    static constexpr const char* kTestUser2 = "t2@bw.test";

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Observer;
    DravikBase* dravik() const;
    // Shows the message box (main thread, no lock held).
    void tell(const QString& text);

    std::shared_ptr<Observer> mObserver;
};
