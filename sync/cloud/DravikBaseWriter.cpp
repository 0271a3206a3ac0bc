// The outbound writer: one record into the local sync database, inside one
// write transaction, with its private values, its row, the project link rows
// and the team notice. Every statement's outcome is judged; any failure rolls
// the whole record back.
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/CloudChangeWatcher.h"

#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/FieldMerge.h"
#include "core/changes/PlaceholderNames.h"
#include "core/changes/SyncableData.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/LiveRecord.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <functional>

namespace {

// A column name from an export's keys, as a quoted identifier.
QString ident(const QString& name) {
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// The column of a row read from the database, any letter case; an invalid
// value when the row has none.
QVariant columnOf(const QHash<QString, QVariant>& row, const QString& name) {
    const auto exact = row.constFind(name);
    if (exact != row.constEnd())
        return *exact;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

QVariant variantOf(const SQLiteValue& v) {
    switch (v.cls) {
    case SQLiteValue::Class::Null: return QVariant();
    case SQLiteValue::Class::Integer: return QVariant(qint64(v.integer));
    case SQLiteValue::Class::Real: return QVariant(v.real);
    case SQLiteValue::Class::Text: return QVariant(v.text);
    }
    return QVariant();
}

bool isConstraint(const DBOutcome& o) {
    return o.error && (o.code & 0xff) == SQLITE_CONSTRAINT;
}

void syncLog(const QString& text) {
    App* app = App::instance();
    if (app && app->SyncLogger)
        app->SyncLogger->Append(text, false);
}

struct KindInfo {
    const char* kind;
    const char* table;
};
// The kinds the writer knows, in the order it tests them; table names come
// only from here.
constexpr KindInfo kKinds[] = {
    {"Employee", "employee"}, {"Session", "session"}, {"Category", "category"},
    {"Project", "project"},   {"Client", "client"},   {"PROJECT_AVAILABLE_CATEGORIES", "PROJECT_AVAILABLE_CATEGORIES"},
    {"PREF", nullptr},
};

}  // namespace

// ---- transactions ----

DBOutcome DravikBase::BeginTransaction() {
    // The main thread never waits past the connection's own busy time-out;
    // the sync thread retries for up to 600 s.
    const DBOutcome o = DB.begin(onMainThread() ? 0 : 600000);
    if (o.error && (o.code & 0xff) == SQLITE_BUSY && !onMainThread())
        Debug::Warning(QStringLiteral("DravikBase.BeginTransaction - Exclusive lock retrys are "
                                      "exhausted, aborting"),
                       3);
    return o;
}

DBOutcome DravikBase::EndTransaction() {
    return DB.commit();
}

// ---- write check ----

void DravikBase::RegisterObserver(ConstraintObserver observer) {
    mObservers.push_back(std::move(observer));
}

bool DravikBase::LastDBWriteWasOK(const DataToFromSync& row, const DBOutcome& outcome,
                                  const QString& statement) {
    if (!outcome.error)
        return true;
    if (outcome.code == 2067) {
        Debug::Warning(QStringLiteral("DravikBase.LastDBWriteWasOK UNIQUE CONSTRAINT DETECTED WHILE "
                                      "while writing to Local DB (ErrorCode: ") +
                           QString::number(outcome.code) + QStringLiteral(") : ") +
                           outcome.message + QStringLiteral("\nTable : ") + row.Kind +
                           QStringLiteral("\nRow : ") + row.GetUID(),
                       3);
        const std::vector<ConstraintObserver> observers = mObservers;
        for (const ConstraintObserver& o : observers)
            o(row.Kind, row.GetUID());
        return false;
    }
    Debug::Warning(QStringLiteral("DravikBase.LastDBWriteWasOK received an error while writing to "
                                  "Local DB (ErrorCode: ") +
                       QString::number(outcome.code) + QStringLiteral(") : ") + outcome.message +
                       QStringLiteral("\nTable : ") + row.Kind + QStringLiteral("\nRow : ") +
                       row.GetUID() + QStringLiteral("SQL was ") + statement,
                   3);
    return false;
}

// ---- private data ----

DBOutcome DravikBase::SavePrivateData(OperationType op, const QHash<QString, QVariant>& values,
                                      const QString& guid) {
    DBOutcome first;
    if (op == OperationType::Delete) {
        const DBResult r = DB.exec(QStringLiteral("DELETE FROM private_data WHERE guid = ?"),
                                   {SQLiteValue::ofText(guid)});
        if (!r.ok()) {
            Debug::Warning(QStringLiteral("DravikBase.SavePrivateData : An error occured deleting "
                                          "private data, ERROR: ") +
                               r.outcome.message,
                           3);
            first = r.outcome;
        }
        return first;
    }
    if (op != OperationType::Save)
        return first;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const DBResult count = DB.exec(
            QStringLiteral("SELECT count(*) FROM private_data WHERE guid = ? AND prop_name = ?"),
            {SQLiteValue::ofText(guid), SQLiteValue::ofText(it.key())});
        if (!count.ok() && !first.error)
            first = count.outcome;
        const bool present = count.ok() && count.firstInteger() > 0;
        const QString text = VeskToSQLIteValue(KindCode(it.value()), it.value());
        const DBResult r =
            present
                // An unchanged value is not rewritten (no change to push).
                ? DB.exec(QStringLiteral("UPDATE private_data SET prop_value = ? WHERE guid = ? AND "
                                         "prop_name = ? AND prop_value IS NOT ?"),
                          {SQLiteValue::ofText(text), SQLiteValue::ofText(guid),
                           SQLiteValue::ofText(it.key()), SQLiteValue::ofText(text)})
                : DB.exec(QStringLiteral("INSERT INTO private_data (guid, prop_name, prop_value, "
                                         "zuser_id) VALUES (?, ?, ?, ?)"),
                          {SQLiteValue::ofText(guid), SQLiteValue::ofText(it.key()),
                           SQLiteValue::ofText(text),
                           SQLiteValue::ofText(QString::number(CurrentUserID))});
        if (!r.ok()) {
            Debug::Warning(QStringLiteral("DravikBase.SavePrivateData : An error occured changing "
                                          "private data, ERROR: ") +
                               r.outcome.message + QStringLiteral("\nTable: private_data"),
                           3);
            if (!first.error)
                first = r.outcome;
        }
    }
    return first;
}

// ---- team notice ----

namespace {
thread_local std::vector<int64_t>* tNoticeSink = nullptr;
}

void DravikBase::WroteChangesToSharedProject(int64_t groupId, bool allMembers) {
    if (groupId == 0)
        return;
    if (!DB.isOpen()) {
        Debug::Warning(QStringLiteral("DravikBase.WroteChangesToSharedProject had nil DB!"), 4);
        return;
    }
    QString sql = QStringLiteral("SELECT email FROM proj2emp WHERE zgroup_id = ?");
    if (!allMembers)
        sql += QStringLiteral(" AND allowed_to_see_others = '1'");
    const DBResult members = DB.exec(sql, {SQLiteValue::ofText(QString::number(groupId))});
    if (!members.ok()) {
        Debug::Warning(QStringLiteral("DravikBase.WroteChangesToSharedProject ") +
                           members.outcome.message,
                       3);
        throw IOException(members.outcome.message);
    }
    if (members.rows.empty()) {
        Debug::Warning(QStringLiteral("DravikBase.WroteChangesToSharedProject No one is shared in "
                                      "group ") +
                           QString::number(groupId),
                       3);
        return;
    }
    std::vector<int64_t> found;
    for (const auto& row : members.rows) {
        const QString email = row[0].toString().trimmed();
        const DBResult emp =
            DB.exec(QStringLiteral("SELECT zuser_id FROM employee WHERE email = ? COLLATE BW_ANYCASE LIMIT 1"),
                    {SQLiteValue::ofText(email)});
        if (!emp.ok()) {
            Debug::Warning(QStringLiteral("DravikBase.WroteChangesToSharedProject ") +
                               emp.outcome.message,
                           3);
            throw IOException(emp.outcome.message);
        }
        if (!emp.rows.empty())
            found.push_back(emp.firstInteger());
    }
    if (tNoticeSink) {
        tNoticeSink->insert(tNoticeSink->end(), found.begin(), found.end());
    } else {
        QMutexLocker lock(&mEmployeesLock);
        HaveLocalChangesToUploadForEmployees.insert(HaveLocalChangesToUploadForEmployees.end(),
                                                    found.begin(), found.end());
    }
}

void DravikBase::WroteChangesToSharedCategory(const QString& categoryGUID) {
    const DBResult groups = DB.exec(
        QStringLiteral("SELECT DISTINCT project.zgroup_id FROM session JOIN project ON project.guid "
                       "= session.project_guid WHERE session.category_guid = ?"),
        {SQLiteValue::ofText(categoryGUID)});
    if (!groups.ok())
        throw IOException(groups.outcome.message);
    for (const auto& row : groups.rows) {
        const int64_t group = row[0].toLongLong();
        if (group > 0)
            WroteChangesToSharedProject(group, true);
    }
}

std::vector<int64_t> DravikBase::TakeEmployeesToNotify() {
    QMutexLocker lock(&mEmployeesLock);
    std::vector<int64_t> out;
    out.swap(HaveLocalChangesToUploadForEmployees);
    return out;
}

std::vector<int64_t> DravikBase::EmployeesToNotify() const {
    QMutexLocker lock(&mEmployeesLock);
    return HaveLocalChangesToUploadForEmployees;
}

// ---- link rows ----

DBOutcome DravikBase::WriteToLocalDB_ProjectAvailableCategories(
    const std::shared_ptr<Project>& project, const std::shared_ptr<Category>& category) {
    bool removed = false;
    if (category && category->Deleted()) {
        const DBResult r = DB.exec(
            QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CATEGORIES WHERE category_guid = ?"),
            {SQLiteValue::ofText(category->UID())});
        if (!r.ok())
            return r.outcome;
        removed = true;
    }
    if (project && project->Deleted()) {
        const DBResult r = DB.exec(
            QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = ?"),
            {SQLiteValue::ofText(project->UID())});
        if (!r.ok())
            return r.outcome;
        removed = true;
    }
    if (removed) {
        if (project)
            WroteChangesToSharedProject(project->Group_id(), true);
        return {};
    }
    if (!project || !category)
        return {};
    if (project->Name().compare(QLatin1String("No project"), Qt::CaseInsensitive) == 0 ||
        category->Name().compare(QLatin1String("No Category"), Qt::CaseInsensitive) == 0)
        return {};
    const DBResult count = DB.exec(
        QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = ? "
                       "AND category_guid = ?"),
        {SQLiteValue::ofText(project->UID()), SQLiteValue::ofText(category->UID())});
    if (!count.ok())
        return count.outcome;
    if (count.firstInteger() > 0)
        return {};
    const DBResult r = DB.exec(
        QStringLiteral("INSERT INTO PROJECT_AVAILABLE_CATEGORIES (project_guid, category_guid) "
                       "VALUES (?, ?)"),
        {SQLiteValue::ofText(project->UID()), SQLiteValue::ofText(category->UID())});
    if (!r.ok())
        return r.outcome;
    WroteChangesToSharedProject(project->Group_id(), true);
    return {};
}

