// Outbound intake and queue: records announced on the change keeper's bus
// are written at once, or queued while a sync runs or outbound sync is
// paused; the queue is written oldest first at the start of a cycle and at
// quit. A record the writer refuses for good is dropped with a sync-log line;
// a passing failure keeps the order. Records a quit could not write are kept
// by kind and UID, with the row each exported, in a small file for the
// account's next sign-in.
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncDatabasePutBack.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/TeamMatesOwed.h"

#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/SyncableData.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsFiles.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/category/ProjectAvailableCategory.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "model/stores/Stores.h"
#include "model/SyncRowValues.h"
#include "platform/RuntimeException.h"
#include "platform/files/FolderItem.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cmath>

namespace {

bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void syncLog(const QString& text) {
    App* app = App::instance();
    if (app && app->SyncLogger)
        app->SyncLogger->Append(text, false);
}

QString kindOf(const std::shared_ptr<SyncableData>& record) {
    switch (record->SyncKind()) {
    case SyncableKind::Session: return QStringLiteral("Session");
    case SyncableKind::Project: return QStringLiteral("Project");
    case SyncableKind::Category: return QStringLiteral("Category");
    case SyncableKind::Client: return QStringLiteral("Client");
    case SyncableKind::Employee: return QStringLiteral("Employee");
    case SyncableKind::Preferences: return QStringLiteral("PREF");
    case SyncableKind::ProjectAvailableCategory: return QStringLiteral("PROJECT_AVAILABLE_CATEGORIES");
    case SyncableKind::Other: break;
    }
    return QStringLiteral("Other");
}

// The columns whose values are moments. A pending file written before
// moments had a type of their own holds them as ISO texts, which the
// database refuses.
bool isMomentColumn(const QString& column) {
    static const QStringList moments = {QStringLiteral("date"), QStringLiteral("last_modified"),
                                        QStringLiteral("timer_start"), QStringLiteral("created"),
                                        QStringLiteral("Away_Dialog_Last_Closed"), QStringLiteral("cal_last_read")};
    return moments.contains(column, Qt::CaseInsensitive);
}

// A row's values as the pending file keeps them, each with its type, so that
// a whole number comes back a whole number, a moment a moment (whole seconds
// since 1970) and a null a null: the writer binds each as it would have.
QJsonObject encodedValues(const QHash<QString, QVariant>& values) {
    QJsonObject out;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QVariant& v = it.value();
        QJsonArray typed;
        if (v.isNull() || !v.isValid()) {
            typed = {QStringLiteral("n")};
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: typed = {QStringLiteral("b"), v.toBool()}; break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong: typed = {QStringLiteral("i"), QString::number(v.toLongLong())}; break;
            case QMetaType::Double:
            case QMetaType::Float: typed = {QStringLiteral("d"), QString::number(v.toDouble(), 'g', 17)}; break;
            case QMetaType::QString: typed = {QStringLiteral("s"), v.toString()}; break;
            default:
                // Moments, money and colours as the database is given them.
                if (DravikBase::KindCode(v) == 7) {
                    const std::optional<SQLiteValue> seconds = DravikBase::ToSQLiteValue(v);
                    typed = {QStringLiteral("t"), QString::number(seconds ? seconds->integer : 0)};
                } else if (const std::optional<SQLiteValue> bound = DravikBase::ToSQLiteValue(v)) {
                    switch (bound->cls) {
                    case SQLiteValue::Class::Null: typed = {QStringLiteral("n")}; break;
                    case SQLiteValue::Class::Integer:
                        typed = {QStringLiteral("i"), QString::number(bound->integer)};
                        break;
                    case SQLiteValue::Class::Real:
                        typed = {QStringLiteral("d"), QString::number(bound->real, 'g', 17)};
                        break;
                    case SQLiteValue::Class::Text: typed = {QStringLiteral("s"), bound->text}; break;
                    }
                } else {
                    typed = {QStringLiteral("s"), v.toString()};
                }
                break;
            }
        }
        out.insert(it.key(), typed);
    }
    return out;
}

