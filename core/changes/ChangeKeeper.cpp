#include "core/changes/ChangeKeeper.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeSnapshotSource.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/utils/UtilsPrefs.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

namespace {

// Records handed to the main thread in one step of the bulk announcement.
constexpr qsizetype kBatch = 250;

// A worker of the bulk announcement ends its work when a quit or an erase of
// the data asks the registered threads to stop. It never looks at the
// application object itself: that may be gone once the quit is over.
void stopIfAsked() {
    if (!MainThread::isCurrent() && ThreadKeeper::ShouldAbort())
        throw RuntimeException(QStringLiteral("The bulk announcement was asked to stop"));
}

// The announcement's snapshot was ended or replaced: its worker stops quietly.
struct Ended {};

bool travels(const SyncableDataPtr& item) {
    if (!item)
        return false;
    if (item->SyncKind() == SyncableKind::Session && item->SyncInvisible())
        return false;
    return !PlaceholderNames::IsPlaceholder(item->SyncKind(), item->SyncName());
}

// The key a change waits under. A project-category link's UID is its
// project's UID run together with its category's, so project "7" with
// category "77" and project "77" with category "7" share one: the link's
// key keeps the two apart, by the length of the project's UID.
QString waitingKeyOf(SyncableData& item, const QString& uid) {
    if (item.SyncKind() == SyncableKind::ProjectAvailableCategory)
        if (const std::shared_ptr<DataToFromSync> row = item.SyncExport()) {
            const auto& values = *row->GetPublicData();
            const QString project = values.value(QStringLiteral("project_guid")).toString();
            const QString category = values.value(QStringLiteral("category_guid")).toString();
            return ChangeKeeper::WaitingKey(SyncableKind::ProjectAvailableCategory,
                                            QString::number(project.size()) + QLatin1Char(':') + project +
                                                category);
        }
    return ChangeKeeper::WaitingKey(item.SyncKind(), uid);
}

}  // namespace

ChangeKeeper::ChangeKeeper() : mBroadcaster(std::make_shared<Broadcaster>()) {}

ChangeKeeper::~ChangeKeeper() = default;

void ChangeKeeper::AddChangedItem(const SyncableDataPtr& item, bool updateForCloud, const BroadcastListener* sender,
                                  bool evenWithoutFile, bool now) {
    if (!item || !updateForCloud)
        return;
    try {
        if (!MainThread::isCurrent()) {
            // The record is read below (and a first GetUID may even give it a
            // UID): that is main-thread work, so a worker's call is handed over.
            const std::weak_ptr<ChangeKeeper> weak = weak_from_this();
            if (weak.expired())
                throw RuntimeException(QStringLiteral("The change keeper is not held by the application"));
            // A change still on its way when the waiting ones are dropped (the
            // data file closed, the cloud's records reloaded) is of records
            // that are gone: it is dropped with them, or it would reach the
            // next file's auto-save and cloud account.
            const quint64 erasures = mErasures.load();
            MainThread::post([weak, item, updateForCloud, sender, evenWithoutFile, now, erasures] {
                if (auto self = weak.lock(); self && self->mErasures.load() == erasures)
                    self->AddChangedItem(item, updateForCloud, sender, evenWithoutFile, now);
            });
            return;
        }
        if (!File::FileLoaded.load() && !evenWithoutFile)
            return;
        if (item->SyncKind() == SyncableKind::Session && item->SyncInvisible())
            return;
        const QString uid = item->GetUID();
        if (uid.isEmpty()) {
            Debug::Warning(QStringLiteral("ChangeKeeper.AddChangedItem nil UID"), 3);
            return;
        }
        // "No Project" and "No Category" are passed on like any record: the
        // data file and the recovery journal keep their changes. Only the
        // cloud leaves them out (each copy keeps its own), which its writer
        // decides.
        const QVariant value = QVariant::fromValue(item);
        if (now)
            mBroadcaster->BroadcastNow(value, sender);
        else
            mBroadcaster->Broadcast(value, sender, waitingKeyOf(*item, uid));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ChangeKeeper.AddChangedItem"), 3, &e);
    }
}

void ChangeKeeper::BroadcastToMe(const std::shared_ptr<BroadcastListener>& listener) {
    try {
        if (!listener)
            throw NilObjectException(QStringLiteral("No listener to register"));
        mBroadcaster->Register(listener);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ChangeKeeper.BroadcastToMe"), 3, &e);
    }
}

void ChangeKeeper::DeregisterBroadcasting(const BroadcastListener* listener) {
    mBroadcaster->DeRegister(listener);
}