DBOutcome DravikBase::WriteToLocalDB_ProjectAvailableClient(const std::shared_ptr<Project>& project,
                                                            const std::shared_ptr<::Client>& client) {
    bool removed = false;
    if (client && client->Deleted) {
        const DBResult r = DB.exec(
            QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CLIENTS WHERE client_guid = ?"),
            {SQLiteValue::ofText(client->UID())});
        if (!r.ok())
            return r.outcome;
        removed = true;
    }
    if (project && project->Deleted()) {
        const DBResult r = DB.exec(
            QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CLIENTS WHERE project_guid = ?"),
            {SQLiteValue::ofText(project->UID())});
        if (!r.ok())
            return r.outcome;
        removed = true;
    }
    if (removed || !project || !client)
        return {};
    if (project->Name().compare(QLatin1String("No project"), Qt::CaseInsensitive) == 0)
        return {};
    const DBResult count = DB.exec(
        QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CLIENTS WHERE project_guid = ? AND "
                       "client_guid = ?"),
        {SQLiteValue::ofText(project->UID()), SQLiteValue::ofText(client->UID())});
    if (!count.ok())
        return count.outcome;
    if (count.firstInteger() > 0)
        return {};
    return DB
        .exec(QStringLiteral("INSERT INTO PROJECT_AVAILABLE_CLIENTS (project_guid, client_guid) "
                             "VALUES (?, ?)"),
              {SQLiteValue::ofText(project->UID()), SQLiteValue::ofText(client->UID())})
        .outcome;
}

