/*
 * Learns from a small object in an S3 store that another copy of the user or a team mate has
 * uploaded changes, and writes such objects to tell others of this copy's uploads. A timer tick
 * checks whether the user is present and starts the read thread; a value that differs from the one
 * kept makes the controller sync. The controller reports an upload through DidUploadChangesToCloud
 * and the end of its cycle through SyncFinished, which writes the user's own object and queues the
 * mates' ids for the team timer. State shared with the worker threads is guarded by mLock, and
 * changes to timers and preferences go back to the main thread through onMain.
 */
#include "sync/cloud/CloudChangeWatcher.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/Random_o.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/S3.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// TimerAction compares with "greater than", so a user idle for exactly 10 seconds still counts as
// present.
constexpr int kIdleLimitSeconds = 10;

// The sync controller as the watcher sees it. The controller outlives the
// watcher's use of it: it shuts the watcher down before it goes.
class DravikController : public CloudChangeWatcher::Controller {
public:
    explicit DravikController(DravikBase* dravik) : d(dravik) {}
    bool HasDB() const override { return d->HasDB(); }
    int64_t CurrentUserID() const override { return d->CurrentUserID; }
    bool isLoggedIn() const override { return d->isLoggedIn(); }
    bool PauseSyncing() const override { return d->PauseSyncing.load(); }
    bool SyncInProgress() const override { return d->SyncInProgress.load(); }
    QString GetGlobalProperty(const QString& name) override { return d->GetGlobalProperty(name); }
    void SyncNow() override { d->SyncNow(); }
    int64_t GetCurrentEmployeeGUID() const override { return d->GetCurrentEmployeeGUID(); }
    QStringList GetEmployeesForGroupID(int64_t groupID) const override { return d->GetEmployeesForGroupID(groupID); }
    int64_t GetEmpByEmail(const QString& email) const override { return d->GetEmpByEmail(email); }

private:
    DravikBase* d;
};

App* app() {
    return App::instance();
}

// Seconds from the last successful read to now. A last read that lies ahead
// of now (the clock was set back since) is long ago: waiting for the clock to
// reach it again would keep the copy from reading for as long as it was set
// back.
int64_t secondsSince(const QDateTime& last, const QDateTime& now) {
    const int64_t elapsed = last.secsTo(now);
    // The largest value passes the elapsed > limit tests in TimerAction and ReadFromAWS for every
    // smaller limit. A last read five seconds ahead of now gives -5 and so counts as overdue.
    return elapsed < 0 ? std::numeric_limits<int64_t>::max() : elapsed;
}

}  // namespace

std::shared_ptr<CloudChangeWatcher::Controller> CloudChangeWatcher::ControllerFor(DravikBase* dravik) {
    return std::make_shared<DravikController>(dravik);
}

// One source is shared by all watchers and starts empty; DefaultHooks then reports 0 idle seconds,
// which leaves the frontmost test alone to decide whether the user is present. The hook looks here
// at each call, so a source set after the hooks were made still takes effect.
std::function<double()>& CloudChangeWatcher::IdleSecondsSource() {
    static std::function<double()> source;
    return source;
}

// The hooks that need App look it up each time they are called and answer false or an empty text
// without it, so they can be made before the application object exists. With no App, PrefsExist
// answers false and IsReadyToSync stops there.
CloudChangeWatcher::Hooks CloudChangeWatcher::DefaultHooks() {
    Hooks h;
    h.Now = [] { return QDateTime::currentDateTimeUtc(); };
    h.IdleSeconds = [] {
        const auto& source = IdleSecondsSource();
        return source ? source() : 0.0;
    };
    // The cast keeps the window state from being asked where only a QCoreApplication runs. Such a
    // program counts as not frontmost, so its timer reads at the slower inactive rate.
    h.FrontMost = [] {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
               QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    h.Sleeping = [] {
        App* a = app();
        return a && a->Dravik && a->Dravik->ComputerSleeping.load();
    };
    h.PrefsExist = [] { return app() && app()->Prefs; };
    h.IsQuiting = [] { return app() && app()->IsQuiting(); };
    h.BugReportOpen = [] { return app() && app()->BuginProgress.load(); };
    h.AvoidCPU = [] { return app() && app()->AvoidCPU(); };
    h.FileLoaded = [] { return File::FileLoaded.load(); };
    h.CloudSyncOn = [] { return app() && app()->Prefs && app()->Prefs->WinPrefSyncCloud.load(); };
    h.LastReadAWSValuePref = [] { return app() && app()->Prefs ? app()->Prefs->LastReadAWSValue : QString(); };
    h.SetLastReadAWSValuePref = [](const QString& value) {
        if (app() && app()->Prefs)
            app()->Prefs->LastReadAWSValue = value;
    };
    h.SyncNeededOnStartup = [] { return app() && app()->Prefs && app()->Prefs->SyncNeededOnStartup.load(); };
    h.ClearSyncNeededOnStartup = [] {
        if (app() && app()->Prefs)
            app()->Prefs->SyncNeededOnStartup = false;
    };
    h.ShowSyncSpinner = [] {
        if (app())
            app()->ShowSyncSpinner();
    };
    h.Random = [](int64_t low, int64_t high) -> int64_t {
        if (app() && app()->GetRandom)
            return app()->GetRandom->Get(low, high);
        // Both ends can come out: bounded leaves out its argument, hence the + 1. For 0 and
        // 100000000 it draws below 100000001.
        return low + int64_t(QRandomGenerator::global()->bounded(quint64(high - low + 1)));
    };
    return h;
}

// The timers are made only on the main thread of a Qt application, whose event loop drives them. A
// watcher made elsewhere has none: its reads and writes come from direct calls, and onMain runs
// its work in the calling thread.
CloudChangeWatcher::CloudChangeWatcher(std::shared_ptr<Controller> controller, Hooks hooks)
    : mHooks(std::move(hooks)), mController(std::move(controller)) {
    theWorkThreadRead = new WorkThreadRead(this);
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // Parent of the three timers and receiver of the work that onMain queues. Deleting it in
        // the destructor deletes the timers and drops calls still in the queue, so that no queued
        // lambda runs on a watcher that is gone.
        mContext = new QObject();
        mTimer = new QTimer(mContext);
        mTimer->setInterval(mReadPeriodMs);
        QObject::connect(mTimer, &QTimer::timeout, mContext, [this] { TimerAction(); });
        mTimer->start();
        mTimerWriteOtherEmployees = new QTimer(mContext);
        mTimerWriteOtherEmployees->setInterval(mTeamWritePeriodMs);
        QObject::connect(mTimerWriteOtherEmployees, &QTimer::timeout, mContext, [this] { WriteOtherEmployees(); });
        mTimerWriteOtherEmployees->start();
        // The first read, a moment after start-up.
        mFirstRead = new QTimer(mContext);
        mFirstRead->setSingleShot(true);
        QObject::connect(mFirstRead, &QTimer::timeout, mContext, [this] { ReadFromAWS(); });
        mFirstRead->start(1000);
    }
    // Elapsed time counts from construction until a read succeeds, so the limits in TimerAction
    // and ReadFromAWS are measured from a real moment and not from a null date.
    mLastSuccessfulRead = mHooks.Now();
}

