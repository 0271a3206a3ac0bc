// Outbound intake and queue: records announced on the change keeper's bus
// are written at once, or queued while a sync runs or outbound sync is
// paused; the queue is written oldest first at the start of a cycle and at
// quit. A record the writer refuses for good is dropped with a sync-log line;
// a passing failure keeps the order. Records a quit could not write are kept
// by kind and UID in a small file for the account's next sign-in.
#include "sync/cloud/DravikBase.h"

#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/SyncableData.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsFiles.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/files/FolderItem.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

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
        const QJsonArray pair = v.toArray();
        if (pair.size() == 2)
            out.emplace_back(pair[0].toString(), pair[1].toString());
    }
    return out;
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
    if (PauseOutboundSyncing)
        return;
    App* app = App::instance();
    if (!isLoggedIn() || !(app && app->Prefs && app->Prefs->WinPrefSyncCloud) || app->SafeMode ||
        SyncInProgress)
        return;
    if (FlushOutboundQueue())
        return;
    const std::vector<std::shared_ptr<SyncableData>> left = QueueSnapshot();
    Debug::Warning(QStringLiteral("DravikBase.FlushAllQueuesAndClose could not write the outbound "
                                  "queue; records left: ") +
                       QString::number(left.size()),
                   4);
    QJsonObject all = readPendingFile();
    QJsonArray list = all.value(mCurrentUserName).toArray();
    for (const auto& record : left)
        list.append(QJsonArray{kindOf(record), record->GetUID()});
    all.insert(mCurrentUserName, list);
    QString error;
    if (!SafeFileWriter::Write(PendingRecordsPath(), QJsonDocument(all).toJson(), &error, 0600))
        Debug::Warning(QStringLiteral("DravikBase.FlushAllQueuesAndClose could not keep the "
                                      "pending records: ") +
                           error,
                       4);
}

bool DravikBase::WritePendingRecords(const QString& userName) {
    App* app = App::instance();
    if (!app)
        return false;
    const auto pending = ReadPendingRecords(userName);
    if (pending.empty())
        return true;
    QJsonArray left;
    for (const auto& [kind, uid] : pending) {
        std::shared_ptr<SyncableData> record;
        if (kind == QLatin1String("Session") && app->SessionKeeper) {
            record = app->SessionKeeper->GetSession(uid);
            if (!record)
                record = app->SessionKeeper->GetDeletedSession(uid);
        } else if (kind == QLatin1String("Project") && app->ProjectKeeper) {
            record = app->ProjectKeeper->FindProjectByUID(uid);
        } else if (kind == QLatin1String("Category") && app->CatKeeper) {
            record = app->CatKeeper->FindCategoryByUID(uid);
        } else if (kind == QLatin1String("Client") && app->ClientKeeper) {
            record = app->ClientKeeper->Get(uid);
        } else if (kind == QLatin1String("Employee") && app->EmployeeKeeper) {
            record = app->EmployeeKeeper->GetEmployeeByUID(uid);
        } else if (kind == QLatin1String("PREF")) {
            record = app->Prefs;
        }
        if (!record) {
            syncLog(QStringLiteral("DravikBase.WritePendingRecords no longer finds ") + kind +
                    QLatin1Char(' ') + uid);
            continue;
        }
        if (WriteRecord(record) == WriteResult::Failed)
            left.append(QJsonArray{kind, uid});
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