// ---- the writer ----

namespace {

// A row that names a record this copy has not got yet (its row comes in a
// later cycle) says nothing of that link: a project here holds no client
// and No Category meanwhile, a colleague's session stands under the
// signed-in member, and the row would otherwise go up with that stand-in,
// taking the link from every other copy too. The database's link stays
// until the record it names arrives; a record deleted here lets it go.
// (The records keep such links themselves while the program runs; after a
// restart only the database holds them.)
// A row kept from an earlier run (a quit or sign-out could not write it) is
// no record of the stores, which at the next start's sign-in are still
// empty: a client or default category it no longer names was let go by
// the user, unless the database itself has not got that record's row yet.
void keepLinksNotYetHere(bool project, QHash<QString, QVariant>& assigned, const QHash<QString, QVariant>& now,
                         int64_t signedIn, const std::function<bool(const QString&, const QString&)>& keptRowHolds) {
    App* app = App::instance();
    if (!app)
        return;
    const auto notYetHere = [&](const QString& column, const QString& standIn, const auto& find) {
        const auto given = assigned.constFind(column);
        if (given == assigned.constEnd() || given->toString() != standIn)
            return false;
        const QString held = columnOf(now, column).toString();
        if (held.isEmpty() || held == standIn || (app->DeletedItems && app->DeletedItems->HaveUID(held)))
            return false;
        return !find(held);
    };
    if (!project) {
        if (signedIn > 0 && notYetHere(QStringLiteral("employee_guid"), QString::number(signedIn),
                                       [&](const QString& uid) {
                                           return !app->EmployeeKeeper ||
                                                  LiveRecord::MemberOf(*app->EmployeeKeeper, uid);
                                       }))
            assigned.remove(QStringLiteral("employee_guid"));
        return;
    }
    if (notYetHere(QStringLiteral("client_guid"), QString(), [&](const QString& uid) {
            if (keptRowHolds)
                return keptRowHolds(QStringLiteral("client"), uid);
            return !app->ClientKeeper || LiveRecord::ClientOf(*app->ClientKeeper, uid);
        }))
        assigned.remove(QStringLiteral("client_guid"));
    if (notYetHere(QStringLiteral("category_guid"), QString(), [&](const QString& uid) {
            if (keptRowHolds)
                return keptRowHolds(QStringLiteral("category"), uid);
            return !app->CatKeeper || LiveRecord::CategoryOf(*app->CatKeeper, uid);
        }))
        assigned.remove(QStringLiteral("category_guid"));
}

}  // namespace

