// Inbound changes: the snapshot taken before the helper runs, the data-version
// test, the gathering of the rows that changed (with the parent rows of
// changed private values), their broadcast to the records, the full reload
// and the sync observers.
#include "sync/cloud/DravikBase.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/SyncableData.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "model/SyncRowValues.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/CloudChangeWatcher.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QThread>

#include <optional>

#include <sqlite3.h>

namespace {

bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// A paired phone is sent what changed since its last sync, by each record's
// moment of last change. The other copies' rows keep the moments their
// changes were made there, which can lie before a phone's last sync here
// when the rows arrive after it: the phones' next documents start no later
// than the earliest of them, or that work never reaches the phones.
void lowerPhonesNextSync(App* app, const QHash<QString, std::vector<std::shared_ptr<DataToFromSync>>>& lists) {
    if (!app || !app->SyncKeyKeeper)
        return;
    std::optional<Date> earliest;
    for (const auto& records : lists)
        for (const auto& record : records) {
            const SyncTablePtr table = record ? record->GetPublicData() : nullptr;
            if (!table)
                continue;
            for (auto it = table->constBegin(); it != table->constEnd(); ++it)
                if (SyncRowValues::is(it.key(), "last_modified") && !SyncRowValues::isBlank(it.value())) {
                    const Date moment = SyncRowValues::moment(it.value());
                    if (!earliest || moment < *earliest)
                        earliest = moment;
                }
        }
    if (earliest)
        app->SyncKeyKeeper->SetMinDateForNextSync(earliest, QString());
}

// The mirrored tables with the columns whose change makes a row changed.
struct Mirrored {
    const char* table;
    const char* columns;
    const char* fullQuery;
    bool deletes;
};

const Mirrored kMirrored[] = {
    {"private_data", "guid,prop_name,prop_value", "SELECT * FROM private_data", true},
    {"employee", "guid,zuser_id,first,last,initials,zgroup_id,email", "SELECT * FROM employee", false},
    {"client", "guid,name", "SELECT * FROM client", true},
    {"category", "rate,color,guid,last_modified,name,zuser_id,archived,zgroup_id", "SELECT * FROM category", true},
    {"project",
     "category_guid,guid,last_modified,name,notes,zuser_id,job_number,created,budget_hours,billing_person,"
     "billing_company,billing_address,billing_city,billing_state,billing_zipcode,billing_taxrate,"
     "billing_taxrate2,client_guid,icon_color,zgroup_id,budget_money",
     "SELECT * FROM project", true},
    {"session",
     "billed,project_guid,category_guid,date,disable_rounding,duration,expense,guid,last_modified,last_round,"
     "notes,rate,timer_start,paused,expense_includes_tax,employee_guid",
     "SELECT project_guid, * FROM session", true},
};

// The guids of the table's rows whose compared columns differ from the
// snapshot's (changed or new since it was taken).
QString changedGuidsQuery(const Mirrored& m) {
    QStringList cols;
    for (const QString& c : QString::fromLatin1(m.columns).split(QLatin1Char(',')))
        cols << QLatin1Char('"') + c + QLatin1Char('"');
    return QStringLiteral("SELECT guid FROM (SELECT %1 FROM %2 EXCEPT SELECT %1 FROM %2_snapshot)")
        .arg(cols.join(QStringLiteral(", ")), QString::fromLatin1(m.table));
}

// The snapshot's rows of the table's rows that changed or went since it was
// taken: those rows as last synced. A row of the table without a guid is
// left out of the NOT IN list: one NULL there makes the test unknown for
// every guid, and no row would count as gone.
QString syncedRowsQuery(const Mirrored& m) {
    const QString t = QString::fromLatin1(m.table);
    return QStringLiteral("SELECT * FROM %1_snapshot WHERE guid IN (%2) OR guid NOT IN (SELECT guid FROM %1 WHERE "
                          "guid IS NOT NULL)")
        .arg(t, changedGuidsQuery(m));
}

const char* const kSnapshotOrder[] = {"private_data", "category", "project", "session", "employee", "client",
                                      "proj2emp"};

// What a team project offers its members: the table linking the project to
// the record, the link's column of the record's guid, and the record's table.
// The links are snapshotted beside the records (where the database has them),
// so that an offer made or withdrawn reaches the record it names.
struct Offer {
    const char* links;
    const char* column;
    const char* table;
};
const Offer kOffers[] = {
    {"project_available_clients", "client_guid", "client"},
    {"project_available_categories", "category_guid", "category"},
};

// The columns of a team row that make up a member's rights.
const char* const kTeamColumns = "project_guid, email, allowed_to_see_others, allowed_to_see_rates";
// The columns of a team row that make up a member's rate on the project.
const char* const kTeamRateColumns = "project_guid, email, rate";

bool leftOut(const QString& column) {
    const QString c = column.toLower();
    return c == QLatin1String("z_rv") || c == QLatin1String("session_id") || c == QLatin1String("category_id") ||
           c == QLatin1String("client_id") || c == QLatin1String("employee_id") || c == QLatin1String("project_id");
}

struct KeyKind {
    const char* key;
    const char* kind;
    bool deleted;
};

const KeyKind kBroadcastKeys[] = {
    {"employee_updates", "Employee", false}, {"employee_deletes", "Employee", true},
    {"employee_inserts", "Employee", false}, {"client_updates", "Client", false},
    {"client_deletes", "Client", true},      {"client_inserts", "Client", false},
    {"category_updates", "Category", false}, {"category_deletes", "Category", true},
    {"category_inserts", "Category", false}, {"project_updates", "Project", false},
    {"project_deletes", "Project", true},    {"project_inserts", "Project", false},
    {"session_updates", "Session", false},   {"session_deletes", "Session", true},
    {"session_inserts", "Session", false},   {"private_data_updates", "PREF", false},
};

// The kind text of the incoming rows of that record kind.
QString kindText(SyncableKind kind) {
    switch (kind) {
    case SyncableKind::Session: return QStringLiteral("Session");
    case SyncableKind::Project: return QStringLiteral("Project");
    case SyncableKind::Category: return QStringLiteral("Category");
    case SyncableKind::Client: return QStringLiteral("Client");
    case SyncableKind::Employee: return QStringLiteral("Employee");
    case SyncableKind::Preferences: return QStringLiteral("PREF");
    default: return QString();
    }
}

// The kind a row's kind text names (kindText's inverse); Other for none.
SyncableKind kindOf(const QString& text) {
    for (const SyncableKind kind : {SyncableKind::Session, SyncableKind::Project, SyncableKind::Category,
                                    SyncableKind::Client, SyncableKind::Employee, SyncableKind::Preferences})
        if (kindText(kind) == text)
            return kind;
    return SyncableKind::Other;
}

// The order of posting: the records a session row may name before the
// sessions, their deletions after them. A merge or a deletion elsewhere
// arrives as the moved and deleted sessions' rows and the project's or
// category's deletion: applied first, the deletion would take with it the
// sessions the other rows are about to move, and those this copy has and
// the other never knew.
enum class Rows { All, Kept, Deletions };
struct PostStep {
    const char* kind;
    Rows rows;
};
const PostStep kPostOrder[] = {{"Employee", Rows::All},       {"Client", Rows::All},  {"Category", Rows::Kept},
                               {"Project", Rows::Kept},       {"Session", Rows::All}, {"Project", Rows::Deletions},
                               {"Category", Rows::Deletions}, {"PREF", Rows::All}};

// For each project and category deleted by these rows, the UID the other
// copy moved its sessions to: the project (category) most of the session
// rows that left it now name. Ties go to the smallest UID, so that every
// copy settles alike.
void noteSuccessors(const QHash<QString, std::vector<std::shared_ptr<DataToFromSync>>>& lists) {
    const auto sessions = lists.constFind(QStringLiteral("Session"));
    if (sessions == lists.constEnd())
        return;
    for (const auto& [kind, column] : {std::pair{QStringLiteral("Project"), QStringLiteral("project_guid")},
                                       std::pair{QStringLiteral("Category"), QStringLiteral("category_guid")}}) {
        const auto records = lists.constFind(kind);
        if (records == lists.constEnd())
            continue;
        QHash<QString, std::shared_ptr<DataToFromSync>> deleted;
        for (const auto& r : *records)
            if (r->Deleted)
                deleted.insert(r->GetPublicData()->value(QStringLiteral("guid")).toString().toCaseFolded(), r);
        if (deleted.isEmpty())
            continue;
        QHash<QString, QMap<QString, int>> votes;
        for (const auto& s : *sessions) {
            if (s->Deleted || !s->LastSynced)
                continue;
            const QString from = s->LastSynced->value(column).toString().toCaseFolded();
            const QString to = s->GetPublicData()->value(column).toString();
            if (!from.isEmpty() && !to.isEmpty() && to.toCaseFolded() != from && deleted.contains(from))
                ++votes[from][to];
        }
        for (auto it = votes.constBegin(); it != votes.constEnd(); ++it) {
            QString best;
            int most = 0;
            for (auto v = it->constBegin(); v != it->constEnd(); ++v)
                if (v.value() > most) {
                    best = v.key();
                    most = v.value();
                }
            deleted.value(it.key())->Successor = best;
        }
    }
}

// A result column as the connection's statements read it (null, whole
// number, decimal number or text).
QVariant columnValue(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                 sqlite3_column_bytes(st, c));
    }
}

