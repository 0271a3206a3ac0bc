#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DravikBase;
class Preferences_o;
class QObject;
class QTimer;
class S3;

// The team change signal. Every team member has one small status object in
// the object store ("<employee ID>/status.txt", a random number and ",p" or
// ",t"). A copy that uploaded changes writes a new value into its own user's
// object at once and, at the next team-write tick, into the objects of the
// team mates who share what changed; every copy polls its own user's object
// and asks the sync controller for a sync when the value differs from the
// last one it read or wrote.
//
// Threads: the two timers, the presence hooks and the first read run on the
// main thread and never make a request: reads run on the one read thread,
// writes on write threads (the own object's writes coalesce to one in
// flight and one pending). The sync thread's SyncFinished writes the own
// object in place. One lock guards the shared fields; it is never held
// across a request or a call into another subsystem. Preferences, SyncNow
// and the spinner are only touched on the main thread (queued there from
// the workers); the watcher's own fields are authoritative meanwhile.
class CloudChangeWatcher {
public:
    // What the watcher needs of the sync controller. Any thread but SyncNow
    // (called on the main thread only).
    class Controller {
    public:
        virtual ~Controller() = default;
        virtual bool HasDB() const = 0;
        virtual int64_t CurrentUserID() const = 0;
        virtual bool isLoggedIn() const = 0;
        virtual bool PauseSyncing() const = 0;
        virtual bool SyncInProgress() const = 0;
        virtual QString GetGlobalProperty(const QString& name) = 0;
        virtual void SyncNow() = 0;
        // Throws when there is no signed-in member.
        virtual int64_t GetCurrentEmployeeGUID() const = 0;
        virtual QStringList GetEmployeesForGroupID(int64_t groupID) const = 0;
        virtual int64_t GetEmpByEmail(const QString& email) const = 0;
    };
    // The sync controller itself as the watcher's controller.
    static std::shared_ptr<Controller> ControllerFor(DravikBase* dravik);

    // What the watcher reads of the program around it; the defaults read the
    // application object when called. Main-thread hooks: IdleSeconds,
    // FrontMost, Sleeping, the preference writers, ShowSyncSpinner.
    struct Hooks {
        std::function<QDateTime()> Now;
        std::function<double()> IdleSeconds;
        std::function<bool()> FrontMost;
        std::function<bool()> Sleeping;
        std::function<bool()> PrefsExist;
        std::function<bool()> IsQuiting;
        std::function<bool()> BugReportOpen;
        std::function<bool()> AvoidCPU;
        std::function<bool()> FileLoaded;
        std::function<bool()> CloudSyncOn;
        std::function<QString()> LastReadAWSValuePref;
        std::function<void(const QString&)> SetLastReadAWSValuePref;
        std::function<bool()> SyncNeededOnStartup;
        std::function<void()> ClearSyncNeededOnStartup;
        std::function<void()> ShowSyncSpinner;
        std::function<int64_t(int64_t low, int64_t high)> Random;
    };
    static Hooks DefaultHooks();
    // The desktop's idle time in seconds, which DefaultHooks' IdleSeconds
    // reads: the idle layer (above this one) fills it when it is part of the
    // program; empty, the user counts as never idle. Set before the threads
    // start.
    static std::function<double()>& IdleSecondsSource();

    // The object-store account: key ID, region, endpoint, bucket and the CA
    // file of a private endpoint. The secret stays in the credential store
    // under S3::SecretReferenceFor(AccessKeyID).
    struct Account {
        QString AccessKeyID;
        QString Region;
        QString Endpoint;
        QString Bucket = QStringLiteral("bwsync");
        QString CAFile;
        long StallSecs = 30;
    };

    CloudChangeWatcher(std::shared_ptr<Controller> controller, Hooks hooks = DefaultHooks());
    ~CloudChangeWatcher();
    CloudChangeWatcher(const CloudChangeWatcher&) = delete;
    CloudChangeWatcher& operator=(const CloudChangeWatcher&) = delete;

    // Takes the account from the preferences (at start-up).
    void ReadSettings(const Preferences_o& prefs);
    void SetAccount(const Account& account);
    // Stops the timers, waits for every worker thread, lets go of the
    // controller; nothing runs afterwards. The owner calls it before it goes.
    void Shutdown();

    void SetTimerFrequency();
    void ReadFromAWS();
    bool IsReadyToSync();
    // The object key of a member (0: the signed-in user); throws without one.
    QString GetFileName(int64_t employeeID);
    void WriteToAWS(int64_t employeeID);
    bool WriteToAWS_ServerCall(int64_t employeeID);
    void DidUploadChangesToCloud();
    // Queues the team mates of employeeIDs for the next team-write tick;
    // ids that are not positive name no member and are left out.
    void SyncFinished(const std::vector<int64_t>& employeeIDs);
    void TimerAction();
    void WriteOtherEmployees();
    void AppActivated();
    void UserNoLongerIdle(int64_t secondsAway);
    void WakeUpFromSleep();
    void NotifyTeam(int64_t groupID);
    void NotifyTeam(const QStringList& emails);