CloudChangeWatcher::~CloudChangeWatcher() {
    // The threads use this object, so they have to end before its members are deleted.
    Shutdown();
    delete theWorkThreadRead;
    delete mContext;
}

// The flag is set first, so that no new thread starts while the running ones are waited for. The
// writers are moved out of the list and joined without mLock, because they take that lock to
// finish; waiting with it held would block both sides. A second call, as from the destructor,
// finds no writers and idle timers and does no harm.
void CloudChangeWatcher::Shutdown() {
    std::vector<QThread*> writers;
    {
        QMutexLocker lock(&mLock);
        mShutDown = true;
        writers.swap(mWriteThreads);
    }
    if (mTimer)
        mTimer->stop();
    if (mTimerWriteOtherEmployees)
        mTimerWriteOtherEmployees->stop();
    if (mFirstRead)
        mFirstRead->stop();
    // Each transfer ends within its time-outs.
    theWorkThreadRead->wait();
    for (QThread* t : writers) {
        t->wait();
        delete t;
    }
    QMutexLocker lock(&mLock);
    mController.reset();
}

void CloudChangeWatcher::ReadSettings(const Preferences_o& prefs) {
    Account a;
    a.AccessKeyID = prefs.ObjectStoreAccessKeyID.trimmed();
    a.Region = prefs.ObjectStoreRegion.trimmed();
    a.Endpoint = prefs.ObjectStoreEndpoint.trimmed();
    // A blank bucket setting leaves the bucket that a new Account starts with; the other fields
    // are taken over even when empty, and IsReadyToSync then decides whether the account can be
    // used.
    if (!prefs.ObjectStoreBucket.trimmed().isEmpty())
        a.Bucket = prefs.ObjectStoreBucket.trimmed();
    a.CAFile = prefs.ObjectStoreCAFile.trimmed();
    SetAccount(a);
}

// The new S3 is built in full before the pointer is swapped under the lock. A transfer under way
// holds its own reference from theS3 and ends with the old account; the next one takes the new.
// Clearing mLoggedNoAccount lets an incomplete account be reported once more.
void CloudChangeWatcher::SetAccount(const Account& account) {
    auto s3 = std::make_shared<S3>(account.AccessKeyID, S3::SecretReferenceFor(account.AccessKeyID), account.Region,
                                   account.Endpoint, account.Bucket);
    s3->CAFile = account.CAFile;
    s3->StallSecs = account.StallSecs;
    QMutexLocker lock(&mLock);
    mS3 = std::move(s3);
    mLoggedNoAccount = false;
}

// Without a Qt application no thread counts as the main one, so ReadFromAWS and WriteToAWS then
// transfer in the calling thread.
bool CloudChangeWatcher::onMainThread() const {
    const QCoreApplication* a = QCoreApplication::instance();
    return a && QThread::currentThread() == a->thread();
}