// The private values of the records a broadcast builds, by one statement
// prepared once: a full sync reads them for every row it brings, and
// preparing the query anew for each cost more than reading the values.
// Each read waits for the other thread's transaction as every statement on
// the connection does.
class PrivateValuesReader {
public:
    explicit PrivateValuesReader(LocalSyncDB& db) : mDB(db) {
        if (!db.isOpen())
            return;
        LocalSyncDB::Guard guard(db);
        if (sqlite3_prepare_v2(db.handle(), "SELECT prop_name, prop_value FROM private_data WHERE guid = ?", -1,
                               &mStmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(mStmt);
            mStmt = nullptr;
        }
    }
    ~PrivateValuesReader() { sqlite3_finalize(mStmt); }
    PrivateValuesReader(const PrivateValuesReader&) = delete;
    PrivateValuesReader& operator=(const PrivateValuesReader&) = delete;

    // The guid's values, as DravikBase::GetPrivateDataFromTable gives them;
    // none when the statement failed (the caller asks that function, which
    // reports the failure).
    std::optional<QHash<QString, QVariant>> read(const QString& guid) {
        if (!mStmt || !mDB.isOpen())
            return std::nullopt;
        LocalSyncDB::Guard guard(mDB);
        const QByteArray utf8 = guid.toUtf8();
        QHash<QString, QVariant> out;
        int rc = sqlite3_bind_text(mStmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(mStmt)) == SQLITE_ROW) {
                const QVariant value = columnValue(mStmt, 1);
                out.insert(columnValue(mStmt, 0).toString(), value.isNull() ? QString() : value.toString());
            }
        }
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return out;
    }

private:
    LocalSyncDB& mDB;
    sqlite3_stmt* mStmt = nullptr;
};

}  // namespace

// ---- row conversion ----