    // ---- state, for the application and tests (each read under the lock) ----
    std::vector<int64_t> EmployeeIDsToWrite() const;
    // Team mates of changes that a failed cycle did not get up: the cycle
    // that uploads them tells them.
    std::vector<int64_t> EmployeeIDsOfUnsentChanges() const;
    std::vector<int64_t> TakeEmployeeIDsOfUnsentChanges();
    int64_t HowManyTimesFailedToContactAWS() const;
    QString LastReadAWSValue() const;
    QDateTime LastSuccessfulAWSReadTime() const;
    bool NeedToNotifyServerWeHaveChanges() const;
    int64_t ReadFrequencyInactive() const;
    int64_t ReadWhenBackAfterAwayForThisLong() const;
    bool TriedToCheckWhileIdle() const;
    int ReadPeriodMs() const;
    int TeamWritePeriodMs() const;
    QTimer* ReadTimer() const { return mTimer; }
    QTimer* TeamWriteTimer() const { return mTimerWriteOtherEmployees; }
    QTimer* FirstReadTimer() const { return mFirstRead; }
    std::shared_ptr<const S3> theS3() const;
    // True while a read or write thread runs.
    bool WorkersRunning() const;
    // Counters of what happened.
    int Uploads() const { return mUploadsTold.load(); }
    int Finished() const { return mFinishedTold.load(); }
    int WakeUps() const { return mWakeUps.load(); }
    int NoLongerIdleCalls() const { return mNoLongerIdle.load(); }
    int64_t LastSecondsAway() const { return mLastSecondsAway.load(); }
    int DroppedReads() const { return mDroppedReads.load(); }
    int TransfersOnMainThread() const { return mTransfersOnMain.load(); }
    int OwnUploads() const { return mOwnUploads.load(); }
    int MostOwnUploadsAtOnce() const { return mMostOwnAtOnce.load(); }

    // The worker threads.
    class WorkThreadRead : public QThread {
    public:
        explicit WorkThreadRead(CloudChangeWatcher* watcher) : mWatcher(watcher) {}

    protected:
        void run() override;

    private:
        CloudChangeWatcher* mWatcher;
    };
    class WorkThreadWrite : public QThread {
    public:
        WorkThreadWrite(CloudChangeWatcher* watcher, int64_t userID) : UserID(userID), mWatcher(watcher) {}
        const int64_t UserID;

    protected:
        void run() override;

    private:
        CloudChangeWatcher* mWatcher;
    };

private:
    bool onMainThread() const;
    // Runs on the main thread: at once there, queued from elsewhere.
    void onMain(std::function<void()> work);
    void syncTrigger();
    std::shared_ptr<Controller> controller() const;
    double property(const QString& name);
    void startWriteThread(int64_t employeeID);
    bool takePendingOwnWrite();
    QString uploadChecked(const S3& s3, const QString& key, const QString& content, bool own);
    QString downloadChecked(const S3& s3, const QString& key);

    Hooks mHooks;
    mutable QMutex mLock;
    std::shared_ptr<Controller> mController;
    std::shared_ptr<const S3> mS3;
    std::vector<int64_t> mEmployeeIDsToWrite;
    // Team mates of changes a cycle handed over without uploading them: they
    // are queued by the cycle that does.
    std::vector<int64_t> mEmployeeIDsOfUnsentChanges;
    int64_t mFailures = 0;
    QString mLastReadAWSValue;
    QDateTime mLastSuccessfulRead;
    bool mNeedToNotify = false;
    // DidUploadChangesToCloud came since the last SyncFinished: the cycle
    // now ending got changes up (the flag above may be owed from before).
    bool mUploadedThisCycle = false;
    int64_t mReadFrequencyInactive = 3600;
    int64_t mReadWhenBackAfter = 240;
    bool mTriedWhileIdle = false;
    int mReadPeriodMs = 15000;
    int mTeamWritePeriodMs = 10000;
    bool mOwnWriteInFlight = false;
    bool mOwnWritePending = false;
    bool mShutDown = false;
    bool mLoggedNoAccount = false;
    QObject* mContext = nullptr;
    QTimer* mTimer = nullptr;
    QTimer* mTimerWriteOtherEmployees = nullptr;
    QTimer* mFirstRead = nullptr;
    WorkThreadRead* theWorkThreadRead = nullptr;
    std::vector<QThread*> mWriteThreads;

    std::atomic<int> mUploadsTold{0};
    std::atomic<int> mFinishedTold{0};
    std::atomic<int> mWakeUps{0};
    std::atomic<int> mNoLongerIdle{0};
    std::atomic<int64_t> mLastSecondsAway{0};
    std::atomic<int> mDroppedReads{0};
    std::atomic<int> mTransfersOnMain{0};
    std::atomic<int> mOwnUploads{0};
    std::atomic<int> mOwnAtOnce{0};
    std::atomic<int> mMostOwnAtOnce{0};
};