std::shared_ptr<QHash<QString, QVariant>> decodedValues(const QJsonObject& kept) {
    auto out = std::make_shared<QHash<QString, QVariant>>();
    for (auto it = kept.constBegin(); it != kept.constEnd(); ++it) {
        const QJsonArray typed = it.value().toArray();
        const QString type = typed.at(0).toString();
        const QJsonValue value = typed.at(1);
        if (type == QLatin1String("b")) {
            out->insert(it.key(), value.toBool());
        } else if (type == QLatin1String("i")) {
            out->insert(it.key(), value.toString().toLongLong());
        } else if (type == QLatin1String("d")) {
            out->insert(it.key(), value.toString().toDouble());
        } else if (type == QLatin1String("t")) {
            out->insert(it.key(), QDateTime::fromSecsSinceEpoch(value.toString().toLongLong(), Qt::UTC));
        } else if (type == QLatin1String("s")) {
            const QString text = value.toString();
            const QDateTime moment = isMomentColumn(it.key()) ? QDateTime::fromString(text, Qt::ISODateWithMs)
                                                               : QDateTime();
            if (moment.isValid())
                out->insert(it.key(), moment);
            else
                out->insert(it.key(), text);
        } else {
            out->insert(it.key(), QVariant());
        }
    }
    return out;
}

// A record known only by the row the pending file kept of it: written as it
// was exported when the quit could not write it.
class KeptRecord : public SyncableData {
public:
    KeptRecord(std::shared_ptr<DataToFromSync> row, SyncableKind kind) : mRow(std::move(row)), mKind(kind) {}
    QString GetUID() override { return mRow->GetUID(); }
    std::shared_ptr<DataToFromSync> SyncExport() override { return mRow; }
    void SyncImport(const std::shared_ptr<DataToFromSync>&) override {}
    SyncableKind SyncKind() const override { return mKind; }

private:
    std::shared_ptr<DataToFromSync> mRow;
    SyncableKind mKind;
};

// The record of that kind and UID the stores hold, a deleted session
// included; null when they hold none.
std::shared_ptr<SyncableData> heldRecord(App& app, const QString& kind, const QString& uid) {
    if (kind == QLatin1String("Session") && app.SessionKeeper) {
        std::shared_ptr<SyncableData> session = app.SessionKeeper->GetSession(uid);
        return session ? session : app.SessionKeeper->GetDeletedSession(uid);
    }
    if (kind == QLatin1String("Project") && app.ProjectKeeper)
        return app.ProjectKeeper->FindProjectByUID(uid);
    if (kind == QLatin1String("Category") && app.CatKeeper)
        return app.CatKeeper->FindCategoryByUID(uid);
    if (kind == QLatin1String("Client") && app.ClientKeeper)
        return app.ClientKeeper->Get(uid);
    if (kind == QLatin1String("Employee") && app.EmployeeKeeper)
        return app.EmployeeKeeper->GetEmployeeByUID(uid);
    if (kind == QLatin1String("PREF"))
        return app.Prefs;
    return nullptr;
}

SyncableKind kindNamed(const QString& kind) {
    if (kind == QLatin1String("Session"))
        return SyncableKind::Session;
    if (kind == QLatin1String("Project"))
        return SyncableKind::Project;
    if (kind == QLatin1String("Category"))
        return SyncableKind::Category;
    if (kind == QLatin1String("Client"))
        return SyncableKind::Client;
    if (kind == QLatin1String("Employee"))
        return SyncableKind::Employee;
    if (kind == QLatin1String("PREF"))
        return SyncableKind::Preferences;
    return SyncableKind::Other;
}