SyncRows DravikBase::ConvertRecordSetToDict(const QString& sql, const std::vector<SQLiteValue>& values) {
    if (!DB.isOpen())
        throw NilObjectException(QStringLiteral("no local sync database"));
    LocalSyncDB::Guard guard(DB);
    sqlite3* db = DB.handle();
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        throw IOException(message);
    }
    std::vector<QByteArray> keep;
    for (size_t i = 0; i < values.size(); ++i) {
        const SQLiteValue& v = values[i];
        const int index = int(i) + 1;
        switch (v.cls) {
        case SQLiteValue::Class::Null: sqlite3_bind_null(st, index); break;
        case SQLiteValue::Class::Integer: sqlite3_bind_int64(st, index, v.integer); break;
        case SQLiteValue::Class::Real: sqlite3_bind_double(st, index, v.real); break;
        case SQLiteValue::Class::Text:
            keep.push_back(v.text.toUtf8());
            sqlite3_bind_text(st, index, keep.back().constData(), int(keep.back().size()), SQLITE_TRANSIENT);
            break;
        }
    }
    SyncRows rows;
    int64_t position = 0;
    // The columns kept, with their names: read at the first row (a step may
    // prepare the statement anew) and shared by every row after it, which a
    // sync of many rows would otherwise make and test again for each.
    std::vector<std::pair<int, QString>> kept;
    bool named = false;
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            throw IOException(message);
        }
        if (!named) {
            const int count = sqlite3_column_count(st);
            kept.reserve(size_t(count));
            for (int c = 0; c < count; ++c) {
                QString name = QString::fromUtf8(sqlite3_column_name(st, c));
                if (!leftOut(name))
                    kept.emplace_back(c, std::move(name));
            }
            named = true;
        }
        auto row = std::make_shared<QHash<QString, QVariant>>();
        row->reserve(qsizetype(kept.size()));
        for (const auto& [c, name] : kept) {
            if (sqlite3_column_type(st, c) == SQLITE_NULL)
                row->insert(name, QVariant());
            else
                // By its length: a text may hold a NUL, which must not end it.
                row->insert(name, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                    sqlite3_column_bytes(st, c)));
        }
        rows.emplace_back(QString::number(position++), std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

QHash<QString, QVariant> DravikBase::GetPrivateDataFromTable(const QString& table, const QString& guid) {
    QHash<QString, QVariant> out;
    // The table is one of the program's own names; only the guid comes from data.
    if (table != QLatin1String("private_data"))
        return out;
    const DBResult r = DB.exec(QStringLiteral("SELECT prop_name, prop_value FROM private_data WHERE guid = ?"),
                               {SQLiteValue::ofText(guid)});
    if (!r.ok()) {
        Debug::Warning(QStringLiteral("DravikBase.GetPrivateDataFromTable detected an error getting private data.  "
                                      "Error: ") +
                           r.outcome.message,
                       3);
        return out;
    }
    for (const auto& row : r.rows)
        out.insert(row[0].toString(), row[1].isNull() ? QString() : row[1].toString());
    return out;
}

// ---- snapshot and change test ----

bool DravikBase::CreateDBSnapShot() {
    const DBOutcome begun = BeginTransaction();
    if (begun.error) {
        Debug::Warning(QStringLiteral("DravikBase.CreateDBSnapShot could not begin: ") + begun.message, 3);
        return false;
    }
    try {
        for (const char* table : kSnapshotOrder) {
            const QString t = QString::fromLatin1(table);
            const DBResult dropped = DB.exec(QStringLiteral("DROP TABLE IF EXISTS %1_snapshot").arg(t));
            if (!dropped.ok()) {
                Debug::Warning(QStringLiteral("error dropping old %1 snapshot: ")
                                       .arg(t == QLatin1String("private_data") ? QStringLiteral("private_Data") : t) +
                                   dropped.outcome.message,
                               3);
                DB.rollback();
                return false;
            }
            const DBResult made = DB.exec(QStringLiteral("CREATE TABLE %1_snapshot AS Select * FROM %1").arg(t));
            if (!made.ok()) {
                Debug::Warning(QStringLiteral("error creating %1 snapshot: ").arg(t) + made.outcome.message, 3);
                DB.rollback();
                return false;
            }
        }
        // The offers of team projects, where the database holds them; a
        // snapshot left from a database that had them goes with them.
        for (const Offer& o : kOffers) {
            const QString t = QString::fromLatin1(o.links);
            const DBResult dropped = DB.exec(QStringLiteral("DROP TABLE IF EXISTS %1_snapshot").arg(t));
            const bool present = CheckColumnExists(t, QString::fromLatin1(o.column));
            const DBResult made = present ? DB.exec(QStringLiteral("CREATE TABLE %1_snapshot AS Select * FROM %1").arg(t))
                                          : dropped;
            if (!dropped.ok() || !made.ok()) {
                Debug::Warning(QStringLiteral("error creating %1 snapshot: ").arg(t) +
                                   (dropped.ok() ? made.outcome.message : dropped.outcome.message),
                               3);
                DB.rollback();
                return false;
            }
        }
    } catch (...) {
        DB.rollback();
        throw;
    }
    const DBOutcome committed = EndTransaction();
    if (committed.error) {
        Debug::Warning(QStringLiteral("DravikBase.CreateDBSnapShot could not commit: ") + committed.message, 3);
        return false;
    }
    return true;
}

bool DravikBase::CheckForLocalDBUpdates() {
    App* app = App::instance();
    // The last sync a sign-out asked for runs for the account that signed
    // out, whose database stays open: what it brings down is that account's
    // and reaches the records of the file left open, as every cycle's rows do.
    const bool signedOutsSync = !isLoggedIn() && mSignedOutRowsUserID > 0 && !SignInRunning &&
                                !mCycleUser.isEmpty() && mCycleUser == mCurrentUserName;
    if ((!isLoggedIn() && !signedOutsSync) || !app || !app->Prefs ||
        (!app->Prefs->WinPrefSyncCloud && !signedOutsSync) || app->SafeMode)
        return false;
    const DBResult r = DB.exec(QStringLiteral("PRAGMA data_version;"));
    if (!r.ok() || r.rows.empty())
        return false;
    const int64_t v = r.firstInteger();
    if (v == mLast_Data_Version)
        return false;
    mLast_Data_Version = v;
    return true;
}

bool DravikBase::KeepSnapshotRowsOfChanges() {
    const DBOutcome begun = BeginTransaction();
    if (begun.error) {
        Debug::Warning(QStringLiteral("DravikBase.KeepSnapshotRowsOfChanges could not begin: ") + begun.message, 3);
        return false;
    }
    bool ok = true;
    QJsonArray keptGuids;
    for (const Mirrored& m : kMirrored) {
        const QString table = QString::fromLatin1(m.table);
        if (table == QLatin1String("private_data"))
            continue;
        try {
            for (const auto& [key, row] : ConvertRecordSetToDict(syncedRowsQuery(m))) {
                const QString guid = row->value(QStringLiteral("guid")).toString();
                ok = KeepSeenRow(table, guid, *row) && ok;
                keptGuids.append(guid);
            }
        } catch (const IOException& e) {
            Debug::Warning(QStringLiteral("DravikBase.KeepSnapshotRowsOfChanges"), 3, &e);
            ok = false;
        }
    }
    // The private values as last synced of the records kept above and of
    // those whose private values the cycle changed: the next snapshot holds
    // them as the helper left them, which is no base for a change made here
    // meanwhile (taken as the other copy's, it would undo that change, or
    // the other copy's change would be taken as none). The oldest kept stays.
    // Without them the rows are kept as before: their private values are
    // then applied as the next gathering brings them.
    try {
        const QString compared = QString::fromLatin1(kMirrored[0].columns);
        const QString list = QString::fromUtf8(QJsonDocument(keptGuids).toJson(QJsonDocument::Compact));
        QHash<QString, QHash<QString, QVariant>> values;
        for (const auto& [key, row] : ConvertRecordSetToDict(
                 QStringLiteral("SELECT guid FROM (SELECT %1 FROM private_data EXCEPT SELECT %1 FROM "
                                "private_data_snapshot) UNION SELECT guid FROM (SELECT %1 FROM private_data_snapshot "
                                "EXCEPT SELECT %1 FROM private_data) UNION SELECT value FROM json_each(?)")
                     .arg(compared),
                 {SQLiteValue::ofText(list)})) {
            const QVariant guid = row->value(QStringLiteral("guid"));
            if (!guid.isNull())
                values.insert(guid.toString(), {});
        }
        for (const auto& [key, row] : ConvertRecordSetToDict(
                 QStringLiteral("SELECT guid, prop_name, prop_value FROM private_data_snapshot WHERE guid IN (SELECT "
                                "guid FROM (SELECT %1 FROM private_data EXCEPT SELECT %1 FROM private_data_snapshot) "
                                "UNION SELECT guid FROM (SELECT %1 FROM private_data_snapshot EXCEPT SELECT %1 FROM "
                                "private_data) UNION SELECT value FROM json_each(?))")
                     .arg(compared),
                 {SQLiteValue::ofText(list)})) {
            const auto of = values.find(row->value(QStringLiteral("guid")).toString());
            if (of == values.end())
                continue;
            const QVariant value = row->value(QStringLiteral("prop_value"));
            of->insert(row->value(QStringLiteral("prop_name")).toString(),
                       value.isNull() ? QString() : value.toString());
        }
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            if (!KeepSeenRow(QStringLiteral("private_data"), it.key(), it.value()))
                break;
    } catch (const IOException& e) {
        Debug::Warning(QStringLiteral("DravikBase.KeepSnapshotRowsOfChanges could not keep the private values"), 3,
                       &e);
    }
    if (!ok) {
        DB.rollback();
        return false;
    }
    const DBOutcome committed = EndTransaction();
    return !committed.error;
}

void DravikBase::AddLastSyncedRows(ChangeSet& changes, bool full) {
    for (const Mirrored& m : kMirrored) {
        const QString table = QString::fromLatin1(m.table);
        if (table == QLatin1String("private_data"))
            continue;
        const SyncRows updates = changes.value(table + QStringLiteral("_updates"));
        const SyncRows deletes = changes.value(table + QStringLiteral("_deletes"));
        if (updates.empty() && deletes.empty())
            continue;
        QHash<QString, SyncRow> before;
        QSet<QString> changed;
        try {
            if (full) {
                for (const auto& [key, row] : ConvertRecordSetToDict(syncedRowsQuery(m)))
                    before.insert(row->value(QStringLiteral("guid")).toString(), row);
                for (const auto& [key, row] : ConvertRecordSetToDict(changedGuidsQuery(m)))
                    changed.insert(row->value(QStringLiteral("guid")).toString());
            } else {
                // The gathering's own rows are the changed ones (a parent row
                // it added for changed private values is keyed by its guid):
                // the snapshot is read for them alone.
                QJsonArray guids;
                for (const auto& [key, row] : updates) {
                    const QString guid = row->value(QStringLiteral("guid")).toString();
                    if (key != guid) {
                        changed.insert(guid);
                        guids.append(guid);
                    }
                }
                for (const auto& [key, row] : deletes)
                    guids.append(row->value(QStringLiteral("guid")).toString());
                const QString list = QString::fromUtf8(QJsonDocument(guids).toJson(QJsonDocument::Compact));
                for (const auto& [key, row] : ConvertRecordSetToDict(
                         QStringLiteral("SELECT * FROM %1_snapshot WHERE guid IN (SELECT value FROM json_each(?))")
                             .arg(table),
                         {SQLiteValue::ofText(list)}))
                    before.insert(row->value(QStringLiteral("guid")).toString(), row);
            }
        } catch (const IOException&) {
            // Without a snapshot the rows as last synced are not known: the
            // rows are applied as they were before merging existed.
            continue;
        }
        const QHash<QString, KeptRow> kept = KeptSyncedRows(table);
        const QHash<QString, KeptRow> keptPrivate = KeptSyncedRows(QStringLiteral("private_data"));
        SyncRows lastSynced;
        SyncRows waiting;
        const auto add = [&](const SyncRows& rows, bool deletion) {
            for (const auto& [key, row] : rows) {
                const QString guid = row->value(QStringLiteral("guid")).toString();
                if (const auto k = kept.constFind(guid); k != kept.constEnd()) {
                    lastSynced.emplace_back(guid, k->row);
                    if (k->changedHere)
                        waiting.emplace_back(guid, nullptr);
                } else if (const auto b = before.constFind(guid); b != before.constEnd()) {
                    lastSynced.emplace_back(guid, *b);
                } else if (!deletion && !changed.contains(guid)) {
                    // Brought along unchanged (a full gathering, or a parent
                    // of changed private values): as it was synced.
                    lastSynced.emplace_back(guid, row);
                }
            }
        };
        add(updates, false);
        add(deletes, true);
        // The private values beside a project's, category's or session's
        // row as last synced: what a merge of the row with a change waiting
        // here needs to tell a private value the other copy changed from one
        // it only carries along. A failed cycle kept them for its records (the
        // snapshot no longer holds them as they were); a row a failed cycle
        // kept without them has none. The others, rows kept only for a change
        // written here among them: one query for the table.
        SyncRows syncedPrivate;
        if (table == QLatin1String("project") || table == QLatin1String("category") ||
            table == QLatin1String("session")) {
            QJsonArray guids;
            QHash<QString, SyncRow> values;
            QSet<QString> fromKept;
            for (const auto& [guid, row] : lastSynced) {
                if (values.contains(guid) || fromKept.contains(guid))
                    continue;
                if (const auto k = keptPrivate.constFind(guid); k != keptPrivate.constEnd()) {
                    syncedPrivate.emplace_back(guid, k->row);
                    fromKept.insert(guid);
                    continue;
                }
                if (const auto k = kept.constFind(guid); k != kept.constEnd() && k->seen)
                    continue;
                guids.append(guid);
                values.insert(guid, std::make_shared<QHash<QString, QVariant>>());
            }
            try {
                if (!guids.isEmpty()) {
                    const QString list = QString::fromUtf8(QJsonDocument(guids).toJson(QJsonDocument::Compact));
                    for (const auto& [key, entry] : ConvertRecordSetToDict(
                             QStringLiteral("SELECT guid, prop_name, prop_value FROM private_data_snapshot "
                                            "WHERE guid IN (SELECT value FROM json_each(?))"),
                             {SQLiteValue::ofText(list)})) {
                        const auto of = values.constFind(entry->value(QStringLiteral("guid")).toString());
                        if (of == values.constEnd())
                            continue;
                        const QVariant value = entry->value(QStringLiteral("prop_value"));
                        (*of)->insert(entry->value(QStringLiteral("prop_name")).toString(),
                                      value.isNull() ? QString() : value.toString());
                    }
                }
                for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                    syncedPrivate.emplace_back(it.key(), it.value());
            } catch (const IOException&) {
                // No snapshot of the private values: they are applied as the
                // row brings them.
            }
        }
        if (!syncedPrivate.empty())
            changes.insert(table + QStringLiteral("_synced_private"), std::move(syncedPrivate));
        if (!lastSynced.empty())
            changes.insert(table + QStringLiteral("_last_synced"), std::move(lastSynced));
        if (!waiting.empty())
            changes.insert(table + QStringLiteral("_changes_waiting"), std::move(waiting));
    }
}

// ---- gathering ----

std::optional<ChangeSet> DravikBase::GatherChanges() {
    ChangeSet changes;
    QHash<QString, int64_t> counts;
    const bool full = ReSyncFlag;
    for (const Mirrored& m : kMirrored) {
        const QString table = QString::fromLatin1(m.table);
        QString sql;
        if (full) {
            sql = QString::fromLatin1(m.fullQuery);
        } else {
            QStringList cols;
            for (const QString& c : QString::fromLatin1(m.columns).split(QLatin1Char(',')))
                cols << QLatin1Char('"') + c + QLatin1Char('"');
            const QString list = cols.join(QStringLiteral(", "));
            sql = QStringLiteral("SELECT %1 FROM ( SELECT %1 FROM %2 EXCEPT SELECT %1 FROM %2_snapshot ORDER BY guid ) "
                                 "T ORDER BY guid")
                      .arg(list, table);
        }
        try {
            SyncRows rows = ConvertRecordSetToDict(sql);
            counts.insert(table + QStringLiteral("_updates"), int64_t(rows.size()));
            changes.insert(table + QStringLiteral("_updates"), std::move(rows));
        } catch (const IOException&) {
            // A failed query leaves its key out.
        }
        if (!m.deletes)
            continue;
        try {
            // A row without a guid (a damaged server's) would make every
            // NOT IN test unknown: no deletion of the table would be seen.
            SyncRows rows = ConvertRecordSetToDict(
                QStringLiteral("SELECT guid FROM %1_snapshot AS s WHERE s.guid NOT IN (Select guid from %1 WHERE guid "
                               "IS NOT NULL)")
                    .arg(table));
            // A row a failed cycle deleted is in no snapshot since.
            for (auto& [key, row] : KeptDeletions(table, true))
                rows.emplace_back(QString::number(rows.size()), std::move(row));
            counts.insert(table + QStringLiteral("_deletes"), int64_t(rows.size()));
            changes.insert(table + QStringLiteral("_deletes"), std::move(rows));
        } catch (const IOException&) {
        }
    }
    BuildParentRowsForPrivateData(changes, counts);
    if (!full) {
        BuildProjectRowsForTeamChanges(changes, counts);
        BuildRowsNamingNewRecords(changes, counts);
    }
    AddLastSyncedRows(changes, full);
    if (full) {
        Debug::Msg(QStringLiteral("****** Full Synchronization Detected! *******"));
        ReSyncFlag = false;
    }
    int64_t total = 0;
    for (int64_t n : counts)
        total += n;
    if (total <= 0)
        return std::nullopt;
    struct Line {
        const char* prefix;
        const char* first;
        const char* second;
    };
    for (const Line& l : {Line{"Inbound Client       (U/D) Count = (", "client_updates", "client_deletes"},
                          Line{"Inbound Employee     (U/D) Count = (", "employee_updates", nullptr},
                          Line{"Inbound Project      (U/D) Count = (", "project_updates", "project_deletes"},
                          Line{"Inbound Category     (U/D) Count = (", "category_updates", "category_deletes"},
                          Line{"Inbound Session      (U/D) Count = (", "session_updates", "session_deletes"},
                          Line{"Inbound Private_Data (U/D) Count = (", "private_data_updates",
                               "private_data_deletes"}}) {
        const QString first = QString::fromLatin1(l.first);
        if (!counts.contains(first) || (l.second && !counts.contains(QString::fromLatin1(l.second))))
            break;
        Debug::Msg(QString::fromLatin1(l.prefix) + QString::number(counts.value(first)) +
                   (l.second ? QStringLiteral("/") + QString::number(counts.value(QString::fromLatin1(l.second)))
                             : QStringLiteral("/0")) +
                   QStringLiteral(")"));
    }
    return changes;
}

SyncRows DravikBase::KeptDeletions(const QString& table, bool notInSnapshot) {
    // The row the records knew, kept for a failed cycle, still says the
    // row went, where neither the table nor the snapshot tells it any more.
    try {
        return ConvertRecordSetToDict(
            QStringLiteral("SELECT k.guid AS guid FROM synced_rows AS k WHERE k.tbl = ? AND k.seen IS NOT NULL AND "
                           "NOT EXISTS (SELECT 1 FROM %1 AS t WHERE t.guid = k.guid)%2")
                .arg(table, notInSnapshot ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1_snapshot AS s WHERE "
                                                           "s.guid = k.guid)")
                                                .arg(table)
                                          : QString()),
            {SQLiteValue::ofText(table)});
    } catch (const IOException&) {
        // No row kept (no table of them yet): nothing went unseen.
        return {};
    }
}