QString ChangeKeeper::WaitingKey(SyncableKind kind, const QString& uid) {
    // Sessions, nearly every change of a bulk command, wait under their UID
    // itself, which shares its text and makes nothing; the other kinds'
    // UIDs take their kind before them ("3:7"). A session's UID that comes
    // from outside may hold a colon and so read as another kind's key (a
    // session "2:7" against project "7"): such a UID takes its kind too.
    if (kind == SyncableKind::Session && !uid.contains(QLatin1Char(':')))
        return uid;
    return QString::number(int(kind)) + QLatin1Char(':') + uid;
}

void ChangeKeeper::EraseAll() {
    ++mErasures;
    mBroadcaster->EraseAll();
}

void ChangeKeeper::PreloadBroadcastAllData(ChangeSnapshotSource& stores) {
    // Each list replaces the old one as soon as it is read, so a failing
    // store query leaves the lists read before it replaced.
    auto categories = stores.GetAllCategories();
    {
        QMutexLocker locker(&mSnapshotLock);
        ++mRun;
        mAnnounced.clear();
        mSnapshot.categories = categories;
    }
    auto projects = stores.GetAllProjects();
    {
        QMutexLocker locker(&mSnapshotLock);
        mSnapshot.projects = projects;
    }
    auto sessions = stores.GetAllSessions();
    {
        QMutexLocker locker(&mSnapshotLock);
        mSnapshot.sessions = sessions;
    }
    auto clients = stores.GetAllClients();
    QMutexLocker locker(&mSnapshotLock);
    mSnapshot.clients = clients;
}

void ChangeKeeper::PreloadBroadcastAllData_AvailableCategories(ChangeSnapshotSource& stores) {
    try {
        const SyncableDataPtr current = stores.GetCurrentEmployee();
        const QList<SyncableDataPtr> sessions = stores.GetAllSessions();
        for (const SyncableDataPtr& session : sessions) {
            if (!session || stores.EmployeeOf(session) == current)
                continue;
            if (SyncableDataPtr pair = stores.GetProjectAvailableCategory(session)) {
                QMutexLocker locker(&mSnapshotLock);
                mSnapshot.projectAvailableCategories.append(pair);
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ChangeKeeper.PreloadBroadcastAllData_AvailableCategories"), 3, &e);
    }
}

void ChangeKeeper::onMainThread(const std::function<void(ChangeKeeper&)>& fn) {
    if (MainThread::isCurrent()) {
        fn(*this);
        return;
    }
    const std::weak_ptr<ChangeKeeper> weak = weak_from_this();
    if (weak.expired())
        throw RuntimeException(QStringLiteral("The change keeper is not held by the application"));
    auto done = std::make_shared<QSemaphore>();
    auto error = std::make_shared<std::exception_ptr>();
    MainThread::post([weak, fn, done, error] {
        if (auto self = weak.lock()) {
            try {
                fn(*self);
            } catch (...) {
                *error = std::current_exception();
            }
        }
        done->release();
    });
    // The main thread may be waiting for this thread to end (at quit); never
    // wait for it then.
    while (!done->tryAcquire(1, 50))
        stopIfAsked();
    if (*error)
        std::rethrow_exception(*error);
}

int ChangeKeeper::announce(const QList<SyncableDataPtr>& items, bool sessions, quint64 run) {
    auto missed = std::make_shared<int>(0);
    auto ended = std::make_shared<bool>(false);
    onMainThread([items, sessions, run, missed, ended](ChangeKeeper& self) {
        if (self.runEnded(run)) {
            *ended = true;
            return;
        }
        QSet<const SyncableData*> gone;
        for (const SyncableDataPtr& item : items) {
            if (!item)
                continue;
            if (sessions && item->SyncKind() != SyncableKind::Session)
                throw TypeMismatchException(QStringLiteral("An entry of the sessions to announce is no session"));
            if (!File::FileLoaded.load()) {
                ++*missed;
                continue;
            }
            gone.insert(item.get());
            // The bulk announcement uploads the records to the cloud after a
            // sign-in: the placeholders each copy makes for itself have no
            // place there, and the data file holds them already.
            if (PlaceholderNames::IsPlaceholder(item->SyncKind(), item->SyncName()))
                continue;
            self.AddChangedItem(item, true, nullptr, false, false);
        }
        if (!gone.isEmpty()) {
            QMutexLocker locker(&self.mSnapshotLock);
            self.mAnnounced.unite(gone);
        }
    });
    if (*ended)
        throw Ended{};
    return *missed;
}

bool ChangeKeeper::runEnded(quint64 run) const {
    QMutexLocker locker(&mSnapshotLock);
    return mRun != run;
}

QList<SyncableDataPtr> ChangeKeeper::EndBroadcastPreloaded() {
    Snapshot rest;
    QSet<const SyncableData*> announced;
    {
        QMutexLocker locker(&mSnapshotLock);
        ++mRun;
        rest = std::move(mSnapshot);
        mSnapshot = Snapshot();
        announced.swap(mAnnounced);
    }
    QList<SyncableDataPtr> owed;
    for (const auto* list : {&rest.clients, &rest.categories, &rest.projects, &rest.projectAvailableCategories,
                             &rest.sessions})
        for (const SyncableDataPtr& item : *list)
            if (travels(item) && !announced.contains(item.get()))
                owed.append(item);
    return owed;
}

void ChangeKeeper::pause(int milliseconds, bool mayYieldOnly, quint64 run) {
    if (MainThread::isCurrent() || mayYieldOnly) {
        QThread::yieldCurrentThread();
        return;
    }
    // Sleeps in short slices so that a quit or an end does not wait for the rest.
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        stopIfAsked();
        if (runEnded(run))
            throw Ended{};
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, deadline.remainingTime())));
    }
}

