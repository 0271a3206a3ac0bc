#pragma once

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressRandom.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

class Category;
class Client;
class Project;
class Session;

// The run every stress thread shares: a start makes R when there is none,
// clears Abort, lowers its priority, zeroes StepCount and logs its start
// line; then MaxChanges passes (the bound read again before each), each
// ending the run at once when Abort is set, else counting one step, making
// it, pausing SleepMilliseconds and yielding; after the last pass "All done!"
// and the finish line. Stop only empties CurrentTask and sets Abort.
//
// The object lives in a shared_ptr: a started thread is kept by
// DevThreadKeeper until its body returns, whoever else lets go of it. Record,
// store and sign-in work runs on the main thread (the worker waits for it).
// An error that leaves the body goes to App::Event_UnhandledException on the
// main thread; the run then ends where it was.
class StressThread : public QThread,
                     public DevThreadKeeper::Stoppable,
                     public std::enable_shared_from_this<StressThread> {
public:
    StressThread();
    ~StressThread() override;

    std::atomic<bool> Abort{false};
    std::atomic<int64_t> MaxChanges{0};
    std::atomic<int64_t> SleepMilliseconds{0};
    std::atomic<int64_t> StepCount{0};
    // Whole texts only: written and read under a lock.
    QString CurrentTask() const;
    void SetCurrentTask(const QString& text);
    // Made by the first run that finds none; only the thread's own steps draw.
    std::unique_ptr<StressRandom> R;

    // Starts a run; false (with a trace line) when a run is under way or the
    // program quits. Main thread.
    bool Start();
    // Asks the run to end at the top of its next pass; returns at once.
    virtual void Stop();
    // Started and not ended, its pauses included.
    bool IsRunning() const;

    enum class Phase { Idle, Starting, Step, Pause, Ended };
    Phase CurrentPhase() const { return mPhase.load(); }

    // DevThreadKeeper::Stoppable
    void EndForQuit() override;
    QThread* Thread() override { return this; }

    // Appends the line to the sync log (not a warning). Any thread.
    static void SyncLog(const QString& line);
    // Sets CurrentTask to the line, then logs it.
    void Announce(const QString& line);
    // True when a data file is loaded and no load, close or erase is under
    // way; else logs "Stress step skipped: no data file". Main thread.
    static bool DataFileReadyForAStep();

protected:
    void run() final;
    virtual void Event_Run();
    // Before the start line (the one-project thread fixes its project).
    virtual void BeforeStartLine() {}
    virtual QString StartLine() const;
    virtual QString FinishLine() const;
    // One pass's work.
    virtual void Step() = 0;

private:
    mutable QMutex mTaskLock;
    QString mCurrentTask;
    std::atomic<Phase> mPhase{Phase::Idle};
};

// Random changes to the sessions, projects, categories and clients of the
// open data, five session changes for each of the others.
class BulkChangeThread : public StressThread {
public:
    // One change of a drawn kind (1-5 session, 6 project, 7 category, 8
    // client); errors are logged and the run goes on. Main thread.
    void DoChange();
    virtual void ChangeSession();
    virtual void ChangeProject();
    virtual void ChangeCategory();
    virtual void ChangeClient();
    // One category change of the given kind (1, 2 rename; 3 menu order; 4, 5
    // divider; 6, 7 new category; 8 delete): the run draws 1 to 5 only.
    void ChangeCategoryKind(const std::shared_ptr<Category>& category, int64_t kind);

    // The picks; none when the store offers no candidate (without a draw).
    std::shared_ptr<Session> GetRandomSession();
    std::shared_ptr<Project> GetRandomProject();
    std::shared_ptr<Category> GetRandomCategory();
    std::shared_ptr<Client> GetRandomClient();
    QString GetRandomWord();
    bool TrueorFalse();

    // "#RRGGBB" of a project icon colour.
    static QString ColorText(uint32_t rgb);

protected:
    // Notes the data file the run works on.
    void BeforeStartLine() override;
    void Step() override;
    // True while the data file the run started on is still the one open;
    // once another has been opened the run ends (a sync log line), so that
    // it never changes a file the user opened meanwhile. Main thread.
    bool StillOnItsDataFile();

private:
    QString mDataFile;  // main thread only
};

// Project changes of the one project named "Test", found or made at every
// start.
class BulkChangeThreadForOneProject : public BulkChangeThread {
public:
    std::shared_ptr<Project> SingleProject() const;
    void ChangeProject() override;
    // The project named "Test" as written (white space around it ignored,
    // never another letter case), made and added when missing. Main thread.
    static std::shared_ptr<Project> FindOrMakeTestProject();

protected:
    void BeforeStartLine() override;
    QString StartLine() const override;
    QString FinishLine() const override;
    void Step() override;

private:
    mutable QMutex mProjectLock;
    std::shared_ptr<Project> mSingleProject;
};

// Signs the developer's cloud test account in and out again and again.
class LoginLogoutThread : public StressThread {
public:
    // One step: the test account's sign-in, then the sign-out with both
    // flags, on the main thread. Without a test account set, a level-3
    // warning and nothing else.
    void DoChange();
    bool TrueorFalse();

    // The developer settings file (application-support folder) with
    // TestAccountUserName and TestAccountPassword.
    static QString DeveloperSettingsPath();
    static void SetTestAccount(const QString& userName, const QString& password);

protected:
    void Step() override { DoChange(); }
};