void DravikBase::BuildParentRowsForPrivateData(ChangeSet& changes, QHash<QString, int64_t>& counts) {
    const auto privateRows = changes.constFind(QStringLiteral("private_data_updates"));
    if (privateRows == changes.constEnd())
        throw KeyNotFoundException(QStringLiteral("private_data_updates"));
    const SyncRows rows = *privateRows;
    static const char* const kAll[] = {"project", "session", "category", "client", "employee"};
    for (const auto& [key, row] : rows) {
        if (!row)
            throw NilObjectException(QStringLiteral("a private data row"));
        const QVariant g = row->value(QStringLiteral("guid"));
        const QString guid = g.isNull() ? QString() : g.toString();
        const QChar first = guid.isEmpty() ? QChar() : guid.at(0).toUpper();
        // The UID's first letter names the likely table, looked in first.
        // The others follow: a record may hold a UID of another making (a
        // phone's own, an older program's), and its private values changed
        // elsewhere would otherwise never reach it. The preferences' values
        // have no parent row.
        if (guid.compare(QLatin1String("PREFERENCES"), Qt::CaseInsensitive) == 0)
            continue;
        const char* likely = first == QLatin1Char('P')   ? "project"
                             : first == QLatin1Char('S') ? "session"
                             : first == QLatin1Char('C') ? "category"
                             : first == QLatin1Char('L') ? "client"
                             : first == QLatin1Char('E') ? "employee"
                                                         : nullptr;
        std::vector<QString> tables;
        if (likely)
            tables.push_back(QString::fromLatin1(likely));
        for (const char* t : kAll)
            if (!likely || qstrcmp(t, likely) != 0)
                tables.push_back(QString::fromLatin1(t));
        for (const QString& table : tables)
            if (AddParentRow(changes, counts, table, guid))
                break;
    }
}