// The statements that delete a record the stores no longer hold, by its kind
// and UID: its row, its private values and its link rows. None for a kind
// that has no table of its own.
std::vector<std::pair<QString, std::vector<SQLiteValue>>> deletionStatements(const QString& kind,
                                                                            const QString& uid) {
    static const QHash<QString, QStringList> links = {
        {QStringLiteral("Project"),
         {QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = ?"),
          QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CLIENTS WHERE project_guid = ?")}},
        {QStringLiteral("Category"), {QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CATEGORIES WHERE category_guid = ?")}},
        {QStringLiteral("Client"), {QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CLIENTS WHERE client_guid = ?")}},
        {QStringLiteral("Session"), {}}};
    if (!links.contains(kind))
        return {};
    const SQLiteValue guid = SQLiteValue::ofText(uid);
    std::vector<std::pair<QString, std::vector<SQLiteValue>>> statements{
        {QStringLiteral("DELETE FROM private_data WHERE guid = ?"), {guid}},
        {QStringLiteral("DELETE FROM \"") + kind.toLower() + QStringLiteral("\" WHERE guid = ?"), {guid}}};
    for (const QString& sql : links.value(kind))
        statements.push_back({sql, {guid}});
    return statements;
}

// The sharing group whose team hears of the deletion of a record the stores
// no longer hold, read before its row goes: a session's project's, a
// project's own; 0 for any other kind or when there is none.
int64_t sharingGroupOfRow(DravikBase& d, const QString& kind, const QString& uid) {
    QString sql;
    if (kind == QLatin1String("Session"))
        sql = QStringLiteral("SELECT p.zgroup_id FROM session s JOIN project p ON p.guid = s.project_guid "
                             "WHERE s.guid = ? LIMIT 1");
    else if (kind == QLatin1String("Project"))
        sql = QStringLiteral("SELECT zgroup_id FROM project WHERE guid = ? LIMIT 1");
    else
        return 0;
    const DBResult r = d.DB.exec(sql, {SQLiteValue::ofText(uid)});
    return r.ok() && !r.rows.empty() ? r.firstInteger() : 0;
}

QJsonObject readPendingFile() {
    QFile file(DravikBase::PendingRecordsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

QString DravikBase::PendingRecordsPath() {
    return Utils::GetApplicationSupportFolder().nativePath() + QStringLiteral("/Cloud Pending Records.json");
}

std::vector<std::pair<QString, QString>> DravikBase::ReadPendingRecords(const QString& userName) {
    std::vector<std::pair<QString, QString>> out;
    const QJsonArray list = readPendingFile().value(userName).toArray();
    for (const QJsonValue& v : list) {
        const QJsonArray entry = v.toArray();
        if (entry.size() == 2 || entry.size() == 3)
            out.emplace_back(entry[0].toString(), entry[1].toString());
        // A link pair: its project, its category and whether it went.
        else if (entry.size() == 4)
            out.emplace_back(entry[0].toString(), entry[1].toString() + QLatin1Char('\t') + entry[2].toString() +
                                                      (entry[3].toBool() ? QStringLiteral("\tdeleted") : QString()));
    }
    return out;
}

DravikBase::WriteResult DravikBase::DeleteRowAndTellItsTeam(
    const QString& kind, const QString& uid,
    const std::vector<std::pair<QString, std::vector<SQLiteValue>>>& statements) {
    // Read before the row goes: everyone of a project's group, those who
    // see the team's work of a session's.
    const int64_t group = sharingGroupOfRow(*this, kind, uid);
    const WriteResult result = WritePendingStatements(statements);
    if (result == WriteResult::Written && group > 0) {
        try {
            WroteChangesToSharedProject(group, kind == QLatin1String("Project"));
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("DravikBase could not name the team of a deletion"), 3, &e);
        }
    }
    return result;
}

DravikBase::WriteResult DravikBase::WritePendingStatements(
    const std::vector<std::pair<QString, std::vector<SQLiteValue>>>& statements) {
    const DBOutcome begun = BeginTransaction();
    if (begun.error)
        return WriteResult::Failed;
    for (const auto& [sql, values] : statements) {
        const DBResult r = DB.exec(sql, values);
        if (!r.ok()) {
            DB.rollback();
            return WriteResult::Failed;
        }
    }
    if (EndTransaction().error)
        return WriteResult::Failed;
    HaveLocalChangesToUpload = true;
    return WriteResult::Written;
}

bool DravikBase::PassesIntake(const QVariant& value, std::shared_ptr<SyncableData>* record) {
    App* app = App::instance();
    if (!(app && app->Prefs && app->Prefs->WinPrefSyncCloud))
        return false;
    if (!DB.isOpen()) {
        Debug::Warning(QStringLiteral("DravikBase.ReceiveBC No database!"), 5);
        return false;
    }
    if (CurrentUserID == 0) {
        Debug::Warning(QStringLiteral("DravikBase.ReceiveBC No user ID!"), 5);
        return false;
    }
    *record = value.canConvert<std::shared_ptr<SyncableData>>()
                  ? value.value<std::shared_ptr<SyncableData>>()
                  : nullptr;
    if (!*record) {
        Debug::Warning(QStringLiteral("DravikBase.ReceiveBC received non DataToFromSync data"), 3);
        return false;
    }
    return true;
}

bool DravikBase::ReceiveBC(const QVariant& value) {
    try {
        std::shared_ptr<SyncableData> record;
        if (!PassesIntake(value, &record))
            return false;
        {
            QMutexLocker lock(&mQueueLock);
            if (PauseOutboundSyncing || SyncInProgress || !WriteToLocalDBQueue.empty()) {
                // Behind queued records too, so that changes keep their order.
                if (WriteToLocalDBQueue.empty())
                    mQueueOwner = mCurrentUserName;
                WriteToLocalDBQueue.push_back(record);
                return true;
            }
        }
        switch (WriteRecord(record)) {
        case WriteResult::Written: return true;
        case WriteResult::Refused:
            Debug::Warning(QStringLiteral("DravikBase.ReceiveBC Failed to save to DB"), 5);
            return false;
        case WriteResult::Failed: {
            // A passing failure (a busy database, a full disk): kept for the
            // next flush rather than lost for the cloud.
            Debug::Warning(QStringLiteral("DravikBase.ReceiveBC Failed to save to DB"), 5);
            QMutexLocker lock(&mQueueLock);
            if (WriteToLocalDBQueue.empty())
                mQueueOwner = mCurrentUserName;
            WriteToLocalDBQueue.push_back(record);
            return true;
        }
        }
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DravikBase.ReceiveBC"), 3, std::current_exception());
        return false;
    }
}

void DravikBase::ReceiveBCDelete(const QVariant&) {}

std::vector<std::shared_ptr<SyncableData>> DravikBase::QueueSnapshot() const {
    QMutexLocker lock(&mQueueLock);
    return WriteToLocalDBQueue;
}

bool DravikBase::FlushOutboundQueue() {
    // Records are main-thread objects: a flush asked for on the sync thread
    // runs on the main thread, so exports never run off it and two flushes
    // never overlap.
    if (!onMainThread()) {
        bool result = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, &result] { result = FlushOutboundQueue(); },
            Qt::BlockingQueuedConnection);
        return result;
    }
    std::unique_lock flushing(mFlushLock, std::try_to_lock);
    if (!flushing.owns_lock())
        return false;
    if (PauseOutboundSyncing)
        return false;
    // Records queued for another account than the one whose database is
    // open now never go into it: they wait for their own account.
    if (!QueueBelongsToCurrentAccount())
        KeepQueueForItsAccount();
    for (;;) {
        std::shared_ptr<SyncableData> head;
        {
            QMutexLocker lock(&mQueueLock);
            if (WriteToLocalDBQueue.empty())
                return true;
            head = WriteToLocalDBQueue.front();
        }
        const WriteResult result = WriteRecord(head);
        if (result == WriteResult::Failed)
            return false;
        if (result == WriteResult::Refused)
            syncLog(QStringLiteral("DravikBase.FlushOutboundQueue dropped a record the database "
                                   "refuses: ") +
                    kindOf(head) + QLatin1Char(' ') + head->GetUID());
        QMutexLocker lock(&mQueueLock);
        WriteToLocalDBQueue.erase(WriteToLocalDBQueue.begin());
    }
}

void DravikBase::FlushAllQueuesAndClose() {
    App* app = App::instance();
    // The pause holds changes back from the database while the program
    // runs; at the quit it ends, for with cloud sync on the database is all
    // the next start reads: what the pause held would be lost with the
    // process.
    if (PauseOutboundSyncing) {
        if (!(app && app->IsQuiting()))
            return;
        PauseOutboundSyncing = false;
    }
    // The team mates of changes written since the last cycle's hand-over,
    // and those of changes a failed cycle handed over without getting them
    // up, are told only by the cycle that uploads those changes, which comes
    // after the next start: they wait with the account's pending records,
    // also when the account signed out since (its changes wait in its
    // database for its next sign-in). Kept, not taken, so that a quit
    // cancelled later still tells them this run (a mate named twice is told
    // once). So do the mates a cycle queued to be told when the quit's own
    // team-write tick, which tells nobody while signed out or beside a
    // running cycle, could not tell them: those of the cycle a sign-out
    // owed, which runs signed out.
    const auto keepTeamMatesOwed = [this] {
        if (mCurrentUserName.isEmpty())
            return;
        std::vector<int64_t> more;
        if (ChangeWatcher) {
            more = ChangeWatcher->EmployeeIDsOfUnsentChanges();
            if (!isLoggedIn() || SyncInProgress) {
                const std::vector<int64_t> untold = ChangeWatcher->EmployeeIDsToWrite();
                more.insert(more.end(), untold.begin(), untold.end());
            }
        }
        const QJsonArray entries = TeamMatesOwed::Entries(EmployeesToNotify(), more);
        if (!entries.isEmpty() && !keepEntries(mCurrentUserName, entries))
            Debug::Warning(QStringLiteral("DravikBase.FlushAllQueuesAndClose could not keep the team mates to tell"),
                           4);
    };
    if (!isLoggedIn() || !(app && app->Prefs && app->Prefs->WinPrefSyncCloud) || app->SafeMode ||
        SyncInProgress) {
        keepTeamMatesOwed();
        return;
    }
    if (!FlushOutboundQueue()) {
        Debug::Warning(QStringLiteral("DravikBase.FlushAllQueuesAndClose could not write the outbound "
                                      "queue; records left: ") +
                           QString::number(QueueSnapshot().size()),
                       4);
        KeepQueueForItsAccount();
    }
    keepTeamMatesOwed();
    // The database is all the next start reads: one deleted since the last
    // cycle goes back with what was written into it since.
    if (!PutBackASyncDatabaseDeletedWhileOpen(*this))
        Debug::Warning(QStringLiteral("DravikBase.FlushAllQueuesAndClose could not put the local sync database back"),
                       3);
}

bool DravikBase::QueueBelongsToCurrentAccount() const {
    QMutexLocker lock(&mQueueLock);
    return WriteToLocalDBQueue.empty() ||
           (CurrentUserID != 0 && mQueueOwner.compare(mCurrentUserName, Qt::CaseInsensitive) == 0);
}

void DravikBase::KeepQueueForItsAccount() {
    std::vector<std::shared_ptr<SyncableData>> left;
    QString owner;
    {
        QMutexLocker lock(&mQueueLock);
        left.swap(WriteToLocalDBQueue);
        owner = mQueueOwner;
    }
    if (left.empty())
        return;
    if (owner.isEmpty()) {
        syncLog(QStringLiteral("DravikBase.KeepQueueForItsAccount dropped records queued without an account: ") +
                QString::number(left.size()));
        return;
    }
    if (!keepEntries(owner, pendingEntries(left)))
        Debug::Warning(QStringLiteral("DravikBase.KeepQueueForItsAccount could not keep the pending records"), 4);
}

bool DravikBase::OutboundQueueEmpty() const {
    QMutexLocker lock(&mQueueLock);
    return WriteToLocalDBQueue.empty();
}

QString DravikBase::PendingEntriesOf(const std::vector<std::shared_ptr<SyncableData>>& records) const {
    return QString::fromUtf8(QJsonDocument(pendingEntries(records)).toJson(QJsonDocument::Compact));
}

bool DravikBase::KeepPendingEntries(const QString& userName, const QStringList& entries) {
    QJsonArray all;
    for (const QString& text : entries) {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        if (!doc.isArray()) {
            Debug::Warning(QStringLiteral("DravikBase.KeepPendingEntries left out entries it cannot read"), 3);
            continue;
        }
        for (const QJsonValue& entry : doc.array())
            all.append(entry);
    }
    return all.isEmpty() || keepEntries(userName, all);
}

namespace {

// A record as the pending file keeps it: kind and UID, and the row it
// exports now (the next start's stores no longer hold the record, and the
// database holds an older row); a project-category link by its two UIDs.
QJsonArray pendingEntry(const std::shared_ptr<SyncableData>& record) {
    if (auto link = std::dynamic_pointer_cast<ProjectAvailableCategory>(record))
        return QJsonArray{kindOf(record), link->Project ? link->Project->UID() : QString(),
                          link->Category ? link->Category->UID() : QString(), link->Deleted};
    if (const auto row = record->SyncExport(); row && row->ForCloud)
        return QJsonArray{kindOf(record), record->GetUID(),
                          QJsonObject{{QStringLiteral("deleted"), row->Deleted},
                                      {QStringLiteral("syncNotRequired"), row->WriteToDBButSyncNotRequired},
                                      {QStringLiteral("public"), encodedValues(*row->GetPublicData())},
                                      {QStringLiteral("private"), encodedValues(*row->GetPrivateData())}}};
    return QJsonArray{kindOf(record), record->GetUID()};
}

}  // namespace

QJsonArray DravikBase::pendingEntries(const std::vector<std::shared_ptr<SyncableData>>& records) {
    QJsonArray list;
    for (const auto& record : records)
        if (record)
            list.append(pendingEntry(record));
    return list;
}

bool DravikBase::keepEntries(const QString& userName, const QJsonArray& entries) {
    QJsonObject all = readPendingFile();
    QJsonArray list = all.value(userName).toArray();
    for (const QJsonValue& entry : entries)
        list.append(entry);
    all.insert(userName, list);
    QString error;
    if (SafeFileWriter::Write(PendingRecordsPath(), QJsonDocument(all).toJson(), &error, 0600))
        return true;
    Debug::Warning(QStringLiteral("DravikBase could not keep the pending records: ") + error, 4);
    return false;
}

bool DravikBase::WritePendingRecords(const QString& userName, bool fromTheStores) {
    App* app = App::instance();
    if (!app)
        return false;
    const auto pending = ReadPendingRecords(userName);
    if (pending.empty())
        return true;
    // The rows kept with the entries, by kind and UID (the last one kept of
    // a record is its latest).
    QHash<QString, QJsonObject> keptRows;
    for (const QJsonValue& v : readPendingFile().value(userName).toArray()) {
        const QJsonArray entry = v.toArray();
        if (entry.size() == 3)
            keptRows.insert(entry[0].toString() + QLatin1Char('\t') + entry[1].toString(), entry[2].toObject());
    }
    QJsonArray left;
    for (const auto& [kind, uid] : pending) {
        // A team mate owed the news of changes a quit left for this start.
        if (kind == TeamMatesOwed::kKind) {
            bool isNumber = false;
            const qint64 id = uid.toLongLong(&isNumber);
            if (isNumber && id > 0) {
                QMutexLocker lock(&mEmployeesLock);
                HaveLocalChangesToUploadForEmployees.push_back(id);
            }
            continue;
        }
        // Without the stores only the row kept of the record says what the
        // account is owed.
        std::shared_ptr<SyncableData> record = fromTheStores ? heldRecord(*app, kind, uid) : nullptr;
        const auto kept = keptRows.constFind(kind + QLatin1Char('\t') + uid);
        const bool keptDeletion = kept != keptRows.constEnd() && kept->value(QStringLiteral("deleted")).toBool();
        // The registry of deletions belongs to the open data file, as the
        // stores do.
        const bool knownDeleted = fromTheStores && app->DeletedItems && app->DeletedItems->HaveUID(uid);
        if (!record && kept != keptRows.constEnd() && !keptDeletion && !knownDeleted) {
            auto row = std::make_shared<DataToFromSync>(kind, false);
            row->ForCloud = true;
            row->WriteToDBButSyncNotRequired = kept->value(QStringLiteral("syncNotRequired")).toBool();
            const auto publicValues = decodedValues(kept->value(QStringLiteral("public")).toObject());
            const auto privateValues = decodedValues(kept->value(QStringLiteral("private")).toObject());
            // Kept at a sign-out while a cycle ran, and that cycle has ended.
            if (!fromTheStores && !TakeWhatTheCycleBrought(kind, uid, *publicValues, *privateValues)) {
                // The cycle brought the record's deletion from another
                // computer: it stands over the change made here.
                syncLog(QStringLiteral("DravikBase.WritePendingRecords dropped a change of ") + kind +
                        QLatin1Char(' ') + uid + QStringLiteral(" deleted on another computer"));
                continue;
            }
            row->SetDataPublic(publicValues);
            row->SetDataPrivate(privateValues);
            record = std::make_shared<KeptRecord>(row, kindNamed(kind));
        }
        const auto text = [](const QString& v) { return SQLiteValue::ofText(v); };
        WriteResult result = WriteResult::Written;
        if (kind == QLatin1String("PROJECT_AVAILABLE_CATEGORIES")) {
            // A link pair is written by its two UIDs: either record may be gone.
            const QStringList parts = uid.split(QLatin1Char('\t'));
            if (parts.size() < 2)
                continue;
            const bool deleted = parts.size() > 2;
            result = WritePendingStatements(
                {{deleted ? QStringLiteral("DELETE FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = ? AND "
                                           "category_guid = ?")
                          : QStringLiteral("INSERT INTO PROJECT_AVAILABLE_CATEGORIES (project_guid, category_guid) "
                                           "SELECT ?1, ?2 WHERE NOT EXISTS (SELECT 1 FROM "
                                           "PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = ?1 AND "
                                           "category_guid = ?2)"),
                  {text(parts[0]), text(parts[1])}}});
        } else if (!record) {
            // A record deleted since: its stores no longer hold it, but the
            // deletion must still reach the cloud, with its private values
            // and link rows.
            const bool deleted = keptDeletion || knownDeleted;
            const auto statements = deletionStatements(kind, uid);
            if (statements.empty() || !deleted) {
                syncLog(QStringLiteral("DravikBase.WritePendingRecords no longer finds ") + kind + QLatin1Char(' ') +
                        uid);
                continue;
            }
            result = DeleteRowAndTellItsTeam(kind, uid, statements);
        } else {
            result = WriteRecord(record);
        }
        if (result == WriteResult::Failed) {
            const QStringList parts = uid.split(QLatin1Char('\t'));
            if (parts.size() >= 2)
                left.append(QJsonArray{kind, parts[0], parts[1], parts.size() > 2});
            else if (kept != keptRows.constEnd())
                left.append(QJsonArray{kind, uid, *kept});
            else
                left.append(QJsonArray{kind, uid});
        }
    }
    QJsonObject all = readPendingFile();
    if (left.isEmpty())
        all.remove(userName);
    else
        all.insert(userName, left);
    if (all.isEmpty()) {
        QFile::remove(PendingRecordsPath());
    } else {
        SafeFileWriter::Write(PendingRecordsPath(), QJsonDocument(all).toJson(), nullptr, 0600);
    }
    return left.isEmpty();
}

namespace {

// A value as the database holds it, in a form that compares equal however
// it was bound: a number kept as text is the same number.
std::optional<QString> comparable(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    const std::optional<SQLiteValue> v = DravikBase::ToSQLiteValue(value);
    if (!v)
        return QStringLiteral("\x01") + value.toString();
    switch (v->cls) {
    case SQLiteValue::Class::Null: return std::nullopt;
    case SQLiteValue::Class::Integer: return QString::number(v->integer);
    case SQLiteValue::Class::Real:
        return std::abs(v->real) < 1e15 && v->real == double(int64_t(v->real)) ? QString::number(int64_t(v->real))
                                                                                : QString::number(v->real, 'g', 17);
    case SQLiteValue::Class::Text: return v->text;
    }
    return std::nullopt;
}

}  // namespace

bool DravikBase::TakeWhatTheCycleBrought(const QString& kind, const QString& uid,
                                         QHash<QString, QVariant>& publicValues,
                                         QHash<QString, QVariant>& privateValues) {
    static const QHash<QString, QString> tables{{QStringLiteral("Session"), QStringLiteral("session")},
                                                {QStringLiteral("Project"), QStringLiteral("project")},
                                                {QStringLiteral("Category"), QStringLiteral("category")},
                                                {QStringLiteral("Client"), QStringLiteral("client")},
                                                {QStringLiteral("Employee"), QStringLiteral("employee")}};
    const auto table = tables.constFind(kind);
    if (table == tables.constEnd() || !DB.isOpen())
        return true;
    // The row now and the row as the cycle found it; a value this copy left
    // as it was there and the cycle changed is the other computer's.
    const auto take = [](QHash<QString, QVariant>& values, const QHash<QString, QVariant>& now,
                         const QHash<QString, QVariant>& before) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            const auto n = now.constFind(it.key());
            const auto b = before.constFind(it.key());
            if (n == now.constEnd() || b == before.constEnd())
                continue;
            if (comparable(it.value()) == comparable(*b) && comparable(*n) != comparable(*b))
                it.value() = *n;
        }
    };
    const auto rowOf = [&](const QString& from) -> std::optional<QHash<QString, QVariant>> {
        const DBResult r = DB.exec(QStringLiteral("SELECT * FROM %1 WHERE guid = ? LIMIT 1").arg(from),
                                   {SQLiteValue::ofText(uid)});
        // A failed query is no answer; a row not there is an empty one.
        if (!r.ok())
            return std::nullopt;
        QHash<QString, QVariant> out;
        if (r.rows.empty())
            return out;
        for (int c = 0; c < r.columns.size(); ++c)
            out.insert(r.columns[c], r.rows[0][size_t(c)]);
        return out;
    };
    const auto privateOf = [&](const QString& from) -> std::optional<QHash<QString, QVariant>> {
        const DBResult r = DB.exec(
            QStringLiteral("SELECT prop_name, prop_value FROM %1 WHERE guid = ?").arg(from), {SQLiteValue::ofText(uid)});
        if (!r.ok())
            return std::nullopt;
        QHash<QString, QVariant> out;
        for (const auto& row : r.rows)
            out.insert(row[0].toString(), row[1]);
        return out;
    };
    // Without a snapshot (none taken yet, or a failed query) the kept row
    // goes as it is; a row in neither changes none of its values.
    const auto now = rowOf(*table);
    const auto before = rowOf(*table + QStringLiteral("_snapshot"));
    if (before && now && !before->isEmpty() && now->isEmpty()) {
        // The cycle found the row and took it away: the other computer
        // deleted the record. A session timing or paused here keeps timing
        // and goes up again, as it does when the deletion meets it in the
        // stores.
        const bool timing = kind == QLatin1String("Session") &&
                            (!publicValues.value(QStringLiteral("timer_start")).isNull() ||
                             publicValues.value(QStringLiteral("paused")).toBool());
        return timing;
    }
    if (!now || !before)
        return true;
    take(publicValues, *now, *before);
    const auto privateNow = privateOf(QStringLiteral("private_data"));
    const auto privateBefore = privateOf(QStringLiteral("private_data_snapshot"));
    if (privateNow && privateBefore)
        take(privateValues, *privateNow, *privateBefore);
    return true;
}

bool DravikBase::WriteDeletionsNotInTheDatabase() {
    App* app = App::instance();
    if (!app || !app->DeletedItems || !DB.isOpen())
        return true;
    const auto registry = app->DeletedItems->Get(Date());
    if (!registry || registry->isEmpty())
        return true;
    struct Table {
        const char* kind;
        const char* select;
    };
    // A client row carries no moment of its last change.
    static const Table tables[] = {
        {"Session", "SELECT guid, last_modified FROM session"},
        {"Project", "SELECT guid, last_modified FROM project"},
        {"Category", "SELECT guid, last_modified FROM category"},
        {"Client", "SELECT guid FROM client"},
    };
    bool allWritten = true;
    for (const Table& t : tables) {
        const QString kind = QString::fromLatin1(t.kind);
        const DBResult rows = DB.exec(QString::fromLatin1(t.select));
        if (!rows.ok()) {
            Debug::Warning(QStringLiteral("DravikBase.WriteDeletionsNotInTheDatabase could not read ") + kind +
                               QStringLiteral(" rows: ") + rows.outcome.message,
                           3);
            allWritten = false;
            continue;
        }
        for (size_t i = 0; i < rows.rows.size(); ++i) {
            const QString guid = rows.value(i, QStringLiteral("guid")).toString();
            const auto deleted = registry->constFind(guid);
            // Deleted in these records, and not brought back since.
            if (guid.isEmpty() || deleted == registry->constEnd() || Stores::HoldsLiveRecord(*app, guid))
                continue;
            // A change made elsewhere after the deletion is the later word:
            // the row stays and comes back to the records.
            const QVariant modified = rows.rows[i].size() > 1 ? rows.value(i, QStringLiteral("last_modified"))
                                                               : QVariant();
            if (!SyncRowValues::isBlank(modified) &&
                SyncRowValues::moment(modified).UnixSeconds() > deleted.value().UnixSeconds())
                continue;
            std::shared_ptr<SyncableData> tombstone;
            if (kind == QLatin1String("Session") && app->SessionKeeper)
                tombstone = app->SessionKeeper->GetDeletedSession(guid);
            const WriteResult result =
                tombstone ? WriteRecord(tombstone)
                          : DeleteRowAndTellItsTeam(kind, guid, deletionStatements(kind, guid));
            if (result == WriteResult::Failed) {
                allWritten = false;
                continue;
            }
            syncLog(QStringLiteral("DravikBase.WriteDeletionsNotInTheDatabase deleted ") + kind +
                    QLatin1Char(' ') + guid);
        }
    }
    return allWritten;
}