void ChangeKeeper::BroadcastPreloaded() {
    // The worker's copy of the snapshot may become the last holder of records
    // that the stores dropped meanwhile; records are released on the main
    // thread only, so the lists are emptied there (in the last step, or by a
    // hand-over when the announcement ends early).
    auto snapshot = std::make_shared<Snapshot>();
    try {
        stopIfAsked();
        Pauses pauses;
        quint64 run = 0;
        {
            QMutexLocker locker(&mSnapshotLock);
            *snapshot = mSnapshot;
            pauses = mPauses;
            run = mRun;
        }
        int missed = announce(snapshot->clients, false, run);
        missed += announce(snapshot->categories, false, run);
        pause(pauses.betweenKindsMs, false, run);
        missed += announce(snapshot->projects, false, run);
        missed += announce(snapshot->projectAvailableCategories, false, run);
        pause(pauses.betweenKindsMs, false, run);

        // Sessions go in batches that end exactly where a rest is due.
        int count = 0;
        const int perRest = std::max(1, pauses.sessionsPerRest + 1);
        const QList<SyncableDataPtr>& sessions = snapshot->sessions;
        for (qsizetype i = 0; i < sessions.size();) {
            const qsizetype take = std::min({kBatch, qsizetype(perRest - count), sessions.size() - i});
            missed += announce(sessions.mid(i, take), true, run);
            i += take;
            count += int(take);
            if (count >= perRest) {
                count = 0;
                Debug::Msg(QStringLiteral("Sleeping"));
                pause(pauses.sessionRestMs, MainThread::isCurrent(), run);
                Debug::Msg(QStringLiteral("Resuming..."));
            }
        }
        if (missed > 0)
            throw IOException(QStringLiteral("The data file closed before %1 records were announced").arg(missed));

        onMainThread([snapshot, run](ChangeKeeper& self) {
            *snapshot = Snapshot();
            {
                // A sign-in that took a new snapshot meanwhile keeps it, and
                // its own announcement ends the flag.
                QMutexLocker locker(&self.mSnapshotLock);
                if (self.mRun != run)
                    return;
                self.mSnapshot = Snapshot();
                self.mAnnounced.clear();
            }
            Utils::PrefEndDontSaveUserLoggedIn();
        });
    } catch (const Ended&) {
        // Ended for good by a sign-out, a close or a newer snapshot.
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ChangeKeeper.BroadcastPreloaded"), 5, &e);
    }
    // Never read here: a step still queued may empty it on the main thread
    // at this very moment. Emptying it twice does no harm.
    MainThread::runOrPost([snapshot = std::move(snapshot)] { *snapshot = Snapshot(); });
}

QPointer<QThread> ChangeKeeper::StartBroadcastPreloaded() {
    const std::weak_ptr<ChangeKeeper> weak = shared_from_this();
    QThread* thread = QThread::create([weak] {
        // Registered, so that a quit asks it to stop and waits for it.
        ThreadKeeper::Registration registered;
        std::shared_ptr<ChangeKeeper> self = weak.lock();
        if (!self)
            return;
        try {
            self->BroadcastPreloaded();
        } catch (const EndingException&) {
            // Ends this thread only.
        }
        // Should the application have let go of the keeper meanwhile, it
        // (and what it holds) goes on the main thread, not here.
        MainThread::post([self = std::move(self)] {});
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QPointer<QThread> started(thread);
    thread->start(QThread::LowPriority);
    return started;
}

void ChangeKeeper::SetPauses(const Pauses& pauses) {
    QMutexLocker locker(&mSnapshotLock);
    mPauses = pauses;
}

QList<int> ChangeKeeper::SnapshotSizes() const {
    QMutexLocker locker(&mSnapshotLock);
    return {int(mSnapshot.clients.size()), int(mSnapshot.categories.size()), int(mSnapshot.projects.size()),
            int(mSnapshot.projectAvailableCategories.size()), int(mSnapshot.sessions.size())};
}