bool DravikBase::AddParentRow(ChangeSet& changes, QHash<QString, int64_t>& counts, const QString& table,
                              const QString& guid) {
    SyncRows parent;
    try {
        parent = ConvertRecordSetToDict(QStringLiteral("SELECT * FROM %1 WHERE guid = ? LIMIT 1").arg(table),
                                        {SQLiteValue::ofText(guid)});
    } catch (const IOException&) {
        return false;
    }
    if (parent.empty())
        return false;
    const QString updateKey = table + QStringLiteral("_updates");
    auto set = changes.find(updateKey);
    if (set == changes.end())
        throw KeyNotFoundException(updateKey);
    auto same = std::find_if(set->begin(), set->end(), [&](const auto& r) { return r.first == guid; });
    if (same != set->end())
        same->second = parent.front().second;
    else
        set->emplace_back(guid, parent.front().second);
    auto count = counts.find(updateKey);
    if (count == counts.end())
        throw KeyNotFoundException(updateKey);
    ++count.value();
    return true;
}

void DravikBase::BuildProjectRowsForTeamChanges(ChangeSet& changes, QHash<QString, int64_t>& counts) {
    // A team row added, changed or removed for the signed-in member changes
    // that member's rights on the project although the project row may not
    // have changed: the project row goes out again, and its import reads the
    // rights anew.
    if (!changes.contains(QStringLiteral("project_updates")))
        return;
    SyncRows projects;
    try {
        const QString cols = QString::fromLatin1(kTeamColumns);
        projects = ConvertRecordSetToDict(
            QStringLiteral("SELECT project_guid AS guid FROM (SELECT %1 FROM proj2emp EXCEPT SELECT %1 FROM "
                           "proj2emp_snapshot) WHERE email = ?1 COLLATE BW_MEMBER UNION SELECT project_guid FROM "
                           "(SELECT %1 FROM proj2emp_snapshot EXCEPT SELECT %1 FROM proj2emp) WHERE email = ?1 "
                           "COLLATE BW_MEMBER")
                .arg(cols),
            {SQLiteValue::ofText(mCurrentUserName)});
    } catch (const IOException& e) {
        Debug::Warning(QStringLiteral("DravikBase.GatherChanges could not compare the team rows"), 3, &e);
        return;
    }
    // The member's own team row changed, or the project passed to another
    // owner: where the member may now see the others' time (by the team row,
    // or as the project's owner), the colleagues' sessions already in the
    // database go out again too. They came in while the member could not see
    // them and were passed over; their rows have not changed since, so
    // nothing else would bring them now that the member may. They follow the
    // project's row, which carries the new right to the session store first.
    if (changes.contains(QStringLiteral("session_updates"))) {
        try {
            const QString cols = QString::fromLatin1(kTeamColumns);
            const SyncRows theirs = ConvertRecordSetToDict(
                QStringLiteral("SELECT s.* FROM session AS s JOIN project AS p ON p.guid = s.project_guid "
                               "WHERE s.project_guid IN (SELECT project_guid FROM (SELECT %1 FROM proj2emp EXCEPT "
                               "SELECT %1 FROM proj2emp_snapshot) WHERE email = ?1 COLLATE BW_MEMBER UNION "
                               "SELECT guid FROM (SELECT guid, zuser_id FROM project EXCEPT SELECT guid, zuser_id FROM "
                               "project_snapshot)) AND (p.zuser_id = ?2 OR EXISTS (SELECT 1 FROM proj2emp AS t "
                               "WHERE t.project_guid = s.project_guid AND t.email = ?1 COLLATE BW_MEMBER AND "
                               "t.allowed_to_see_others = '1')) AND (?2 IS NULL OR ifnull(s.employee_guid, '') <> "
                               "CAST(?2 AS TEXT))")
                    .arg(cols),
                {SQLiteValue::ofText(mCurrentUserName),
                 CurrentUserID > 0 ? SQLiteValue::ofInteger(CurrentUserID) : SQLiteValue::null()});
            // Those the pull brought go out anyway: at a first download every
            // project and team row is new, and all the team's sessions come
            // back here, each already among the session updates.
            const QString updates = QStringLiteral("session_updates");
            auto set = changes.find(updates);
            QSet<QString> pulled;
            for (const auto& [key, row] : *set)
                if (row)
                    pulled.insert(row->value(QStringLiteral("guid")).toString());
            for (const auto& [key, row] : theirs) {
                const QString guid = row->value(QStringLiteral("guid")).toString();
                if (guid.isEmpty() || pulled.contains(guid))
                    continue;
                pulled.insert(guid);
                set->emplace_back(guid, row);
                ++counts[updates];
            }
        } catch (const IOException& e) {
            Debug::Warning(QStringLiteral("DravikBase.GatherChanges could not read the team's sessions"), 3, &e);
        }
    }
    // Any member's rate set, changed or cleared elsewhere (a member who
    // joins or leaves without a rate changes no rate): the project's
    // import reads its members' rates anew, which the sessions of the
    // project are billed at (here and in the sessions the same pull brings).
    // Only where both the table and its snapshot have rates: the column
    // comes with a later schema, which a sync may just have brought.
    if (CheckColumnExists(QStringLiteral("proj2emp"), QStringLiteral("rate")) &&
        CheckColumnExists(QStringLiteral("proj2emp_snapshot"), QStringLiteral("rate"))) {
        try {
            const QString cols = QString::fromLatin1(kTeamRateColumns);
            SyncRows rated = ConvertRecordSetToDict(
                QStringLiteral("SELECT project_guid AS guid FROM (SELECT %1 FROM proj2emp WHERE rate IS NOT NULL "
                               "EXCEPT SELECT %1 FROM proj2emp_snapshot WHERE rate IS NOT NULL) UNION SELECT "
                               "project_guid FROM (SELECT %1 FROM proj2emp_snapshot WHERE rate IS NOT NULL EXCEPT "
                               "SELECT %1 FROM proj2emp WHERE rate IS NOT NULL)")
                    .arg(cols));
            for (auto& entry : rated)
                projects.push_back(std::move(entry));
        } catch (const IOException& e) {
            Debug::Warning(QStringLiteral("DravikBase.GatherChanges could not compare the team rates"), 3, &e);
        }
    }
    QSet<QString> added;
    for (const auto& [key, row] : projects) {
        const QString guid = row->value(QStringLiteral("guid")).toString();
        if (!added.contains(guid)) {
            added.insert(guid);
            AddParentRow(changes, counts, QStringLiteral("project"), guid);
        }
    }
    // The clients and categories the project offers go out again with it:
    // a client held back while the member could not see the project's rates
    // arrives once the member may, and a category shows or hides its rate
    // as the member's rights now say, though neither row changed.
    for (const QString& projectGuid : added) {
        for (const Offer& o : kOffers) {
            if (!changes.contains(QString::fromLatin1(o.table) + QStringLiteral("_updates")))
                continue;
            SyncRows linked;
            try {
                linked = ConvertRecordSetToDict(
                    QStringLiteral("SELECT %1 AS guid FROM %2 WHERE project_guid = ?")
                        .arg(QString::fromLatin1(o.column), QString::fromLatin1(o.links)),
                    {SQLiteValue::ofText(projectGuid)});
            } catch (const IOException& e) {
                Debug::Warning(QStringLiteral("DravikBase.GatherChanges could not read what a project offers"), 3,
                               &e);
                continue;
            }
            for (const auto& [key, row] : linked) {
                const QVariant g = row->value(QStringLiteral("guid"));
                if (!g.isNull() && !g.toString().isEmpty())
                    AddParentRow(changes, counts, QString::fromLatin1(o.table), g.toString());
            }
        }
    }
    // A client or category a team project started or stopped offering goes
    // out again too: a category newly offered by a project that withholds
    // rates hides its rate (and shows it again once no longer offered there),
    // a client held back may now arrive, though neither row changed.
    for (const Offer& o : kOffers) {
        const QString table = QString::fromLatin1(o.table);
        const QString links = QString::fromLatin1(o.links);
        const QString column = QString::fromLatin1(o.column);
        if (!changes.contains(table + QStringLiteral("_updates")) || !CheckColumnExists(links, column) ||
            !CheckColumnExists(links + QStringLiteral("_snapshot"), column))
            continue;
        SyncRows moved;
        try {
            moved = ConvertRecordSetToDict(
                QStringLiteral("SELECT %1 AS guid FROM (SELECT project_guid, %1 FROM %2 EXCEPT SELECT project_guid, %1 "
                               "FROM %2_snapshot) UNION SELECT %1 FROM (SELECT project_guid, %1 FROM %2_snapshot "
                               "EXCEPT SELECT project_guid, %1 FROM %2)")
                    .arg(column, links));
        } catch (const IOException& e) {
            Debug::Warning(QStringLiteral("DravikBase.GatherChanges could not compare what projects offer"), 3, &e);
            continue;
        }
        for (const auto& [key, row] : moved) {
            const QVariant g = row->value(QStringLiteral("guid"));
            if (!g.isNull() && !g.toString().isEmpty())
                AddParentRow(changes, counts, table, g.toString());
        }
    }
}

