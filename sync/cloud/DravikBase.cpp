#include "sync/cloud/DravikBase.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/SqlStatement.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <sqlite3.h>

namespace {

using Statement = SqlStatement;

}  // namespace

std::shared_ptr<DravikBase> DravikBase::GetInstance() {
    static std::mutex lock;
    static std::weak_ptr<DravikBase> instance;
    std::lock_guard guard(lock);
    std::shared_ptr<DravikBase> live = instance.lock();
    if (!live) {
        live = std::shared_ptr<DravikBase>(new DravikBase());
        instance = live;
    }
    return live;
}

QThread* makeSyncThread(DravikBase* owner);

DravikBase::DravikBase()
    : MyBroadcaster(std::make_shared<Broadcaster>()), ChangeWatcher(std::make_shared<CloudChangeWatcher>(CloudChangeWatcher::ControllerFor(this))) {
    mSyncThread = makeSyncThread(this);
    if (QCoreApplication::instance()) {
        mTimer = new QTimer();
        mTimer->setInterval(10000);
        mTimer->setSingleShot(false);
        QObject::connect(mTimer, &QTimer::timeout, mTimer, [this] { TimerAction(); });
        mTimer->start();
        // The one deferred SyncNow: a new request restarts it.
        mSyncNowTimer = new QTimer();
        mSyncNowTimer->setSingleShot(true);
        QObject::connect(mSyncNowTimer, &QTimer::timeout, mSyncNowTimer, [this] { SyncNow(); });
        // Work that must wait until no cycle reads the database.
        QObject::connect(mSyncThread, &QThread::finished, mTimer, [this] { AfterCycleEnded(); },
                         Qt::QueuedConnection);
    }
}

DravikBase::~DravikBase() {
    // The watcher asks this controller from its threads: they end first.
    if (ChangeWatcher)
        ChangeWatcher->Shutdown();
    for (QTimer* timer : {mTimer, mSyncNowTimer}) {
        if (!timer)
            continue;
        timer->stop();
        QObject::disconnect(timer, nullptr, nullptr, nullptr);
        if (timer->thread() == QThread::currentThread())
            delete timer;
        else
            timer->deleteLater();
    }
    if (mSyncThread) {
        // A running cycle's helper is ended; the cycle then ends by itself.
        if (mSyncThread->isRunning()) {
            SyncHelperKill();
            while (!mSyncThread->wait(50))
                QCoreApplication::processEvents();
        }
        delete mSyncThread;
    }
    CloseDB();
}

bool DravikBase::OpenDB(const QString& path, QString* error) {
    return DB.open(path, error);
}

void DravikBase::CloseDB() {
    DB.close();
}

std::vector<DravikBase::TeamRow> DravikBase::GetEmailsForProject(const QString& projectUID) const {
    bool failed = false;
    return GetEmailsForProject(projectUID, &failed);
}

std::vector<DravikBase::TeamRow> DravikBase::GetEmailsForProject(const QString& projectUID,
                                                                 bool* failed) const {
    if (failed)
        *failed = false;
    if (!DB.isOpen())
        return {};
    try {
        Statement q(DB,
                    "SELECT email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate "
                    "FROM proj2emp WHERE project_guid = ?");
        q.bind(1, projectUID.trimmed());
        std::vector<TeamRow> rows;
        while (q.step()) {
            TeamRow row;
            row.email = q.text(0).value_or(QString());
            row.groupId = q.integer(1);
            row.seeOthers = q.text(2).value_or(QString()) == QLatin1String("1");
            row.seeRates = q.text(3).value_or(QString()) == QLatin1String("1");
            row.rate = q.text(4);
            rows.push_back(row);
        }
        return rows;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.GetEmailsForProject"), 3, &e);
        if (failed)
            *failed = true;
        return {};
    }
}

QString DravikBase::FindSession(quint64 unixDate, const QString& projectUID,
                               const QString& categoryUID, qint64 expenseCents,
                               const QString& notes, const QString& leaveOut) const {
    if (!DB.isOpen())
        return QString();
    try {
        Statement q(DB, "SELECT guid FROM session WHERE date = ? AND project_guid = ? AND "
                         "category_guid = ? AND notes = ? AND (expense IS NULL OR expense = ?) "
                         "AND guid <> ? LIMIT 1");
        q.bind(1, std::optional<int64_t>(int64_t(unixDate)));
        q.bind(2, projectUID);
        q.bind(3, categoryUID);
        q.bind(4, notes);
        q.bind(5, std::optional<int64_t>(expenseCents));
        q.bind(6, leaveOut);
        return q.step() ? q.text(0).value_or(QString()) : QString();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.FindSession"), 3, &e);
        return QString();
    }
}

bool DravikBase::CheckColumnExists(const QString& table, const QString& column) const {
    if (!DB.isOpen())
        return false;
    try {
        Statement q(DB, "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
        q.bind(1, table);
        q.bind(2, column);
        return q.step();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.CheckColumnExists"), 3, &e);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Queries of the records' cloud rows

int64_t DravikBase::GetCurrentEmployeeGUID() const {
    if (!DB.isOpen() || AccountEmail.trimmed().isEmpty())
        throw RuntimeException(QStringLiteral("No current cloud user available"));
    Statement q(DB, "SELECT guid FROM employee WHERE email = ? COLLATE NOCASE LIMIT 1");
    q.bind(1, AccountEmail.trimmed());
    if (!q.step() || !q.text(0))
        throw RuntimeException(QStringLiteral("User not found in employee table"));
    return q.integer(0);
}
