#include "sync/cloud/DravikBase.h"

#include "core/App.h"
#include "core/Hook.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/PreferencesLinks.h"
#include "platform/RuntimeException.h"
#include "settings/PreferencesRecords.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/SqlStatement.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <sqlite3.h>

namespace {

// The records find the cloud sync controller through the application.
const bool recordsCloudFinderInstalled = [] {
    static RecordsCloud::Finder find = [](const App* app) -> RecordsCloud* { return app->Dravik.get(); };
    Hook<RecordsCloud::Finder>::Fill(&find);
    return true;
}();

// The preferences hear the settings rows that sync brings in.
const bool preferencesLinksFilled = [] {
    PreferencesLinks().CloudRowsBus = []() -> std::shared_ptr<Broadcaster> {
        const App* app = App::instance();
        return app && app->Dravik ? app->Dravik->MyBroadcaster : nullptr;
    };
    return true;
}();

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

DravikBase::ReloadErasers& DravikBase::ErasersAbove() {
    static ReloadErasers erasers;
    return erasers;
}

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
    mEnding = true;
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
    mSignedOutRowsUserID = 0;
    DB.close();
}

QString DravikBase::TeamRowsInOrder(const QString& columns, const QString& where) const {
    // The order the rows were written here is no order the account shares:
    // the sync helper applies another computer's rewrite of a row as a
    // deletion and an insert, so on this computer that row becomes the later
    // one while on the computer that wrote it the row stays where it was,
    // and a computer signing in gets the rows in the helper's record order.
    // What every computer knows alike is the helper's record version of each
    // row: the sync server's transaction that committed it, and the record's
    // id. Rows committed later come later, rows of one transaction by their
    // id, and rows written here and not yet sent after all of them, in the
    // order written here (each local write makes a new version, so a row
    // rewritten here becomes the later one here as it will everywhere once
    // sent). A database the helper did not make keeps the order written.
    QMutexLocker lock(&mTeamVersionsLock);
    const void* connection = DB.handle();
    if (mTeamVersionsOf != connection || mTeamVersionsTable.isEmpty()) {
        mTeamVersionsTable.clear();
        mTeamVersionsOf = connection;
        // The helper keeps its schema, tables by id, in its value table.
        const DBResult schema = DB.exec(QStringLiteral("SELECT v FROM \"t$v\" WHERE k = 10"));
        if (schema.ok() && !schema.rows.empty() && !schema.rows.front().empty()) {
            const QJsonObject tables = QJsonDocument::fromJson(schema.rows.front().front().toString().toUtf8())
                                           .object()
                                           .value(QStringLiteral("tbls"))
                                           .toObject();
            for (auto t = tables.begin(); t != tables.end(); ++t) {
                if (t.value().toObject().value(QStringLiteral("name")).toString() != QLatin1String("proj2emp"))
                    continue;
                const QString versions = QStringLiteral("z$rv$") + t.key();
                const DBResult found = DB.exec(
                    QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? AND EXISTS "
                                   "(SELECT 1 FROM pragma_table_info('proj2emp') WHERE name = 'z_rv')"),
                    {SQLiteValue::ofText(versions)});
                if (found.ok() && !found.rows.empty())
                    mTeamVersionsTable = versions;
                break;
            }
        }
    }
    QString versions = mTeamVersionsTable;
    lock.unlock();
    if (versions.isEmpty())
        return QStringLiteral("SELECT %1 FROM proj2emp WHERE %2 ORDER BY rowid").arg(columns, where);
    versions.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("SELECT %1 FROM proj2emp LEFT JOIN \"%2\" AS bw_version ON bw_version.z_rv = proj2emp.z_rv "
                          "WHERE %3 ORDER BY CASE WHEN bw_version.txid > 0 THEN 0 ELSE 1 END, "
                          "CASE WHEN bw_version.txid > 0 THEN bw_version.txid END, "
                          "CASE WHEN bw_version.txid > 0 THEN bw_version.rid END, proj2emp.z_rv, proj2emp.rowid")
        .arg(columns, versions, where);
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
        // Columns are taken by name: a database made before team rates
        // existed has no rate column, and its shared projects must still
        // read as shared. Of a person listed twice the readers take the
        // later row, so the rows come in the account's order.
        const QByteArray sql =
            TeamRowsInOrder(QStringLiteral("proj2emp.*"), QStringLiteral("project_guid = ?")).toUtf8();
        Statement q(DB, sql.constData());
        const int email = q.column("email");
        if (email < 0)
            throw IOException(QStringLiteral("proj2emp has no email column"));
        const int group = q.column("zgroup_id");
        const int others = q.column("allowed_to_see_others");
        const int rates = q.column("allowed_to_see_rates");
        const int rate = q.column("rate");
        const auto isOne = [&q](int column) {
            return column >= 0 && q.text(column).value_or(QString()) == QLatin1String("1");
        };
        q.bind(1, projectUID.trimmed());
        std::vector<TeamRow> rows;
        while (q.step()) {
            TeamRow row;
            row.email = q.text(email).value_or(QString());
            row.groupId = group >= 0 ? q.integer(group) : 0;
            row.seeOthers = isOne(others);
            row.seeRates = isOne(rates);
            if (rate >= 0)
                row.rate = q.text(rate);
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
                               const QString& notes, const QString& leaveOut, const QString& memberUID) const {
    if (!DB.isOpen())
        return QString();
    try {
        const auto hasColumn = [this](const char* sql) {
            Statement c(DB, sql);
            return c.step();
        };
        // An expense is the same work only as an expense of that amount; a
        // timed session only as a timed one (a timed session of the same
        // start and notes is not the bill that goes with it). An amount of 0
        // is asked for timed work, which an expense of 0.00 is not either:
        // taken for it, the timed work would never be added.
        QByteArray sql = "SELECT guid FROM session WHERE date = ? AND project_guid = ? AND category_guid = ? AND "
                         "notes = ? AND ";
        sql += expenseCents != 0 ? "expense = ? " : "(expense IS NULL AND ? = 0) ";
        sql += "AND guid <> ?";
        // A team mate's session of the same meeting (same start, project,
        // category and agenda) is the team mate's work, not this member's:
        // rows of another member are no duplicate. A row without a member
        // may be anyone's, as before members were kept on rows.
        const bool byMember =
            !memberUID.isEmpty() &&
            hasColumn("SELECT 1 FROM pragma_table_info('session') WHERE name = 'employee_guid'");
        if (byMember)
            sql += " AND ifnull(CAST(employee_guid AS TEXT), '') IN ('', ?7)";
        // A session linked to another event of the calendar is that event's:
        // two events at one start are two pieces of work.
        const bool byEvent =
            !leaveOut.isEmpty() &&
            hasColumn("SELECT 1 FROM pragma_table_info('private_data') WHERE name = 'prop_value'");
        if (byEvent)
            sql += " AND NOT EXISTS (SELECT 1 FROM private_data AS p WHERE p.guid = session.guid AND "
                   "p.prop_name = 'cal_event_uid' AND ifnull(p.prop_value, '') NOT IN ('', ?6))";
        sql += " LIMIT 1";
        Statement q(DB, sql.constData());
        q.bind(1, std::optional<int64_t>(int64_t(unixDate)));
        q.bind(2, projectUID);
        q.bind(3, categoryUID);
        q.bind(4, notes);
        q.bind(5, std::optional<int64_t>(expenseCents));
        q.bind(6, leaveOut);
        if (byMember)
            q.bind(7, memberUID.trimmed());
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
        // The table name is bound too: pragma_table_info takes it as a value.
        Statement q(DB, "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
        q.bind(1, table);
        q.bind(2, column);
        const bool found = q.step();
        Debug::Msg(QStringLiteral("Column '") + column +
                   (found ? QStringLiteral("' exists in table '") : QStringLiteral("' does NOT exist in table '")) +
                   table + QStringLiteral("'."));
        return found;
    } catch (const std::exception& e) {
        Debug::Msg(QStringLiteral("Error checking for column '") + column + QStringLiteral("' in table '") + table +
                   QStringLiteral("': ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// ---------------------------------------------------------------------------
// Queries of the records' cloud rows

int64_t DravikBase::GetCurrentEmployeeGUID() const {
    // By the signed-in id, not by address: the account's address may be
    // written otherwise in the row, and a sign-out clears the id but keeps
    // the address.
    const int64_t id = CurrentUserID;
    if (id <= 0 || !DB.isOpen())
        throw RuntimeException(QStringLiteral("No current cloud user available"));
    Statement q(DB, "SELECT guid FROM employee WHERE guid = ? LIMIT 1");
    q.bind(1, std::optional<int64_t>(id));
    if (!q.step() || !q.text(0))
        throw RuntimeException(QStringLiteral("User not found in employee table"));
    return q.integer(0);
}

int64_t DravikBase::RowsEmployeeGUID() const {
    if (CurrentUserID > 0)
        return GetCurrentEmployeeGUID();
    const int64_t id = mSignedOutRowsUserID;
    if (id <= 0 || !DB.isOpen())
        throw RuntimeException(QStringLiteral("No current cloud user available"));
    Statement q(DB, "SELECT guid FROM employee WHERE guid = ? LIMIT 1");
    q.bind(1, std::optional<int64_t>(id));
    if (!q.step() || !q.text(0))
        throw RuntimeException(QStringLiteral("User not found in employee table"));
    return q.integer(0);
}