void DravikBase::BuildRowsNamingNewRecords(ChangeSet& changes, QHash<QString, int64_t>& counts) {
    // The rows of a record and of the records it names can reach this copy
    // in different cycles. A project taken in before its client or category
    // arrived holds none of it, and a colleague's session taken in before
    // the colleague's row is filed under the signed-in member; their rows,
    // unchanged, would not come again. They go out again with the record
    // they name, which is posted before them. Rows the cycle brought anyway
    // are not added twice.
    // A team member's row becomes a member here only once it has a name: a
    // colleague's row that arrived nameless and is named now counts as new.
    struct Naming {
        const char* table;   // the rows that name
        const char* column;  // their column naming the new record
        const char* named;   // the table of the new record
        const char* taken;   // which of its rows the records take in
    };
    static const Naming kNaming[] = {{"project", "client_guid", "client", "1"},
                                     {"project", "category_guid", "category", "1"},
                                     {"session", "employee_guid", "employee",
                                      "ifnull(first, '') <> '' OR ifnull(last, '') <> ''"}};
    QHash<QString, QSet<QString>> pulled;
    for (const Naming& n : kNaming) {
        const QString table = QString::fromLatin1(n.table);
        const QString named = QString::fromLatin1(n.named);
        const auto rows = changes.constFind(table + QStringLiteral("_updates"));
        const auto namedRows = changes.constFind(named + QStringLiteral("_updates"));
        if (rows == changes.constEnd() || namedRows == changes.constEnd() || namedRows->empty())
            continue;
        if (!pulled.contains(table)) {
            QSet<QString>& guids = pulled[table];
            for (const auto& [key, row] : *rows)
                if (row)
                    guids.insert(row->value(QStringLiteral("guid")).toString());
        }
        SyncRows naming;
        try {
            naming = ConvertRecordSetToDict(
                QStringLiteral("SELECT r.guid AS guid FROM %1 AS r WHERE CAST(r.%2 AS TEXT) IN (SELECT CAST(guid AS "
                               "TEXT) FROM %3 WHERE %4 EXCEPT SELECT CAST(guid AS TEXT) FROM %3_snapshot WHERE %4) "
                               "AND r.guid IN (SELECT guid FROM %1_snapshot)")
                    .arg(table, QString::fromLatin1(n.column), named, QString::fromLatin1(n.taken)));
        } catch (const IOException& e) {
            Debug::Warning(QStringLiteral("DravikBase.GatherChanges could not read the rows naming new records"), 3,
                           &e);
            continue;
        }
        QSet<QString>& guids = pulled[table];
        for (const auto& [key, row] : naming) {
            const QString guid = row->value(QStringLiteral("guid")).toString();
            if (guid.isEmpty() || guids.contains(guid))
                continue;
            guids.insert(guid);
            AddParentRow(changes, counts, table, guid);
        }
    }
}