// Work asked for on the main thread is done before this returns; from a worker it is queued and
// runs later. Callers therefore can't count on its effect and capture the values they need by
// copy. They release mLock first, as work that runs at once would otherwise run under it.
void CloudChangeWatcher::onMain(std::function<void()> work) {
    if (!mContext || onMainThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(mContext, std::move(work), Qt::QueuedConnection);
}

// The shared copy stays usable after mLock is released, even if Shutdown lets go of the controller
// meanwhile. From the start of Shutdown the answer is null, and callers have to test for it.
std::shared_ptr<CloudChangeWatcher::Controller> CloudChangeWatcher::controller() const {
    QMutexLocker lock(&mLock);
    return mShutDown ? nullptr : mController;
}

namespace {

// A setting's whole seconds, cut toward zero; a value past what 64 bits hold
// is the nearest that fits, so a huge setting stays huge rather than wrap.
int64_t wholeSeconds(double seconds) {
    // The double 2^63 is one more than int64_t holds, and converting it would be undefined, so the
    // tests below include equality. Ordinary values just lose their fraction: 2.9 gives 2 and -2.9
    // gives -2.
    constexpr double kTop = 9223372036854775807.0;  // rounds up to 2^63
    if (seconds >= kTop)
        return std::numeric_limits<int64_t>::max();
    if (seconds <= -kTop)
        return std::numeric_limits<int64_t>::min();
    return int64_t(std::trunc(seconds));
}

// A timer's period for that many seconds, at most the longest a timer holds.
int timerMs(int64_t seconds) {
    // The test comes before the multiplication so that it can't overflow. The largest int divided
    // by 1000 is 2147483: that many seconds give 2147483000 ms, and 2147484 seconds give
    // 2147483647 ms.
    constexpr int64_t kLongest = std::numeric_limits<int>::max();
    return seconds > kLongest / 1000 ? int(kLongest) : int(seconds * 1000);
}

}  // namespace

double CloudChangeWatcher::property(const QString& name) {
    const auto c = controller();
    if (!c)
        return 0;
    bool ok = false;
    const double v = c->GetGlobalProperty(name).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// ---------------------------------------------------------------- readiness

bool CloudChangeWatcher::IsReadyToSync() {
    // Reads and queued team writes pass through here. A refusal loses nothing, since the timers
    // ask again at their next tick and queued ids stay queued. WriteToAWS doesn't ask: it looks
    // only for a loaded file and cloud sync being on, so SyncFinished can have the own object
    // written whatever SyncInProgress says at that moment.
    try {
        if (!mHooks.PrefsExist() || mHooks.IsQuiting() || mHooks.BugReportOpen())
            return false;
        const auto c = controller();
        if (!c || !c->HasDB() || c->CurrentUserID() == 0)
            return false;
        if (!c->isLoggedIn() || c->PauseSyncing())
            return false;
        if (c->SyncInProgress())
            return false;
        // No account ships with the program: without one nothing is asked.
        QMutexLocker lock(&mLock);
        if (!mS3 || mS3->AccessKey.isEmpty() || mS3->Domain.isEmpty()) {
            // The flag limits the warning to one for each account set, as this runs at every tick.
            // The lock is released before logging, so other threads need not wait for the log.
            if (!mLoggedNoAccount) {
                mLoggedNoAccount = true;
                lock.unlock();
                Debug::Warning(QStringLiteral("CloudChangeWatcher: no object-store account is set; the team "
                                              "change signal is off"),
                               2);
            }
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.IsReadyToSync"), 3, &e);
        return false;
    }
}

// ---------------------------------------------------------------- timers

void CloudChangeWatcher::SetTimerFrequency() {
    // SyncFinished calls this after every cycle, so changed global properties take effect without
    // a restart. The periods are kept under mLock for readers on any thread, while the timers
    // themselves are changed only through onMain.
    try {
        const auto c = controller();
        if (!c || !c->HasDB())
            return;
        int64_t f = wholeSeconds(property(QStringLiteral("k_AWS_Read_Frequency_Secs")));
        // A missing property reads as 0 and so gets the default too: "2" or nothing gives 15
        // seconds, "3" gives 3.
        if (f < 3)
            f = 15;
        bool changed = false;
        {
            QMutexLocker lock(&mLock);
            if (mReadPeriodMs != timerMs(f)) {
                mReadPeriodMs = timerMs(f);
                changed = true;
            }
        }
        // Setting the interval of a running timer starts its count again. Doing so after every
        // sync would put the next tick off each time, so an unchanged period is left alone.
        if (changed) {
            const int ms = timerMs(f);
            onMain([this, ms] {
                if (mTimer)
                    mTimer->setInterval(ms);
            });
            Debug::Msg(QStringLiteral("AWS read timer updated to ") + QString::number(f) + QStringLiteral(" seconds."));
        }
        const int64_t a = wholeSeconds(property(QStringLiteral("k_AWS_Read_When_Back_After_Away_Secs")));
        if (a < 5)
            return;
        {
            QMutexLocker lock(&mLock);
            mReadWhenBackAfter = a;
        }
        Debug::Msg(QStringLiteral("AWS idle duration before checking  updated to ") + QString::number(a) +
                   QStringLiteral(" seconds."));
        int64_t w = wholeSeconds(property(QStringLiteral("k_AWS_Write_Frequency_Team_Secs")));
        if (w < 3)
            w = 30;
        changed = false;
        {
            QMutexLocker lock(&mLock);
            if (mTeamWritePeriodMs != timerMs(w)) {
                mTeamWritePeriodMs = timerMs(w);
                changed = true;
            }
        }
        if (changed) {
            const int ms = timerMs(w);
            onMain([this, ms] {
                if (mTimerWriteOtherEmployees)
                    mTimerWriteOtherEmployees->setInterval(ms);
            });
            Debug::Msg(QStringLiteral("AWS team write timer updated to ") + QString::number(w) +
                       QStringLiteral(" seconds."));
        }
        // A value below 5, a missing one included, is raised to 5. No timer has to change:
        // TimerAction compares the time since the last read with this limit at its ordinary ticks.
        int64_t inactive = wholeSeconds(property(QStringLiteral("k_AWS_Read_Frequency_Inactive_Secs")));
        if (inactive < 5)
            inactive = 5;
        QMutexLocker lock(&mLock);
        mReadFrequencyInactive = inactive;
    } catch (const std::exception& e) {
        // Only the read period goes back to a fixed value, 15 seconds; the other settings keep
        // what they held when the exception came.
        Debug::Warning(QStringLiteral("CloudChangeWatcher.SetTimerFrequency"), 3, &e);
        {
            QMutexLocker lock(&mLock);
            mReadPeriodMs = 15000;
        }
        onMain([this] {
            if (mTimer)
                mTimer->setInterval(15000);
        });
    }
}

// With the user present every tick reads. With the user idle or the application in the background,
// a tick reads only when the last success is longer ago than mReadFrequencyInactive: with a limit
// of 60, a read 45 seconds ago makes the tick pass and one 61 seconds ago starts a new read.
void CloudChangeWatcher::TimerAction() {
    try {
        if (!IsReadyToSync())
            return;
        if (mHooks.AvoidCPU()) {
            Debug::Msg(QStringLiteral("AvoidCPU is on. Not checking AWS"));
            return;
        }
        if (mHooks.Sleeping()) {
            Debug::Msg(QStringLiteral("Didn't read from AWS because we're asleep"));
            return;
        }
        const double idle = mHooks.IdleSeconds();
        const bool inactive = idle > kIdleLimitSeconds || !mHooks.FrontMost();
        if (!inactive) {
            {
                QMutexLocker lock(&mLock);
                mTriedWhileIdle = false;
            }
            ReadFromAWS();
            return;
        }
        const QDateTime now = mHooks.Now();
        int64_t elapsed = 0;
        int64_t limit = 0;
        {
            QMutexLocker lock(&mLock);
            elapsed = secondsSince(mLastSuccessfulRead, now);
            limit = mReadFrequencyInactive;
        }
        if (elapsed > limit) {
            Debug::Msg(QStringLiteral("User idle and been this long since last read  ") + QString::number(elapsed) +
                       QStringLiteral(". Starting AWS Read."));
            ReadFromAWS();
        } else {
            Debug::Msg(QStringLiteral("User IDLE for greater than ") + QString::number(kIdleLimitSeconds) +
                       QStringLiteral(" seconds or application is not frontmost.  Not checking AWS."));
            QMutexLocker lock(&mLock);
            // The skipped read is remembered here for AppActivated and UserNoLongerIdle, which
            // make up for it when the user returns. The next ReadFromAWS that gets as far as
            // reading clears the mark.
            mTriedWhileIdle = true;
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.TimerAction"), 3, &e);
    }
}

// ---------------------------------------------------------------- reading

QString CloudChangeWatcher::GetFileName(int64_t employeeID) {
    // An id of 0 stands for the current user; id 42 gives "42/status.txt". When no current user
    // can be found this throws, since "0/status.txt" would be nobody's object.
    int64_t id = employeeID;
    if (id == 0) {
        // Not controller(): a write begun before Shutdown (the last records
        // written at a quit) still names the user's object while Shutdown
        // waits for it; the controller is let go only after that wait.
        std::shared_ptr<Controller> c;
        {
            QMutexLocker lock(&mLock);
            c = mController;
        }
        try {
            id = c ? c->GetCurrentEmployeeGUID() : 0;
        } catch (const std::exception&) {
            id = 0;
        }
        if (id == 0) {
            Debug::Warning(QStringLiteral("CloudChangeWatcher.GetFileName no current user"), 3);
            throw RuntimeException(QStringLiteral("No current cloud user available"));
        }
    }
    return QString::number(id) + QStringLiteral("/status.txt");
}

// ReadFromAWS and WriteToAWS move main-thread calls to a worker before any transfer. The count
// here and in uploadChecked shows when a transfer reached the main thread all the same, where it
// would hold up the window.
QString CloudChangeWatcher::downloadChecked(const S3& s3, const QString& key) {
    if (onMainThread())
        ++mTransfersOnMain;
    return s3.StringDownload(key);
}

QString CloudChangeWatcher::uploadChecked(const S3& s3, const QString& key, const QString& content, bool own) {
    if (onMainThread())
        ++mTransfersOnMain;
    if (!own)
        return s3.StringUpload(key, content);
    ++mOwnUploads;
    const int now = ++mOwnAtOnce;
    int most = mMostOwnAtOnce.load();
    // Raises the recorded peak without a lock. A failed exchange loads the current peak into most,
    // and the loop ends as soon as that is no smaller than now: with a peak of 1 and two uploads
    // at once, the peak becomes 2.
    while (now > most && !mMostOwnAtOnce.compare_exchange_weak(most, now)) {
    }
    const QString status = s3.StringUpload(key, content);
    --mOwnAtOnce;
    return status;
}

// Runs twice for one read. The call on the main thread makes the checks and starts
// theWorkThreadRead, whose run calls this method again; that second call repeats the checks, as
// things may have changed, and goes on to the download. The result is a sync when the value is
// new, or when the store could not be reached for too long.
void CloudChangeWatcher::ReadFromAWS() {
    try {
        if (!IsReadyToSync())
            return;
        // The first read takes the value kept from the last run.
        bool empty = false;
        {
            QMutexLocker lock(&mLock);
            empty = mLastReadAWSValue.isEmpty();
        }
        if (empty) {
            try {
                const QString kept = mHooks.LastReadAWSValuePref();
                Debug::Msg(QStringLiteral("AWS from pref:  ") + kept);
                {
                    QMutexLocker lock(&mLock);
                    // Tested again under the lock, because a write of the own object may have set
                    // a newer value while the preference was being read.
                    if (mLastReadAWSValue.isEmpty())
                        mLastReadAWSValue = kept;
                }
                if (kept.isEmpty())
                    Debug::Msg(QStringLiteral("LastReadAWSValue was null"));
            } catch (const std::exception&) {
                Debug::Msg(QStringLiteral("Couldn't find pref.LastReadAWSValue"));
            }
        }
        // A sync still owed from start-up needs no download to justify it. The preference is
        // cleared so that later reads go on to the store, and mNeedToNotify makes SyncFinished
        // write the own object afterwards.
        if (mHooks.SyncNeededOnStartup()) {
            onMain([this] { mHooks.ClearSyncNeededOnStartup(); });
            {
                QMutexLocker lock(&mLock);
                mNeedToNotify = true;
            }
            Debug::Msg(QStringLiteral("Pref read says a sync is needed"));
            syncTrigger();
            return;
        }
        {
            QMutexLocker lock(&mLock);
            mTriedWhileIdle = false;
        }
        if (onMainThread()) {
            // One read at a time; a read asked for meanwhile is dropped.
            bool started = false;
            {
                QMutexLocker lock(&mLock);
                // The test and the start happen under the same lock with which Shutdown sets
                // mShutDown, so no read can start after Shutdown has gone on to wait for this
                // thread.
                if (!mShutDown && !theWorkThreadRead->isRunning()) {
                    theWorkThreadRead->start(QThread::LowestPriority);
                    started = true;
                }
            }
            if (!started)
                ++mDroppedReads;
            return;
        }
        std::shared_ptr<const S3> s3 = theS3();
        const QString key = GetFileName(0);
        const QString content = s3 ? downloadChecked(*s3, key) : QString();
        const QDateTime now = mHooks.Now();
        int64_t failures = 0;
        int64_t elapsed = 0;
        {
            QMutexLocker lock(&mLock);
            // An empty text counts as a failed read, whether the download gave nothing or no
            // account is set. Failures are counted in a row: one success puts the count back to 0.
            if (!content.isEmpty()) {
                mFailures = 0;
                mLastSuccessfulRead = now;
            } else {
                ++mFailures;
            }
            failures = mFailures;
            elapsed = secondsSince(mLastSuccessfulRead, now);
        }
        // Lets syncing go on while the store is out of reach. With k_Sync_Frequency_Secs at 60 the
        // limit is 300 seconds: from the fourth failure in a row, more than 300 seconds after the
        // last success, a sync starts without a signal. Moving mLastSuccessfulRead to now makes
        // the next such sync wait for the limit again.
        const int64_t limit = wholeSeconds(5 * property(QStringLiteral("k_Sync_Frequency_Secs")));
        if (failures > 3 && elapsed > limit) {
            Debug::SyncLog(QStringLiteral("CloudChangeWatcher.ReadFromAWS Couldn't contact AWS for ") +
                               QString::number(elapsed) + QStringLiteral(" seconds . Overriding And doing sync."),
                           3);
            {
                QMutexLocker lock(&mLock);
                mLastSuccessfulRead = now;
            }
            syncTrigger();
            return;
        }
        if (content.isEmpty()) {
            Debug::Msg(QStringLiteral("Download from AWS got NULL"));
            return;
        }
        {
            QMutexLocker lock(&mLock);
            if (mLastReadAWSValue.isEmpty()) {
                lock.unlock();
                Debug::Msg(QStringLiteral("LastReadAWSValue is nil"));
                lock.relock();
            }
            // Compared after the lock is taken again, so a value stored while the log was written
            // is seen. An equal value means that nobody has signalled since; a new one is kept
            // before the sync starts, so that reading it again doesn't start another.
            if (content == mLastReadAWSValue)
                return;
            mLastReadAWSValue = content;
        }
        syncTrigger();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.ReadFromAWS"), 3, &e);
    }
}

// Value and controller are fetched in the calling thread and carried to the main thread, where the
// value is saved in the preferences before the sync begins.
void CloudChangeWatcher::syncTrigger() {
    const QString value = LastReadAWSValue();
    const auto c = controller();
    onMain([this, value, c] {
        mHooks.SetLastReadAWSValuePref(value);
        if (c)
            c->SyncNow();
        // WriteToAWS_ServerCall ends a value with ",p" in the user's own object and with ",t" in a
        // mate's. A value such as "73512,p" therefore comes from another copy of the same user and
        // shows the spinner; "73512,t" syncs without it.
        if (value.endsWith(QLatin1String(",p")))
            mHooks.ShowSyncSpinner();
        // The next tick comes a full period later.
        if (mTimer && mTimer->isActive())
            mTimer->start();
    });
}

// ---------------------------------------------------------------- writing

void CloudChangeWatcher::WriteToAWS(int64_t employeeID) {
    // A call on the main thread only starts a thread, and that thread calls this method again to
    // do the upload. Id 0 means the user's own object. Writes for mates are not merged: each call
    // on the main thread gets its own thread.
    try {
        if (!mHooks.FileLoaded() || !mHooks.CloudSyncOn())
            return;
        if (!onMainThread()) {
            // Only the own object tells the user's other copies: a team
            // mate's object stored after the own write was refused must
            // leave that write owed to the next cycle.
            if (WriteToAWS_ServerCall(employeeID) && employeeID == 0) {
                QMutexLocker lock(&mLock);
                mNeedToNotify = false;
            }
            return;
        }
        if (employeeID == 0) {
            // Only the newest value of the own object matters: one write in
            // flight, at most one waiting behind it.
            QMutexLocker lock(&mLock);
            // Of three quick calls the first starts a thread, the second marks a write as waiting
            // and the third finds the mark already set, so two uploads follow. The waiting one
            // draws its value when it starts.
            if (mOwnWriteInFlight) {
                mOwnWritePending = true;
                return;
            }
            mOwnWriteInFlight = true;
        }
        startWriteThread(employeeID);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.WriteToAWS"), 3, &e);
    }
}

void CloudChangeWatcher::startWriteThread(int64_t employeeID) {
    QMutexLocker lock(&mLock);
    if (mShutDown) {
        // No thread will run to clear the mark that WriteToAWS has just set, so it is taken back
        // here.
        if (employeeID == 0)
            mOwnWriteInFlight = false;
        return;
    }
    // Threads that have ended are let go here.
    for (auto it = mWriteThreads.begin(); it != mWriteThreads.end();) {
        // The list owns its threads, which are deleted here or in Shutdown. Each start clears away
        // the finished ones, so the list doesn't grow with every write.
        if ((*it)->isFinished()) {
            (*it)->wait();
            delete *it;
            it = mWriteThreads.erase(it);
        } else {
            ++it;
        }
    }
    auto* thread = new WorkThreadWrite(this, employeeID);
    mWriteThreads.push_back(thread);
    thread->start(QThread::LowestPriority);
}

// Decides in one locked step whether the write thread goes round again or gives up
// mOwnWriteInFlight. Were the lock released between the two, WriteToAWS could mark a write as
// waiting just after the thread had looked, and nothing would carry it out. While the answer is
// true the in-flight mark stays set.
bool CloudChangeWatcher::takePendingOwnWrite() {
    QMutexLocker lock(&mLock);
    // Even while shutting down: Shutdown waits for this thread, and the
    // waiting write tells of the last records written at a quit.
    if (mOwnWritePending) {
        mOwnWritePending = false;
        return true;
    }
    mOwnWritePending = false;
    mOwnWriteInFlight = false;
    return false;
}

bool CloudChangeWatcher::WriteToAWS_ServerCall(int64_t employeeID) {
    try {
        const int64_t n = mHooks.Random(0, 100000000);
        // The number carries no meaning. Readers compare the whole text with the one they kept, so
        // it only has to differ from the last.
        const QString content = QString::number(n) + (employeeID == 0 ? QStringLiteral(",p") : QStringLiteral(",t"));
        const QString key = GetFileName(employeeID);
        if (employeeID == 0) {
            // Kept before the upload ends: this copy's next read finds its
            // own value and does not sync.
            {
                QMutexLocker lock(&mLock);
                mLastReadAWSValue = content;
            }
            onMain([this, content] { mHooks.SetLastReadAWSValuePref(content); });
        }
        const std::shared_ptr<const S3> s3 = theS3();
        const QString status = s3 ? uploadChecked(*s3, key, content, employeeID == 0) : QStringLiteral("0");
        // Without an account the status is "0" and counts as a failure like any other. For the own
        // object a failure leaves mNeedToNotify set, so the next SyncFinished tries again.
        if (status == QLatin1String("200"))
            return true;
        Debug::SyncLog(QStringLiteral("CloudChangeWatcher.WriteToAWS_ServerCall failed ") + status, 3);
        return false;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.WriteToAWS_ServerCall"), 3, &e);
        return false;
    }
}

// Sets two marks that last for different times: mUploadedThisCycle is used up by the next
// SyncFinished, while mNeedToNotify stays until the own object has been written. The call has to
// come before SyncFinished of the same cycle, or the mates of that cycle are kept back as unsent.
void CloudChangeWatcher::DidUploadChangesToCloud() {
    ++mUploadsTold;
    QMutexLocker lock(&mLock);
    mNeedToNotify = true;
    mUploadedThisCycle = true;
}

// Sorts the cycle's mates by whether their changes went up. If a first cycle fails with 7 and 9,
// they are kept as unsent; if the next one uploads and brings 9 and 12, the team timer's queue
// gets 7, 9 and 12, each once.
void CloudChangeWatcher::SyncFinished(const std::vector<int64_t>& employeeIDs) {
    ++mFinishedTold;
    try {
        SetTimerFrequency();
        // A member's cloud user id is positive: 0 would write the user's own
        // object once more (as if another copy of the user had changes) and
        // a negative id names an object nobody reads.
        const auto addTo = [](std::vector<int64_t>& list, const std::vector<int64_t>& ids) {
            for (int64_t id : ids)
                if (id > 0 && std::find(list.begin(), list.end(), id) == list.end())
                    list.push_back(id);
        };
        // The controller hands its list over at the end of every cycle, and
        // empties it. A cycle that failed, or left its upload to the next
        // cycle, got none of those changes up: their mates are told by the
        // cycle that does, neither before (they would sync and find nothing)
        // nor never.
        bool uploaded = false;
        {
            QMutexLocker lock(&mLock);
            // Read and cleared in one step, so that an upload counts for one cycle only.
            uploaded = std::exchange(mUploadedThisCycle, false);
            if (!uploaded)
                addTo(mEmployeeIDsOfUnsentChanges, employeeIDs);
        }
        // This can still be set from an earlier cycle whose own write failed. The own object is
        // then written again even though nothing was uploaded now, and the test after it keeps the
        // mates out.
        if (!NeedToNotifyServerWeHaveChanges())
            return;
        WriteToAWS(0);
        if (!uploaded)
            return;
        QMutexLocker lock(&mLock);
        addTo(mEmployeeIDsToWrite, mEmployeeIDsOfUnsentChanges);
        mEmployeeIDsOfUnsentChanges.clear();
        addTo(mEmployeeIDsToWrite, employeeIDs);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.SyncFinished"), 3, &e);
    }
}

void CloudChangeWatcher::WriteOtherEmployees() {
    try {
        if (!IsReadyToSync())
            return;
        const auto c = controller();
        if (!c)
            return;
        const int64_t me = c->GetCurrentEmployeeGUID();
        // The loop works on a copy because WriteToAWS takes mLock itself, and because the queue
        // may grow meanwhile. The user's own id gets no write here, as SyncFinished writes the own
        // object through id 0, but it leaves the queue with the rest.
        const std::vector<int64_t> queued = EmployeeIDsToWrite();
        for (int64_t id : queued)
            if (id != me)
                WriteToAWS(id);
        // Members queued while these were started wait for the next tick.
        QMutexLocker lock(&mLock);
        for (int64_t id : queued)
            mEmployeeIDsToWrite.erase(std::remove(mEmployeeIDsToWrite.begin(), mEmployeeIDsToWrite.end(), id),
                                      mEmployeeIDsToWrite.end());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.WriteOtherEmployees"), 3, &e);
    }
}

// ---------------------------------------------------------------- presence

void CloudChangeWatcher::AppActivated() {
    // Without a skipped tick the timer has kept reading by itself, so nothing needs catching up.
    // Unlike UserNoLongerIdle this asks for no minimum time away.
    if (TriedToCheckWhileIdle())
        ReadFromAWS();
}

void CloudChangeWatcher::UserNoLongerIdle(int64_t secondsAway) {
    ++mNoLongerIdle;
    mLastSecondsAway = secondsAway;
    try {
        bool read = false;
        {
            QMutexLocker lock(&mLock);
            // Both are needed: a tick was skipped, and the absence was long enough. With
            // mReadWhenBackAfter at 60, a user back after 59 seconds waits for the next ordinary
            // tick.
            read = mTriedWhileIdle && secondsAway >= mReadWhenBackAfter;
        }
        if (!read)
            return;
        ReadFromAWS();
        // Starts the period again so that a tick doesn't follow right behind this read. A QTimer
        // may be restarted only from its own thread, hence the test.
        if (mTimer && onMainThread() && mTimer->isActive())
            mTimer->start();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.UserNoLongerIdle"), 3, &e);
    }
}

// Time spent asleep must not count as time without contact. With three failures before a night's
// sleep, a single failed read after it would otherwise meet both conditions in ReadFromAWS and
// force a sync.
void CloudChangeWatcher::WakeUpFromSleep() {
    ++mWakeUps;
    const QDateTime now = mHooks.Now();
    QMutexLocker lock(&mLock);
    mFailures = 0;
    mLastSuccessfulRead = now;
}

void CloudChangeWatcher::NotifyTeam(int64_t groupID) {
    try {
        const auto c = controller();
        const QStringList ids = c ? c->GetEmployeesForGroupID(groupID) : QStringList();
        if (ids.isEmpty()) {
            Debug::Warning(QStringLiteral("CloudChangeWatcher.NotifyTeam no employees for zGroupID ") +
                               QString::number(groupID),
                           3);
            return;
        }
        // A text that is no positive id names nobody (0 is the user's own
        // object). A member listed twice is told once: each telling is a
        // write of her object and a sync on her computer.
        QSet<int64_t> told;
        // toLongLong gives 0 for a text it can't read, so the one test for a positive id drops
        // such texts as well. The list "12", "12", "x" leads to one write, for 12.
        for (const QString& id : ids)
            if (const int64_t member = id.toLongLong(); member > 0 && !told.contains(member)) {
                told.insert(member);
                WriteToAWS(member);
            }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.NotifyTeam"), 3, &e);
    }
}

void CloudChangeWatcher::NotifyTeam(const QStringList& emails) {
    try {
        if (emails.isEmpty()) {
            Debug::Msg(QStringLiteral("CloudChangeWatcher.NotifyTeam no employees found"));
            return;
        }
        const auto c = controller();
        if (!c)
            return;
        // One person held under two forms of her address is told once.
        QSet<int64_t> told;
        for (const QString& email : emails) {
            const int64_t id = c->GetEmpByEmail(email);
            // WriteToAWS would take 0 for the user's own object, so an address that yields 0 is
            // passed over. The user's own id is left out too, since this is meant for the others.
            if (id != 0 && id != c->GetCurrentEmployeeGUID() && !told.contains(id)) {
                told.insert(id);
                WriteToAWS(id);
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CloudChangeWatcher.NotifyTeam"), 3, &e);
    }
}

// ---------------------------------------------------------------- state

std::vector<int64_t> CloudChangeWatcher::EmployeeIDsToWrite() const {
    // The getters below copy under mLock, because worker threads change these members. A copy may
    // be out of date as soon as it is returned, so a decision that depends on the value staying
    // the same has to be made under the lock.
    QMutexLocker lock(&mLock);
    return mEmployeeIDsToWrite;
}
std::vector<int64_t> CloudChangeWatcher::EmployeeIDsOfUnsentChanges() const {
    QMutexLocker lock(&mLock);
    return mEmployeeIDsOfUnsentChanges;
}
std::vector<int64_t> CloudChangeWatcher::TakeEmployeeIDsOfUnsentChanges() {
    QMutexLocker lock(&mLock);
    // Handing over and emptying are one step under the lock, so an id that SyncFinished adds at
    // the same time is either in the returned list or still kept here, never lost.
    return std::exchange(mEmployeeIDsOfUnsentChanges, {});
}
int64_t CloudChangeWatcher::HowManyTimesFailedToContactAWS() const {
    QMutexLocker lock(&mLock);
    return mFailures;
}
QString CloudChangeWatcher::LastReadAWSValue() const {
    QMutexLocker lock(&mLock);
    return mLastReadAWSValue;
}
QDateTime CloudChangeWatcher::LastSuccessfulAWSReadTime() const {
    QMutexLocker lock(&mLock);
    return mLastSuccessfulRead;
}
bool CloudChangeWatcher::NeedToNotifyServerWeHaveChanges() const {
    QMutexLocker lock(&mLock);
    return mNeedToNotify;
}
int64_t CloudChangeWatcher::ReadFrequencyInactive() const {
    QMutexLocker lock(&mLock);
    return mReadFrequencyInactive;
}
int64_t CloudChangeWatcher::ReadWhenBackAfterAwayForThisLong() const {
    QMutexLocker lock(&mLock);
    return mReadWhenBackAfter;
}
bool CloudChangeWatcher::TriedToCheckWhileIdle() const {
    QMutexLocker lock(&mLock);
    return mTriedWhileIdle;
}
int CloudChangeWatcher::ReadPeriodMs() const {
    QMutexLocker lock(&mLock);
    return mReadPeriodMs;
}
int CloudChangeWatcher::TeamWritePeriodMs() const {
    QMutexLocker lock(&mLock);
    return mTeamWritePeriodMs;
}
std::shared_ptr<const S3> CloudChangeWatcher::theS3() const {
    QMutexLocker lock(&mLock);
    // The caller's reference keeps this account alive until its transfer ends, even when
    // SetAccount puts another in its place.
    return mS3;
}
bool CloudChangeWatcher::WorkersRunning() const {
    // Looks at the reader and at the writers still listed. Threads that have finished may remain
    // in the list until the next write starts, so each one is asked whether it runs.
    QMutexLocker lock(&mLock);
    if (theWorkThreadRead->isRunning())
        return true;
    for (QThread* t : mWriteThreads)
        if (t->isRunning())
            return true;
    return false;
}

void CloudChangeWatcher::WorkThreadRead::run() {
    // Being off the main thread, this call passes the point where a thread would be started and
    // does the download here.
    mWatcher->ReadFromAWS();
}

void CloudChangeWatcher::WorkThreadWrite::run() {
    if (UserID != 0) {
        mWatcher->WriteToAWS(UserID);
        return;
    }
    // The main-thread call that started this thread has set mOwnWriteInFlight, and on this thread
    // WriteToAWS uploads directly without touching it. The loop goes round once more if a write
    // was asked for during the upload, and takePendingOwnWrite clears the mark when none was. A
    // mate's object needs none of this and is written once.
    do {
        mWatcher->WriteToAWS(0);
    } while (mWatcher->takePendingOwnWrite());
}
