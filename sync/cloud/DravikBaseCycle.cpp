// The sync cycle: the timer and the requests that start a cycle, the back-off
// between cycles, the stall rule, the cycle itself on the sync thread, the
// server's global properties and its schema version.
#include "sync/cloud/DravikBase.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/SyncDatabasePutBack.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// How long a cycle has run is measured on the steady clock: a wall clock set
// back while the helper hangs would keep it from being ended until the clock
// caught up, and one set forward would end a helper that works.
int64_t nowMicros() {
    return Clock::current()->steadyMSecs() * 1000;
}

void syncLogAppend(const QString& text) {
    App* app = App::instance();
    if (app && app->SyncLogger)
        app->SyncLogger->Append(text, false);
}

// Runs fn on the main thread and waits for it (at once when already there).
template <typename F>
void onMainAndWait(F fn) {
    if (onMainThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), fn, Qt::BlockingQueuedConnection);
}

// A failed cycle replaces the "Syncing..." it began with by a failure's
// text; a sign-in or a sign-out that wrote its own meanwhile keeps it.
void endSyncingStatus() {
    App* app = App::instance();
    if (!app || !app->Prefs)
        return;
    std::shared_ptr<Preferences_o> prefs = app->Prefs;
    onMainAndWait([prefs] {
        if (prefs->LastCloudSyncMessage == QLatin1String("Syncing..."))
            prefs->LastCloudSyncMessage = QStringLiteral("Sync did not finish. Will try again shortly.");
    });
}

// The sync thread: one cycle per run, at the lowest priority.
class SyncThread : public QThread {
public:
    explicit SyncThread(DravikBase* owner) : mOwner(owner) {}

protected:
    void run() override { mOwner->ThreadHandler(); }

private:
    DravikBase* mOwner;
};

}  // namespace

QThread* makeSyncThread(DravikBase* owner) {
    return new SyncThread(owner);
}

bool DravikBase::SyncThreadRunning() const {
    return mSyncThread && mSyncThread->isRunning();
}

bool DravikBase::SyncNowPending() const {
    return mSyncNowTimer && mSyncNowTimer->isActive();
}

int64_t DravikBase::PropertyNumber(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d+)"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const QString digits = m.captured(1);
    const int64_t v = digits.toLongLong(&ok);
    if (ok)
        return v;
    // More digits than 64 bits hold: the nearest number that fits, so that a
    // huge delay stays the longest one and a huge schema version stays newer.
    return digits.startsWith(QLatin1Char('-')) ? std::numeric_limits<int64_t>::min()
                                               : std::numeric_limits<int64_t>::max();
}

int64_t DravikBase::NextPeriodMs(const QString& delaySetting, int64_t errorCount) {
    const int64_t delay = PropertyNumber(delaySetting);
    const double factor = errorCount >= 1 ? double(errorCount) * 1.5 : 1.0;
    const double period = delay > 0 ? double(delay) * 1000.0 * factor : 60000.0 * factor;
    if (period > double(kLongestPeriodMs))
        return kLongestPeriodMs;
    return int64_t(std::floor(period));
}

void DravikBase::TimerAction() {
    App* app = App::instance();
    // A sign-in that waits holds the timer back.
    if (!app || !app->Prefs || app->AvoidCPU() || SignInRunning)
        return;
    if (!HaveLocalChangesToUpload && QueueSnapshot().empty() && !LastSyncFailed)
        return;
    SyncNow();
}

void DravikBase::SyncNow() {
    auto retryIn = [this](int ms) {
        if (mSyncNowTimer)
            mSyncNowTimer->start(ms);  // one deferred call: a new request restarts it
    };
    try {
        if (SyncThreadRunning()) {
            mSyncProcessRunTime = (nowMicros() - mSyncProcessStartTime) / 1000000;
            if (mSyncProcessRunTime > StallLimitSeconds) {
                const int64_t ran = mSyncProcessRunTime;
                mSyncProcessStartTime = nowMicros();
                SyncHelperKill();
                Debug::Warning(QStringLiteral("Sync helper restarted. Was syncing for ") +
                                   QString::number(double(ran) / 60.0) + QStringLiteral(" minutes"),
                               3);
            }
            Debug::Msg(QStringLiteral("SyncStart but thread is already running. Try again shortly"));
            retryIn(2000);
            return;
        }
        if (SyncInProgress || ComputerSleeping || SignInRunning) {
            retryIn(2000);
            return;
        }
        SyncStart();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.SyncNow"), 3, std::current_exception());
        retryIn(10000);
    }
}