// ---- broadcast ----

bool DravikBase::BroadcastChanges(const ChangeSet& changes, bool now) {
    // The records are built here, on the calling thread; private values are
    // read here too.
    QHash<QString, std::vector<std::shared_ptr<DataToFromSync>>> lists;
    const QString guidKey = QStringLiteral("guid");
    // The reader's statement is finalized before anything is posted: the
    // records' listeners may close the database.
    std::optional<PrivateValuesReader> privateValues(std::in_place, DB);
    // The rows as last synced, and the guids of the changes made here that
    // wait, by table.
    QHash<QString, QHash<QString, SyncRow>> lastSynced;
    QHash<QString, QHash<QString, SyncRow>> syncedPrivate;
    QHash<QString, QSet<QString>> waiting;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (it.key().endsWith(QLatin1String("_synced_private"))) {
            QHash<QString, SyncRow>& rows = syncedPrivate[it.key().chopped(15)];
            for (const auto& [guid, row] : it.value())
                rows.insert(guid, row);
        } else if (it.key().endsWith(QLatin1String("_last_synced"))) {
            QHash<QString, SyncRow>& rows = lastSynced[it.key().chopped(12)];
            for (const auto& [guid, row] : it.value())
                rows.insert(guid, row);
        } else if (it.key().endsWith(QLatin1String("_changes_waiting"))) {
            QSet<QString>& guids = waiting[it.key().chopped(16)];
            for (const auto& entry : it.value())
                guids.insert(entry.first);
        }
    }
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        const KeyKind* match = nullptr;
        for (const KeyKind& k : kBroadcastKeys)
            if (it.key().compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
                match = &k;
        if (!match)
            continue;
        const QString table = it.key().left(it.key().lastIndexOf(QLatin1Char('_'))).toLower();
        const auto syncedRows = lastSynced.constFind(table);
        const auto waitingGuids = waiting.constFind(table);
        const bool prefs = QLatin1String(match->key) == QLatin1String("private_data_updates");
        const bool inserts = QLatin1String(match->key) == QLatin1String("session_inserts");
        // One text of the kind for all the key's records.
        const QString kind = QString::fromLatin1(match->kind);
        std::vector<std::shared_ptr<DataToFromSync>>* list = nullptr;
        for (const auto& [rowKey, row] : it.value()) {
            if (!row)
                throw NilObjectException(QStringLiteral("a changed row"));
            const auto guidValue = row->constFind(guidKey);
            if (guidValue == row->constEnd())
                throw KeyNotFoundException(guidKey);
            const QString guid = guidValue->toString();
            if (prefs && guid.compare(QLatin1String("PREFERENCES"), Qt::CaseInsensitive) != 0)
                continue;
            auto record = std::make_shared<DataToFromSync>(kind, match->deleted);
            record->SetDataPublic(row);
            if (syncedRows != lastSynced.constEnd()) {
                if (const auto synced = syncedRows->constFind(guid); synced != syncedRows->constEnd())
                    record->LastSynced = *synced;
            }
            if (const auto privateRows = syncedPrivate.constFind(table); privateRows != syncedPrivate.constEnd())
                if (const auto synced = privateRows->constFind(guid); synced != privateRows->constEnd())
                    record->LastSyncedPrivate = *synced;
            if (waitingGuids != waiting.constEnd() && waitingGuids->contains(guid))
                record->LocalChangeWaits = true;
            std::optional<QHash<QString, QVariant>> priv = privateValues->read(guid);
            if (!priv)
                priv = GetPrivateDataFromTable(QStringLiteral("private_data"), guid);
            record->SetDataPrivate(std::make_shared<QHash<QString, QVariant>>(std::move(*priv)));
            if (!list)
                list = &lists[kind];
            list->push_back(std::move(record));
            if (inserts) {
                if (!row->contains(QStringLiteral("notes")))
                    throw KeyNotFoundException(QStringLiteral("notes"));
                Debug::Msg(QStringLiteral("Got session insert with comment: ") +
                           row->value(QStringLiteral("notes")).toString());
            }
        }
    }
    privateValues.reset();
    noteSuccessors(lists);
    // Posting, the queue and the window freeze belong to the main thread.
    // Both freezes are always released, also after an error.
    std::shared_ptr<Broadcaster> bus = MyBroadcaster;
    bool posted = false;
    auto post = [&] {
        App* app = App::instance();
        if (!bus)
            return;
        // A record still waiting in the outbound queue holds a change of
        // its own that the rows have not seen; so does one whose change is
        // still on its way there, waiting on the change keeper's bus for its
        // delivery step (notes typed a moment ago). Applied whole, the row
        // would put back the values that change replaced.
        const std::vector<std::shared_ptr<SyncableData>> queued = QueueSnapshot();
        QSet<QString> keys;
        for (const auto& r : queued)
            if (r)
                keys.insert(kindText(r->SyncKind()) + QLatin1Char('\t') + r->GetUID());
        QSet<QString> onTheirWay;
        if (app && app->ChangeKeeper)
            for (const QString& key : app->ChangeKeeper->GetBroadcaster()->QueuedKeys())
                onTheirWay.insert(key);
        if (!keys.isEmpty() || !onTheirWay.isEmpty()) {
            for (auto list = lists.begin(); list != lists.end(); ++list)
                for (const auto& record : *list) {
                    const QString guid = record->GetPublicData()->value(guidKey).toString();
                    if (onTheirWay.contains(ChangeKeeper::WaitingKey(kindOf(record->Kind), guid)) ||
                        keys.contains(record->Kind + QLatin1Char('\t') + guid))
                        record->LocalChangeWaits = true;
                }
        }
        bus->Freeze(true);
        try {
            for (const PostStep& step : kPostOrder) {
                // The list itself, not a copy: a copy would take and drop a
                // reference on every record of a sync of many rows.
                const auto records = lists.constFind(QString::fromLatin1(step.kind));
                if (records == lists.constEnd())
                    continue;
                for (const auto& record : *records)
                    if (step.rows == Rows::All || record->Deleted == (step.rows == Rows::Deletions))
                        bus->AddToQueue(QVariant::fromValue(record), nullptr, QString());
            }
        } catch (...) {
            bus->Freeze(false);
            throw;
        }
        bus->Freeze(false);
        lowerPhonesNextSync(app, lists);
        if (app)
            app->Freeze = true;
        try {
            bus->ProcessQueue(now);
        } catch (...) {
            if (app)
                app->Unfreeze(100);
            throw;
        }
        if (app)
            app->Unfreeze(100);
        // Once a quit has begun the bus takes no posts and hands out none: the
        // records never reached the stores, and the cycle keeps its rows for
        // the next start instead of counting them delivered.
        posted = !App::Quitting();
    };
    if (onMainThread()) {
        post();
    } else {
        std::exception_ptr failure;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                try {
                    post();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    }
    return posted;
}