bool DravikBase::WriteToLocalDB(const std::shared_ptr<SyncableData>& record) {
    return WriteRecord(record) == WriteResult::Written;
}

DravikBase::WriteResult DravikBase::WriteRecord(const std::shared_ptr<SyncableData>& record) {
    App* app = App::instance();
    if (CurrentUserID == 0) {
        Debug::Warning(QStringLiteral("Current user ID is 0! Aborting save to database"), 5);
        return WriteResult::Failed;
    }
    std::vector<int64_t> notices;
    bool begun = false;
    try {
        if (!record)
            return WriteResult::Written;
        // The placeholders every copy makes for itself never go to the cloud;
        // the data file keeps their changes all the same.
        if (PlaceholderNames::IsPlaceholder(record->SyncKind(), record->SyncName()))
            return WriteResult::Written;
        const std::shared_ptr<DataToFromSync> row = record->SyncExport();
        if (!row || !row->ForCloud)
            return WriteResult::Written;
        QHash<QString, QVariant> pub = *row->GetPublicData();
        const QHash<QString, QVariant> priv = *row->GetPrivateData();
        const QString guid = row->GetUID();
        const auto kindIs = [&](const char* k) {
            return row->Kind.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        };
        // A session row kept when its session could not be written (a
        // sign-out or a quit) carries the sharing group its project had then;
        // the project may have been shared or unshared since, on another
        // computer, by the cycle that ran meanwhile. The group is the one the
        // database holds for that project now, as the session's own write
        // would have taken it from its project.
        if (kindIs("Session") && !row->OriginalObject && !row->Deleted && DB.isOpen()) {
            const DBResult group =
                DB.exec(QStringLiteral("SELECT ifnull(zgroup_id, 0) FROM project WHERE guid = ? LIMIT 1"),
                        {SQLiteValue::ofText(pub.value(QStringLiteral("project_guid")).toString())});
            if (group.ok() && !group.rows.empty()) {
                if (group.firstInteger() != 0)
                    pub.insert(QStringLiteral("zgroup_id"), qint64(group.firstInteger()));
                else
                    pub.remove(QStringLiteral("zgroup_id"));
            }
        }
        if (kindIs("Category") || kindIs("Project")) {
            if (!pub.contains(QStringLiteral("name")))
                throw KeyNotFoundException(QStringLiteral("name"));
            const QString name = pub.value(QStringLiteral("name")).toString();
            if (name.isEmpty()) {
                Debug::Warning(QStringLiteral("DravikBase.WriteToLocalDB received DataToFromSync "
                                              "with nil name or UID ") +
                                   name + guid,
                               5);
                return WriteResult::Refused;
            }
        }
        if (row->Deleted) {
            if (!(app && app->DeletedItems && app->DeletedItems->HaveUID(guid))) {
                syncLog(QStringLiteral(" Received object from memory to delete in DB but it has "
                                       "since been restored. Ignoring deletion ") +
                        guid);
                return WriteResult::Written;
            }
            syncLog(QStringLiteral("DravikBase.WriteToLocalDB DELETING row with guid=") + guid);
        }
        const QStringList logNames = GetColumnNamesFromDict(pub, false);
        const std::vector<SQLiteValue> logValues = GetColumnValuesFromDict(pub, false);
        QStringList logTexts;
        for (const SQLiteValue& v : logValues)
            logTexts << TextForm(v);
        Debug::Msg(QStringLiteral("DravikBase.WriteToLocalDB Writing the following Public outbound "
                                  "changes to LocalDB: ") +
                   logNames.join(QLatin1Char(',')) + QStringLiteral(" With Values = ") +
                   logTexts.join(QLatin1Char(',')));
        // A value that cannot be stored refuses the record: binding fewer
        // values than columns would store NULL in its place.
        if (int(logValues.size()) != int(logNames.size()))
            return WriteResult::Refused;

        const KindInfo* info = nullptr;
        for (const KindInfo& k : kKinds)
            if (kindIs(k.kind)) {
                info = &k;
                break;
            }

        const DBOutcome begin = BeginTransaction();
        if (begin.error) {
            Debug::Warning(QStringLiteral("DravikBase.WriteToLocalDB could not begin: ") +
                               begin.message,
                           4);
            return WriteResult::Failed;
        }
        begun = true;
        tNoticeSink = &notices;
        bool syncRequired = !row->WriteToDBButSyncNotRequired;
        QString statement;
        DBOutcome failed;
        const auto ok = [&](const DBOutcome& o) {
            if (o.error && !failed.error)
                failed = o;
            return !o.error;
        };
        const QString table = info && info->table ? QString::fromLatin1(info->table) : QString();
        const bool isEmployee = kindIs("Employee");
        const bool recordKind = info && !kindIs("PROJECT_AVAILABLE_CATEGORIES") && !kindIs("PREF");

        // A row kept when its record could not be written (a sign-out or a
        // quit), written with no record behind it, links what it names as
        // the record's own write does: the pair of a project and a category
        // (a session's, a project's default one) or a client. Only rows both
        // of whose records the database holds are linked; a category newly
        // offered in a shared project tells its whole team.
        const auto linkKeptPair = [&](const QString& linkTable, const QString& otherTable,
                                      const QString& otherColumn, const QString& projectGuid,
                                      const QString& otherGuid, bool tellTeam) -> DBOutcome {
            if (projectGuid.isEmpty() || otherGuid.isEmpty())
                return {};
            const DBResult present = DB.exec(
                QStringLiteral("SELECT (SELECT count(*) FROM project WHERE guid = ?1) * (SELECT count(*) FROM ") +
                    ident(otherTable) + QStringLiteral(" WHERE guid = ?2), (SELECT count(*) FROM ") + ident(linkTable) +
                    QStringLiteral(" WHERE project_guid = ?1 AND ") + ident(otherColumn) + QStringLiteral(" = ?2)"),
                {SQLiteValue::ofText(projectGuid), SQLiteValue::ofText(otherGuid)});
            if (!present.ok())
                return present.outcome;
            if (present.rows.empty() || present.rows[0][0].toLongLong() == 0 || present.rows[0][1].toLongLong() > 0)
                return {};
            const DBResult r = DB.exec(QStringLiteral("INSERT INTO ") + ident(linkTable) +
                                           QStringLiteral(" (project_guid, ") + ident(otherColumn) +
                                           QStringLiteral(") VALUES (?, ?)"),
                                       {SQLiteValue::ofText(projectGuid), SQLiteValue::ofText(otherGuid)});
            if (!r.ok())
                return r.outcome;
            if (tellTeam) {
                const DBResult group = DB.exec(QStringLiteral("SELECT zgroup_id FROM project WHERE guid = ? LIMIT 1"),
                                               {SQLiteValue::ofText(projectGuid)});
                if (group.ok() && !group.rows.empty())
                    WroteChangesToSharedProject(group.firstInteger(), true);
            }
            return {};
        };
        const auto keptCategoryLink = [&](const QString& projectGuid) {
            return linkKeptPair(QStringLiteral("PROJECT_AVAILABLE_CATEGORIES"), QStringLiteral("category"),
                                QStringLiteral("category_guid"), projectGuid,
                                pub.value(QStringLiteral("category_guid")).toString(), true);
        };

        // The sharing group of the project a session's row leaves, read
        // before its update: that project's team sees the session go.
        int64_t leftGroup = 0;
        if (recordKind) {
            if (row->Deleted && isEmployee) {
                syncLog(QStringLiteral("Got an outbound delete for an employee but employee deletes "
                                       "are not allowed"));
            } else if (row->Deleted) {
                // The row as last synced stays known: the other copy's change
                // of it may come back over this deletion.
                ok(KeepSyncedRow(table, guid) ? DBOutcome{}
                                              : DBOutcome{true, SQLITE_ERROR,
                                                          QStringLiteral("could not keep the synced row")}) &&
                    ok(SavePrivateData(OperationType::Delete, priv, guid)) &&
                    ok(DB.exec(QStringLiteral("DELETE FROM ") + ident(table) +
                                   QStringLiteral(" WHERE guid = ?"),
                               {SQLiteValue::ofText(guid)})
                           .outcome);
                if (!failed.error) {
                    if (kindIs("Category"))
                        ok(WriteToLocalDB_ProjectAvailableCategories(
                            nullptr, std::dynamic_pointer_cast<Category>(row->OriginalObject)));
                    else if (kindIs("Project"))
                        ok(WriteToLocalDB_ProjectAvailableCategories(
                            std::dynamic_pointer_cast<Project>(row->OriginalObject), nullptr));
                    else if (kindIs("Client"))
                        ok(WriteToLocalDB_ProjectAvailableClient(
                            nullptr, std::dynamic_pointer_cast<::Client>(row->OriginalObject)));
                }
            } else if (ok(SavePrivateData(OperationType::Save, priv, guid))) {
                SyncRows current;
                try {
                    current = ConvertRecordSetToDict(QStringLiteral("SELECT * FROM ") + ident(table) +
                                                         QStringLiteral(" WHERE guid = ? LIMIT 1"),
                                                     {SQLiteValue::ofText(guid)});
                } catch (const IOException& e) {
                    ok(DBOutcome{true, SQLITE_ERROR, e.Message()});
                }
                if (!failed.error) {
                    std::vector<SQLiteValue> values;
                    if (!current.empty()) {
                        // Only the columns this copy changed are written. A
                        // column the database holds differently from the row
                        // as last synced is a change the records have not
                        // taken yet (rows a failed cycle committed): it stays
                        // for the merge of the next gathering to settle.
                        // Rewriting a row that already holds these values
                        // would record a change, and its push would carry
                        // this copy over a newer edit from another device.
                        const QHash<QString, QVariant>& now = *current.front().second;
                        if (kindIs("Session") && pub.contains(QStringLiteral("project_guid"))) {
                            const QString was = columnOf(now, QStringLiteral("project_guid")).toString();
                            if (!was.isEmpty() &&
                                was.compare(pub.value(QStringLiteral("project_guid")).toString(),
                                            Qt::CaseInsensitive) != 0) {
                                const DBResult group = DB.exec(
                                    QStringLiteral("SELECT zgroup_id FROM project WHERE guid = ? LIMIT 1"),
                                    {SQLiteValue::ofText(was)});
                                if (group.ok())
                                    leftGroup = group.firstInteger();
                            }
                        }
                        const std::optional<KeptRow> kept = KeptSyncedRow(table, guid);
                        const SyncRow seen = kept ? kept->seen : SyncRow();
                        QStringList sets;
                        QStringList written;
                        // A session whose project is not shared sends no
                        // group; a row that still holds the group of a
                        // shared project it has left would keep showing it
                        // to that team, so it is cleared.
                        QHash<QString, QVariant> assigned = pub;
                        if (kindIs("Session") && !pub.contains(QStringLiteral("zgroup_id")) &&
                            columnOf(now, QStringLiteral("zgroup_id")).toLongLong() != 0)
                            assigned.insert(QStringLiteral("zgroup_id"), qint64(0));
                        if (kindIs("Project") || kindIs("Session"))
                            keepLinksNotYetHere(
                                kindIs("Project"), assigned, now, CurrentUserID,
                                row->OriginalObject ? std::function<bool(const QString&, const QString&)>()
                                                    : [this](const QString& table, const QString& uid) {
                                                          const DBResult held = DB.exec(
                                                              QStringLiteral("SELECT count(*) FROM ") + table +
                                                                  QStringLiteral(" WHERE guid = ? COLLATE NOCASE"),
                                                              {SQLiteValue::ofText(uid)});
                                                          return !held.ok() || held.firstInteger() > 0;
                                                      });
                        for (const auto& [name, value] : GetColumnAndValueNamesFromDict(assigned)) {
                            const SQLiteValue bound = value.value_or(SQLiteValue::null());
                            const QVariant stored = columnOf(now, name);
                            if (FieldMerge::SameValue(variantOf(bound), stored))
                                continue;
                            if (seen && !FieldMerge::SameValue(stored, columnOf(*seen, name)))
                                continue;
                            sets << ident(name) + QStringLiteral(" = ?");
                            values.push_back(bound);
                            written << name;
                        }
                        values.push_back(SQLiteValue::ofText(guid));
                        if (!sets.isEmpty()) {
                            // The row as last synced is kept before the first
                            // change of this copy goes over it.
                            ok(KeepSyncedRow(table, guid)
                                   ? DBOutcome{}
                                   : DBOutcome{true, SQLITE_ERROR, QStringLiteral("could not keep the synced row")});
                            statement = QStringLiteral("UPDATE ") + ident(table) + QStringLiteral(" SET ") +
                                        sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE guid = ?");
                            if (!failed.error)
                                ok(DB.exec(statement, values).outcome);
                            // The records know what they wrote: those columns
                            // are theirs again, as the database now holds them.
                            if (!failed.error && seen)
                                ok(UpdateSeenColumns(table, guid, *seen, written)
                                       ? DBOutcome{}
                                       : DBOutcome{true, SQLITE_ERROR, QStringLiteral("could not keep the seen row")});
                        }
                    } else {
                        QStringList names;
                        for (const QString& n : GetColumnNamesFromDict(pub, isEmployee))
                            names << ident(n);
                        values = GetColumnValuesFromDict(pub, isEmployee);
                        QStringList marks;
                        for (size_t i = 0; i < values.size(); ++i)
                            marks << QStringLiteral("?");
                        statement = QStringLiteral("INSERT INTO ") + ident(table) +
                                    QStringLiteral(" (") + names.join(QLatin1Char(',')) +
                                    QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) +
                                    QLatin1Char(')');
                        if (isEmployee)
                            Debug::Warning(QStringLiteral("We shouldn't be inserting employees"), 5);
                        if (!failed.error)
                            ok(DB.exec(statement, values).outcome);
                    }
                    if (kindIs("Project") && pub.contains(QStringLiteral("zgroup_id")) &&
                        pub.value(QStringLiteral("zgroup_id")).toLongLong() == 0) {
                        const QString text = QStringLiteral(
                            "An attempt was made to set or update project group id to zero.");
                        Debug::Warning(text, 3);
                        syncLog(text);
                    }
                }
            }
            if (!failed.error) {
                if (kindIs("Session")) {
                    auto session = std::dynamic_pointer_cast<Session>(row->OriginalObject);
                    if (session) {
                        // Only a written session links its project and category:
                        // a deleted one would bring back a link its team removed,
                        // and tell the team about it.
                        if (!row->Deleted)
                            ok(WriteToLocalDB_ProjectAvailableCategories(session->myProject(),
                                                                         session->TheCategory()));
                        if (session->IsTiming())
                            Debug::Msg(QStringLiteral("Cancelled uploading to team AWS because "
                                                      "active session is timing"));
                        else if (!failed.error && session->myProject())
                            WroteChangesToSharedProject(session->myProject()->Group_id(), false);
                        // Moved out of a shared project: that team is told
                        // too, timing or not, as only this write knows it.
                        const int64_t group = session->myProject() ? session->myProject()->Group_id() : 0;
                        if (!failed.error && leftGroup > 0 && leftGroup != group)
                            WroteChangesToSharedProject(leftGroup, false);
                    } else if (!row->OriginalObject && !failed.error) {
                        // A row kept when its session could not be written
                        // (a sign-out or a quit), written with no session
                        // behind it: its team is told as for the session,
                        // by the sharing group of the project it names.
                        if (!row->Deleted)
                            ok(keptCategoryLink(pub.value(QStringLiteral("project_guid")).toString()));
                        const bool timing = !pub.value(QStringLiteral("timer_start")).isNull() &&
                                            !pub.value(QStringLiteral("paused")).toBool();
                        const DBResult group = DB.exec(
                            QStringLiteral("SELECT zgroup_id FROM project WHERE guid = ? LIMIT 1"),
                            {SQLiteValue::ofText(pub.value(QStringLiteral("project_guid")).toString())});
                        const int64_t groupNow = group.ok() && !group.rows.empty() ? group.firstInteger() : 0;
                        if (timing)
                            Debug::Msg(QStringLiteral("Cancelled uploading to team AWS because "
                                                      "active session is timing"));
                        else if (groupNow != 0)
                            WroteChangesToSharedProject(groupNow, false);
                        // Moved out of a shared project: that team is told
                        // too, timing or not, as for the session.
                        if (!failed.error && leftGroup > 0 && leftGroup != groupNow)
                            WroteChangesToSharedProject(leftGroup, false);
                    }
                } else if (kindIs("Project")) {
                    auto project = std::dynamic_pointer_cast<Project>(row->OriginalObject);
                    if (project) {
                        ok(WriteToLocalDB_ProjectAvailableCategories(project,
                                                                     project->DefaultCategory())) &&
                            ok(WriteToLocalDB_ProjectAvailableClient(project, project->Client()));
                        if (!failed.error)
                            WroteChangesToSharedProject(project->Group_id(), true);
                    } else if (!row->OriginalObject && !failed.error) {
                        // A kept project row: its default category and its
                        // client are linked, and everyone in its group is
                        // told, as for the project. The group is the one the
                        // row holds now: the project may have been shared
                        // on another computer since the row was kept.
                        if (!row->Deleted)
                            ok(keptCategoryLink(guid)) &&
                                ok(linkKeptPair(QStringLiteral("PROJECT_AVAILABLE_CLIENTS"), QStringLiteral("client"),
                                                QStringLiteral("client_guid"), guid,
                                                pub.value(QStringLiteral("client_guid")).toString(), false));
                        if (!failed.error) {
                            const DBResult group = DB.exec(
                                QStringLiteral("SELECT ifnull(zgroup_id, 0) FROM project WHERE guid = ? LIMIT 1"),
                                {SQLiteValue::ofText(guid)});
                            WroteChangesToSharedProject(group.ok() && !group.rows.empty()
                                                            ? group.firstInteger()
                                                            : pub.value(QStringLiteral("zgroup_id")).toLongLong(),
                                                        true);
                        }
                    }
                } else if (kindIs("Category") && syncRequired) {
                    WroteChangesToSharedCategory(guid);
                }
            }
        } else if (kindIs("PROJECT_AVAILABLE_CATEGORIES")) {
            const QString projectGuid = row->GetPublicDataElement(QStringLiteral("project_guid")).toString();
            const QString categoryGuid =
                row->GetPublicDataElement(QStringLiteral("category_guid")).toString();
            if (row->Deleted) {
                ok(DB.exec(QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CATEGORIES WHERE "
                                          "category_guid = ?"),
                           {SQLiteValue::ofText(categoryGuid)})
                       .outcome);
            } else {
                const DBResult count = DB.exec(
                    QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE "
                                   "project_guid = ? AND category_guid = ?"),
                    {SQLiteValue::ofText(projectGuid), SQLiteValue::ofText(categoryGuid)});
                if (ok(count.outcome) && count.firstInteger() == 0) {
                    QStringList names;
                    for (const QString& n : GetColumnNamesFromDict(pub, true))
                        names << ident(n);
                    const std::vector<SQLiteValue> values = GetColumnValuesFromDict(pub, true);
                    QStringList marks;
                    for (size_t i = 0; i < values.size(); ++i)
                        marks << QStringLiteral("?");
                    statement = QStringLiteral("INSERT INTO PROJECT_AVAILABLE_CATEGORIES (") +
                                names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                                marks.join(QLatin1Char(',')) + QLatin1Char(')');
                    ok(DB.exec(statement, values).outcome);
                }
            }
        } else if (kindIs("PREF")) {
            ok(SavePrivateData(row->Deleted ? OperationType::Delete : OperationType::Save, priv,
                               QStringLiteral("PREFERENCES")));
        } else {
            Debug::Warning(QStringLiteral("DravikBase.WriteToLocalDBUnknown SyncableData  ") +
                               row->Kind,
                           3);
            syncRequired = false;
        }
        tNoticeSink = nullptr;

        if (!LastDBWriteWasOK(*row, failed, statement)) {
            DB.rollback();
            return isConstraint(failed) ? WriteResult::Refused : WriteResult::Failed;
        }
        const DBOutcome commit = EndTransaction();
        begun = false;
        if (!LastDBWriteWasOK(*row, commit, QStringLiteral("COMMIT;")))
            return WriteResult::Failed;
        {
            QMutexLocker lock(&mEmployeesLock);
            HaveLocalChangesToUploadForEmployees.insert(HaveLocalChangesToUploadForEmployees.end(),
                                                        notices.begin(), notices.end());
        }
        if (syncRequired) {
            if (mTimer) {
                Debug::Msg(QStringLiteral("WROTE CHANGES. Reset timer. Current period is ") +
                           QString::number(mTimer->interval() / 1000));
                // The countdown restarts on the timer's own (main) thread.
                QMetaObject::invokeMethod(mTimer, qOverload<>(&QTimer::start));
            }
            // A write only sets the flag; the cycle clears it when it starts.
            HaveLocalChangesToUpload = true;
        }
        // While the program quits no sync follows to tell the team: the
        // change signal is written now.
        if (App* app = App::instance(); app && app->IsQuiting() && ChangeWatcher)
            ChangeWatcher->WriteToAWS(0);
        LastSuccessfulWriteToDB = QDateTime::currentDateTimeUtc();
        return WriteResult::Written;
    } catch (...) {
        tNoticeSink = nullptr;
        if (begun)
            DB.rollback();
        const std::exception_ptr e = std::current_exception();
        rethrowIfEnding(e);
        try {
            std::rethrow_exception(e);
        } catch (const IOException& io) {
            Debug::Warning(QStringLiteral("Database error DravikBase.WriteToLocalDB"), 4, &io);
        } catch (const std::exception& other) {
            Debug::Warning(QStringLiteral("DravikBase.WriteToLocalDB"), 4, &other);
        } catch (...) {
            Debug::WarningFor(QStringLiteral("DravikBase.WriteToLocalDB"), 4, e);
        }
        return WriteResult::Failed;
    }
}