void DravikBase::SyncStart() {
    App* app = App::instance();
    try {
        if (!app || !app->Prefs)
            return;
        if (!isLoggedIn() || PauseSyncing)
            return;
        if (SyncThreadRunning()) {
            Debug::Warning(QStringLiteral("SyncStart called but thread already running!"), 4);
            if (mSyncNowTimer)
                mSyncNowTimer->start(5000);
            return;
        }
        if (mTimer)
            mTimer->stop();
        if (SchemaMismatch) {
            PauseSyncing = true;
            if (ShowSchemaMismatchDialog)
                ShowSchemaMismatchDialog();
            else
                Debug::Warning(QStringLiteral("DravikBase.SyncStart: the server's schema is newer; "
                                              "syncing paused"),
                               3);
            return;
        }
        if (!PutBackASyncDatabaseDeletedWhileOpen(*this)) {
            SetStatus(QStringLiteral("Could not open local database"));
            LastSyncFailed = true;
            if (mTimer) {
                mTimer->setSingleShot(false);
                mTimer->start();
            }
            return;
        }
        if (app->StageCode() < App::kFinalStage)
            syncLogAppend(QStringLiteral("Sync begin"));
        SetStatus(QStringLiteral("Syncing..."));
        NotifyObservers(0, QString(), std::nullopt);
        mSyncProcessRunTime = 0;
        mSyncProcessStartTime = nowMicros();
        mCycleUser = mCurrentUserName;
        mCyclePassword = mCurrentUserPassword;
        mSyncThread->start(QThread::IdlePriority);
        const int64_t period =
            NextPeriodMs(GetGlobalProperty(QStringLiteral("k_Sync_Frequency_Delay_After_Change")),
                         SyncErrorCount);
        if (mTimer) {
            mTimer->setSingleShot(false);
            mTimer->start(int(period));
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.SyncStart"), 4, std::current_exception());
        SyncInProgress = false;
        if (mTimer) {
            mTimer->setSingleShot(false);
            mTimer->start();
        }
    }
}

void DravikBase::ThreadHandler() {
    try {
        RunSyncCycleSteps(mCycleUser, mCyclePassword);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.ThreadHandler"), 3, std::current_exception());
        // Rows the helper may have committed have not reached the records.
        if (CheckForLocalDBUpdates()) {
            ReSyncFlag = true;
            KeepSnapshotRowsOfChanges();
        }
        SyncInProgress = false;
        endSyncingStatus();
    }
    EndOfCycle();
}

bool DravikBase::RunSyncCycleSteps(const QString& user, const QString& password) {
    // 1. The outbound flush runs on the main thread (records live there).
    if (!FlushOutboundQueue()) {
        syncLogAppend(QStringLiteral("FlushOutBoundQueue Failed in Sync Thread"));
        SyncInProgress = false;
        LastSyncFailed = true;
        endSyncingStatus();
        return false;
    }
    // 2.
    SyncInProgress = true;
    CurrentlyUploadingLocalChanges = HaveLocalChangesToUpload.exchange(false);

    auto failCycle = [this](const QString& error) {
        ++SyncErrorCount;
        // What was to be uploaded is still to be uploaded.
        if (CurrentlyUploadingLocalChanges)
            HaveLocalChangesToUpload = true;
        NotifyObservers(2, error, std::nullopt);
        SyncInProgress = false;
        LastSyncFailed = true;
        endSyncingStatus();
        Debug::SyncLog(QStringLiteral("Sync has failed ") + QString::number(SyncErrorCount.load()) +
                           QStringLiteral(" times"),
                       3);
    };

    // 3. Without a snapshot no comparison could see what the helper pulls.
    if (!CreateDBSnapShot()) {
        failCycle(QStringLiteral("DravikBase.ThreadHandler could not snapshot the local database"));
        return false;
    }

    // 4.-5.
    HelperRun run;
    mLastResult = DravikSyncWithProcess(user, password, &run);
    // The server names one refused row a run; each run that dropped one
    // sends the rest again (the three rounding values take three), within a
    // bound that no account's duplicates reach.
    for (int again = 0; run.droppedLinkRow && again < 8; ++again) {
        run = HelperRun();
        mLastResult = DravikSyncWithProcess(user, password, &run);
    }
    QString error = ParseSyncError(mLastResult.toLower());
    if (error.isEmpty() && !HelperSucceeded(run))
        error = mLastResult.trimmed().isEmpty()
                    ? QStringLiteral("The sync helper ended without a result")
                    : OutputForLog(mLastResult, password);

    // 6. A failed run may still have committed rows (its pull before its push
    // failed): they must reach the records through a later gathering, and
    // until then the rows as last synced are kept, so that neither the next
    // snapshot nor a local edit writes the records' stale columns over them.
    if (!error.isEmpty()) {
        if (CheckForLocalDBUpdates()) {
            ReSyncFlag = true;
            KeepSnapshotRowsOfChanges();
        }
        failCycle(error);
        return false;
    }

    // 7.
    LastSyncFailed = false;
    SyncErrorCount = 0;
    if (CurrentlyUploadingLocalChanges && QueueSnapshot().empty()) {
        if (ChangeWatcher)
            ChangeWatcher->DidUploadChangesToCloud();
        CurrentlyUploadingLocalChanges = false;
    }
    // 8.
    if (!QueueSnapshot().empty())
        Debug::Msg(QStringLiteral("Cancelled AWS Upload. We have another sync about to happen."));
    // 9. Once the records hold the rows, the changes written here are
    // synced: the rows kept as their bases go.
    const bool moved = CheckForLocalDBUpdates();
    if ((moved || ReSyncFlag) && !GatherAndBroadcast()) {
        ReSyncFlag = true;
        KeepSnapshotRowsOfChanges();
    } else {
        ForgetSyncedRows();
    }
    // 10.-12.
    NotifyObservers(2, mLastResult, std::nullopt);
    SchemaMismatch = IsSchemaMismatched();
    SyncInProgress = false;
    return true;
}

bool DravikBase::GatherAndBroadcast() {
    try {
        const std::optional<ChangeSet> changes = GatherChanges();
        if (!changes)
            return true;
        return NotifyObservers(1, QString(), changes);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.ThreadHandler"), 3, std::current_exception());
        return false;
    }
}

void DravikBase::EndOfCycle() {
    SyncInProgress = false;
    // A quit asked for during the cycle goes ahead whatever the cycle's
    // result; the quit handler writes what is still queued.
    if (!ShouldQuit)
        onMainAndWait([this] { WriteWhatTheCycleHeldBack(); });
    if (ShouldQuit) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = this, alive = std::weak_ptr<int>(mAlive)] {
                if (alive.expired() || !self->ShouldQuit.exchange(false))
                    return;
                // The cycle's rows reach the records before the queue is
                // written over them.
                if (self->MyBroadcaster)
                    self->MyBroadcaster->ProcessQueue(true);
                self->FlushAllQueuesAndClose();
                if (self->QuitApplication)
                    self->QuitApplication();
                else
                    QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    }
}