void DravikBase::LoadFromLocalDB() {
    if (!DB.isOpen())
        throw NilObjectException(QStringLiteral("no local sync database"));
    ChangeSet changes;
    struct Step {
        const char* sql;
        const char* table;
    };
    for (const Step& s : {Step{"SELECT * FROM Employee", "employee"}, Step{"SELECT * FROM client", "client"},
                          Step{"SELECT * FROM project", "project"}, Step{"SELECT * FROM category", "category"},
                          Step{"SELECT project_guid, * FROM session", "session"}}) {
        SyncRows rows;
        try {
            rows = ConvertRecordSetToDict(QString::fromLatin1(s.sql));
        } catch (const IOException&) {
            continue;
        }
        Debug::Msg(QStringLiteral("DravikBase.LoadFromLocalDB Returning all rows from %1, count=")
                       .arg(QString::fromLatin1(s.table)) +
                   QString::number(rows.size()));
        changes.insert(QString::fromLatin1(s.table) + QStringLiteral("_updates"), std::move(rows));
    }
    // The rows a failed cycle deleted, which the records still hold when the
    // account signs in again with the data file open before a good cycle:
    // the reload forgets the rows kept for that cycle, and with them the last
    // word of those deletions.
    for (const char* table : {"client", "project", "category", "session"}) {
        SyncRows gone = KeptDeletions(QString::fromLatin1(table), false);
        if (!gone.empty())
            changes.insert(QString::fromLatin1(table) + QStringLiteral("_deletes"), std::move(gone));
    }
    // The account's rounding, the preferences' private values: the
    // preferences file may hold other values (reset after damage, left by a
    // newer version, or written before the last run's import when that run
    // was killed), and no cycle brings the row again until it changes. One
    // row of the guid carries all its values.
    try {
        SyncRows rounding = ConvertRecordSetToDict(
            QStringLiteral("SELECT * FROM private_data WHERE guid = ? COLLATE NOCASE LIMIT 1"),
            {SQLiteValue::ofText(QStringLiteral("PREFERENCES"))});
        if (!rounding.empty())
            changes.insert(QStringLiteral("private_data_updates"), std::move(rounding));
    } catch (const IOException&) {
    }
    if (BroadcastChanges(changes, true))
        SettleSyncedRowsAfterLoad();
}

// ---- observers ----

void DravikBase::RegisterObserver(const std::shared_ptr<DravikObserverInterface>& observer) {
    QMutexLocker lock(&mObserverLock);
    mSyncObservers.push_back(observer);
}

void DravikBase::RemoveObserver(const DravikObserverInterface* observer) {
    QMutexLocker lock(&mObserverLock);
    for (auto it = mSyncObservers.begin(); it != mSyncObservers.end(); ++it) {
        if (it->lock().get() == observer) {
            mSyncObservers.erase(it);
            return;
        }
    }
}

bool DravikBase::NotifyObservers(int64_t kind, const QString& text, const std::optional<ChangeSet>& changes) {
    if (kind < 0 || kind > 2)
        return true;
    std::vector<std::weak_ptr<DravikObserverInterface>> observers;
    {
        QMutexLocker lock(&mObserverLock);
        observers = mSyncObservers;
    }
    // Observers are told on the main thread, in the cycle's order: each
    // call is queued there before the cycle goes on.
    auto tell = [observers](auto call) {
        auto walk = [observers, call] {
            for (const auto& weak : observers)
                if (std::shared_ptr<DravikObserverInterface> o = weak.lock())
                    call(*o);
        };
        if (onMainThread()) {
            walk();
            return;
        }
        std::exception_ptr failure;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                try {
                    walk();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    };
    try {
        if (kind == 0) {
            Debug::Msg(QStringLiteral("Dravik Sync Beginning"));
            tell([](DravikObserverInterface& o) { o.SyncBegin(); });
        } else if (kind == 1) {
            const ChangeSet set = changes.value_or(ChangeSet());
            tell([set](DravikObserverInterface& o) { o.UpdatesAvailable(set); });
            if (!BroadcastChanges(set, false))
                return false;
        } else {
            App* app = App::instance();
            if (app && app->StageCode() < App::kFinalStage && app->SyncLogger)
                app->SyncLogger->Append(QStringLiteral("\nSync Ending, total Sync time = ") +
                                            QLocale(QLocale::English).toString(LastSyncDuration / 1000.0, 'f', 1) +
                                            QStringLiteral("s"),
                                        false);
            tell([text](DravikObserverInterface& o) { o.SyncEnd(text); });
            // Taken and emptied in one step, while the cycle still runs.
            const std::vector<int64_t> employees = TakeEmployeesToNotify();
            if (ChangeWatcher)
                ChangeWatcher->SyncFinished(employees);
        }
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.NotifyObservers"), 4, std::current_exception());
        return false;
    }
}