void DravikBase::WriteWhatTheCycleHeldBack() {
    // Changes made while the cycle ran waited in the queue. Left there until
    // the next cycle, a minute on, a kill meanwhile would lose them: with
    // cloud sync on, the database is all the next start reads. A duplicate
    // refusal's reset deletes the database, and a sign-out keeps the queue
    // for its account: both leave it to their own handling.
    if (mEnding || OutboundQueueEmpty() || PauseOutboundSyncing || !isLoggedIn() || !DB.isOpen())
        return;
    {
        QMutexLocker lock(&mConstraintLock);
        if (mPendingConstraint)
            return;
    }
    try {
        // The cycle's rows reach the records before the queue is written
        // over them, as at a quit.
        if (MyBroadcaster)
            MyBroadcaster->ProcessQueue(true);
        if (!FlushOutboundQueue())
            Debug::Warning(QStringLiteral("DravikBase: the changes made during the cycle wait for the next one; "
                                          "records left: ") +
                               QString::number(QueueSnapshot().size()),
                           4);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.WriteWhatTheCycleHeldBack"), 3, std::current_exception());
    }
}

void DravikBase::SendWhatTheSignOutOwed() {
    const std::optional<OwedSync> owed = std::exchange(mOwedAfterSignOut, std::nullopt);
    if (!owed)
        return;
    try {
        App* app = App::instance();
        // Only while nobody has signed in since and the database open is
        // still that account's.
        if (!app || app->IsQuiting() || SignInRunning || SyncThreadRunning() || CurrentUserID != 0 || !DB.isOpen() ||
            mCurrentUserName.compare(owed->user, Qt::CaseInsensitive) != 0)
            return;
        // What the sign-out kept for the account goes into its database as
        // its rows (they carry the account's id), then up with one cycle.
        // The rows kept are what the account is owed: the stores now hold
        // the records of no account (cloud sync is off since the sign-out),
        // perhaps of another data file opened meanwhile, a copy of the one
        // the changes were made in, whose older records share their UIDs.
        {
            QMutexLocker lock(&mCredentialLock);
            CurrentUserID = owed->id;
        }
        WritePendingRecords(owed->user, false);
        {
            QMutexLocker lock(&mCredentialLock);
            CurrentUserID = 0;
        }
        if (!HaveLocalChangesToUpload && !LastSyncFailed)
            return;
        Debug::Msg(QStringLiteral("DravikBase: one more sync for what waited at the sign-out"));
        NotifyObservers(0, QString(), std::nullopt);
        mSyncProcessRunTime = 0;
        mSyncProcessStartTime = nowMicros();
        mCycleUser = owed->user;
        mCyclePassword = owed->password;
        mSyncThread->start(QThread::IdlePriority);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        QMutexLocker lock(&mCredentialLock);
        CurrentUserID = 0;
        lock.unlock();
        Debug::WarningFor(QStringLiteral("DravikBase.SendWhatTheSignOutOwed"), 3, std::current_exception());
    }
}

void DravikBase::AppActivated(int64_t secondsInactive) {
    try {
        if (!isLoggedIn())
            return;
        const int64_t k = PropertyNumber(GetGlobalProperty(QStringLiteral("k_Sync_Frequency_Secs")));
        if (k < secondsInactive) {
            if (mTimer)
                mTimer->start();
            TimerAction();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.AppActivated"), 3, std::current_exception());
    }
}

QString DravikBase::GetGlobalProperty(const QString& name) {
    if (!DB.isOpen())
        return QString();
    const DBResult r = DB.exec(QStringLiteral("SELECT prop_value FROM global_properties WHERE prop_name = ? LIMIT 1"),
                               {SQLiteValue::ofText(name)});
    if (!r.ok()) {
        Debug::Warning(QStringLiteral("DravikBase.GetGlobalProperty: Could not get global property: ") + name, 3);
        return QString();
    }
    if (r.rows.empty() || r.rows.front().empty() || r.rows.front().front().isNull())
        return QString();
    return r.rows.front().front().toString();
}

bool DravikBase::IsSchemaMismatched() {
    if (!DB.isOpen())
        return false;
    const int64_t v = PropertyNumber(GetGlobalProperty(QStringLiteral("k_Local_SQLite_Schema_Ver")));
    if (v <= kLocalSchemaVersion)
        return false;
    SchemaMismatch = true;
    Debug::Warning(QStringLiteral("DravikBase.IsSchemaMismatched: Has detected a schema version mismatch.  "
                                  "We are behind the server and need an update"),
                   3);
    Debug::Warning(QStringLiteral("DravikBase.IsSchemaMismatched: DB Schema Version: ") + QString::number(v) +
                       QStringLiteral("   Software Schema Version: ") + QString::number(kLocalSchemaVersion),
                   3);
    return true;
}

void DravikBase::SetStatus(const QString& text) {
    App* app = App::instance();
    if (!app || !app->Prefs)
        return;
    std::shared_ptr<Preferences_o> prefs = app->Prefs;
    onMainAndWait([prefs, text] { prefs->LastCloudSyncMessage = text; });
}
