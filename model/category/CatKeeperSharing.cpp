// The category store's team sharing questions, the cloud rows of categories
// and changes of category UIDs.
#include "model/category/CatKeeper_o.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsUID.h"
#include "model/IncomingMerge.h"
#include "model/RecordsCloud.h"
#include "model/SyncKeeperState.h"
#include "model/SyncRowValues.h"
#include "model/RecordSyncLog.h"
#include "model/category/Category.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/IncomingRow.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

namespace {

// Keys of the maps of successors: ReplacedCategories keeps UIDs as given.
QString asGiven(const QString& uid) {
    return uid;
}
QString folded(const QString& uid) {
    return uid.toCaseFolded();
}

RecordsCloud* openDatabase() {
    App* app = App::instance();
    RecordsCloud* dravik = RecordsCloud::OfApp(app);
    return dravik && dravik->HasDB() ? dravik : nullptr;
}

// The sharing tests read the project store, which lives on the main thread.
bool refusedOffMainThread(const char* what) {
    if (MainThread::isCurrent())
        return false;
    Debug::Warning(QLatin1String(what) + QStringLiteral(" refused: it runs on the main thread only"), 3);
    return true;
}

}  // namespace

bool CatKeeper_o::IsShared(const std::shared_ptr<Category>& cat) {
    if (!cat)
        throw NilObjectException(QStringLiteral("CatKeeper_o.IsShared got no category"));
    return IsShared(cat->UID());
}

bool CatKeeper_o::IsShared(const QString& categoryUID) {
    try {
        if (refusedOffMainThread("CatKeeper_o.IsShared"))
            return false;
        RecordsCloud* dravik = openDatabase();
        if (!dravik)
            return false;
        QStringList projects;
        try {
            projects = dravik->ProjectsOfferingCategory(categoryUID);
        } catch (const IOException& e) {
            Debug::Warning(QStringLiteral("CatKeeper_o.IsShared DB error: ") + e.Message(), 4);
            return false;
        }
        App* app = App::instance();
        for (const QString& project : projects) {
            if (app && app->ProjectKeeper && app->ProjectKeeper->IsShared(project))
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.IsShared"), 3, &e);
        return false;
    }
}

bool CatKeeper_o::IsSharedInThisProject(const QString& categoryUID, const QString& projectUID) {
    try {
        if (refusedOffMainThread("CatKeeper_o.IsSharedInThisProject"))
            return false;
        RecordsCloud* dravik = openDatabase();
        if (!dravik)
            return false;
        try {
            return dravik->CategoryOfferedInProject(categoryUID, projectUID);
        } catch (const IOException& e) {
            Debug::Warning(QStringLiteral("CatKeeper_o.IsSharedInThisProject DB error: ") + e.Message(),
                           4);
            return false;
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.IsSharedInThisProject"), 3, &e);
        return false;
    }
}

bool CatKeeper_o::ReceiveBC(const QVariant& value) {
    const auto row = IncomingRow::rowOfKind(value, QStringLiteral("Category"));
    if (!row)
        return false;
    try {
        const QString uid = row->GetUID();
        const auto held = FindCategoryByUID(uid);
        if (row->Deleted) {
            if (!held) {
                Debug::Msg(QStringLiteral("Received deletion for category we don't have: ") + uid);
                return true;
            }
            ReceiveDeletion(*row, held);
            Update();
            return true;
        }
        if (held) {
            held->SyncImport(row);
            Update();
            return true;
        }
        if (KeepDeletionMadeHere(row, uid))
            return true;
        auto cat = std::make_shared<Category>();
        cat->ConstructionInProgress = true;
        try {
            cat->SyncImport(row);
        } catch (...) {
            cat->ConstructionInProgress = false;
            throw;
        }
        cat->ConstructionInProgress = false;
        // Only a category whose import succeeded joins the store, at the
        // place its menu order gives it: appended at the end it would stand
        // out of the order the user laid out elsewhere, and the next OK in
        // a category manager would store the order shown as the user's.
        AddNewCategory(cat, false);
        if (File::FileLoaded)
            ReorderCategoriesByMenuOrder();
        App* app = App::instance();
        if (app && app->DeletedItems)
            app->DeletedItems->RemoveUIDFromList(cat->UID());
        // Sessions that came before it take it now.
        for (const auto& waiting : mAwaiting.take(cat->UID().toCaseFolded()))
            if (const auto s = waiting.lock(); s && s->CategoryField() == GetNoCategory())
                s->TakeArrivedRecords(nullptr, cat);
        const QString name = IncomingRow::publicValue(*row, QStringLiteral("name")).toString();
        // Another category of its name: the exact name first, letter case
        // ignored only without one; several answering alike settle nothing.
        const auto named = CategoryNamed(name, cat);
        if (named.Tie())
            Debug::SyncLog(QStringLiteral("Category ") + name + QLatin1Char(' ') + cat->UID() +
                               QStringLiteral(" kept apart: several categories have its name"),
                           1);
        auto existing = named.record;
        // Built here from a row of the account too: the account holds both
        // as two records (twins in letter case on the copy that made them),
        // each with its own rate; merged, one's sessions would be billed at
        // the other's rate on every copy.
        if (existing && existing != cat && mArrivedFromAccount.contains(existing->UID().toCaseFolded())) {
            Debug::SyncLog(QStringLiteral("Category ") + name + QLatin1Char(' ') + cat->UID() +
                               QStringLiteral(" kept apart from ") + existing->UID() +
                               QStringLiteral(": both are records of the account"),
                           1);
            existing = nullptr;
        }
        mArrivedFromAccount.insert(cat->UID().toCaseFolded());
        if (existing && existing != cat) {
            Debug::Warning(QStringLiteral("Dupe: ") + existing->Name() + QLatin1Char(' ') +
                               existing->UID() + QStringLiteral(" Incoming: ") + name +
                               QLatin1Char(' ') + cat->UID(),
                           1);
            ReceiveDuplicate(existing, cat);
        }
        Update();
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.ReceiveBC"), 3, &e);
        return false;
    }
}

void CatKeeper_o::ReceiveDeletion(const DataToFromSync& row, const std::shared_ptr<Category>& held) {
    // The rows of the other copy's sessions came first: a session still
    // booked to the category is one that copy never knew.
    // ("No Category" is every copy's own: its sessions name no category.)
    std::vector<std::shared_ptr<Session>> left;
    if (!PlaceholderNames::IsNoCategory(held->Name()))
        for (const auto& s : GetSessionsWithThisCategory(held))
            if (!s->Invisible() && !s->Deleted())
                left.push_back(s);
    const auto successor = row.Successor.isEmpty() ? nullptr : LiveRecord::CategoryOf(*this, row.Successor);
    const QString what = QStringLiteral("Category ") + held->Name() + QLatin1Char(' ') + held->UID();
    QStringList uids;
    for (const auto& s : left)
        uids << s->GetUID();
    if (!left.empty() && (!successor || successor == held)) {
        // It stays for them, and goes up again so that the other copies
        // have it back: as a change of now, later than the deletion it
        // answers, or the deleting copy would take its own deletion as the
        // later one and drop the category again.
        RecordSyncLog::Append(what + QStringLiteral(" was deleted on the other copy; kept here for ") +
                              QString::number(left.size()) + QStringLiteral(" sessions not deleted there: ") +
                              uids.join(QStringLiteral(", ")));
        held->SetLastModified(Date::now());
        if (App* app = App::instance(); app && app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(held, true, nullptr, true, false);
        return;
    }
    IncomingMerge::LogDeletion(row, *held, held->LastModified(), QStringLiteral("Category"));
    if (!left.empty())
        RecordSyncLog::Append(what + QStringLiteral(" was replaced with ") + successor->Name() + QLatin1Char(' ') +
                              successor->UID() + QStringLiteral(" on the other copy; ") +
                              QString::number(left.size()) +
                              QStringLiteral(" sessions not moved there moved with the others: ") +
                              uids.join(QStringLiteral(", ")));
    // The deletion came from the cloud: it is not sent back. The sessions
    // left move to the successor as a change of this copy, which goes up.
    held->UpdateForCloud = false;
    const bool deleted = DeleteCategory(held, successor);
    held->UpdateForCloud = true;
    if (!deleted)
        Debug::Warning(QStringLiteral("CatKeeper_o.ReceiveBC failed to delete category"), 4);
}

bool CatKeeper_o::KeepDeletionMadeHere(const std::shared_ptr<DataToFromSync>& row, const QString& uid) {
    App* app = App::instance();
    if (!app || !app->DeletedItems || !app->DeletedItems->HaveUID(uid) || mAwaiting.contains(uid.toCaseFolded()))
        return false;
    if (!row->LastSynced) {
        // Never held here: a paired phone deleted it before the other copy's
        // row came. A deletion later than the row's last change stands; let
        // in, the category would go back to the phone and stay on the other
        // copy.
        const auto deletedAt = app->DeletedItems->GetDateChanged(uid);
        const QVariant modified = IncomingRow::publicValue(*row, QStringLiteral("last_modified"));
        if (!deletedAt || SyncRowValues::isBlank(modified) || !(SyncRowValues::moment(modified) < *deletedAt))
            return false;
        RecordSyncLog::Append(QStringLiteral("Category ") + uid +
                              QStringLiteral(" was deleted here after the other copy's change; the change was "
                                             "dropped and the deletion sent again."));
    } else {
        // A new menu place or divider there is a change too.
        bool changedThere = !IncomingMerge::ChangedThere(*row).isEmpty();
        if (const auto own = row->GetPrivateData(); !changedThere && own && row->LastSyncedPrivate)
            for (auto it = own->constBegin(); it != own->constEnd() && !changedThere; ++it)
                changedThere = !IncomingMerge::CarriesPrivateAsLastSynced(*row, it.key(), it.value());
        if (!changedThere)
            return false;
        IncomingMerge::LogDeletedHere(*row, QStringLiteral("Category"));
    }
    // The deleted record itself when it was replaced here; otherwise one
    // built from the row, so that its deletion names it as it stands there.
    auto gone = FormerCategory(uid);
    if (!gone) {
        gone = std::make_shared<Category>();
        gone->ConstructionInProgress = true;
        gone->SyncImport(row);
        gone->ConstructionInProgress = false;
        gone->WillBeDeleted();
    }
    if (app->ChangeKeeper)
        app->ChangeKeeper->AddChangedItem(gone, true, nullptr, true, false);
    return true;
}

void CatKeeper_o::AwaitCategory(const QString& uid, const std::shared_ptr<Session>& session) {
    if (!uid.isEmpty() && session)
        mAwaiting[uid.toCaseFolded()].push_back(session);
}

std::shared_ptr<Category> CatKeeper_o::FormerCategory(const QString& uid) const {
    return mReplacedRecords.value(uid.toCaseFolded());
}

bool CatKeeper_o::TookUIDInPlaceOfAnother(const QString& uid) const {
    const QString key = uid.toCaseFolded();
    for (auto it = mRekeyed.constBegin(); it != mRekeyed.constEnd(); ++it)
        if (it.value().toCaseFolded() == key)
            return true;
    return false;
}

void CatKeeper_o::ForgetSuccessors() {
    ReplacedCategories.clear();
    mReplacedRecords.clear();
    mRekeyed.clear();
}

void CatKeeper_o::RestoreRekeyed(const QString& uid, const QString& newUID) {
    LiveRecord::NoteSuccessor(mRekeyed, uid, newUID, folded, false);
}

std::shared_ptr<Category> CatKeeper_o::FindCategoryByFormerUID(const QString& uid) const {
    QString at = uid;
    for (int step = 0; step <= LiveRecord::kMaxSteps; ++step) {
        at = mRekeyed.value(at.toCaseFolded());
        if (at.isEmpty())
            return nullptr;
        if (const auto held = FindCategoryByUID(at))
            return held;
    }
    return nullptr;
}

void CatKeeper_o::ReceiveDuplicate(const std::shared_ptr<Category>& existing,
                                   const std::shared_ptr<Category>& incoming) {
    try {
        if (!existing || !incoming)
            throw NilObjectException(QStringLiteral("CatKeeper_o.ReceiveDuplicate got no category"));
        if (PlaceholderNames::IsNoCategory(existing->Name()))
            return;
        const bool existingShared = IsShared(existing);
        const bool incomingShared = IsShared(incoming);
        const bool incomingOlder = incoming->LastModified() < existing->LastModified();
        const auto replace = [this](const std::shared_ptr<Category>& gone,
                                    const std::shared_ptr<Category>& survivor, const QString& failure) {
            if (!DeleteCategory(gone, survivor))
                Debug::Warning(failure + gone->UID(), 3);
        };
        if (existingShared && incomingShared) {
            const auto older = incomingOlder ? incoming : existing;
            older->SetName(older->Name() + QStringLiteral(" (Duplicate)"));
        } else if (existingShared) {
            replace(incoming, existing,
                    QStringLiteral("CatKeeper_o.ReceiveDuplicate failed to replace duplicate cat 2 "));
        } else if (incomingShared) {
            replace(existing, incoming,
                    QStringLiteral("CatKeeper_o.ReceiveDuplicate failed to replace existing cat 2 "));
        } else if (incomingOlder) {
            replace(incoming, existing,
                    QStringLiteral("CatKeeper_o.ReceiveDuplicate failed to replace imported cat "));
        } else {
            replace(existing, incoming,
                    QStringLiteral("CatKeeper_o.ReceiveDuplicate failed to replace existing cat "));
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.ReceiveDuplicate"), 4, &e);
    }
}

void CatKeeper_o::ChangeCategoryUID(const std::shared_ptr<Category>& cat, const QString& newUID) {
    try {
        if (!cat) {
            Debug::Warning(QStringLiteral("CatKeeper_o.ChangeCategoryUID passed nil category."), 3);
            return;
        }
        if (!MainThread::isCurrent()) {
            // The store and its dictionary are main-thread data.
            std::weak_ptr<CatKeeper_o> weak = weak_from_this();
            MainThread::post([weak, cat, newUID] {
                if (auto store = weak.lock())
                    store->ChangeCategoryUID(cat, newUID);
            });
            return;
        }
        const QString oldUID = cat->UID();
        const auto holder = FindCategoryByUID(newUID);
        if (newUID.isEmpty() || (holder && holder != cat)) {
            // Taking another category's UID would drop that one from the
            // dictionary while it stays in the list.
            Debug::Warning(QStringLiteral("CatKeeper_o.ChangeCategoryUID refused: ") + oldUID +
                               QStringLiteral(" to ") + newUID,
                           4);
            return;
        }
        App* app = App::instance();
        if (app && app->DeletedItems)
            app->DeletedItems->ChangeUID(oldUID, newUID);
        if (GlobalCatsDict.value(oldUID) == cat)
            GlobalCatsDict.remove(oldUID);
        cat->SetUID(newUID);
        GlobalCatsDict.insert(newUID, cat);
        // Whoever still names the old UID reaches the category under its new one.
        if (oldUID.compare(newUID, Qt::CaseInsensitive) != 0) {
            LiveRecord::NoteSuccessor(ReplacedCategories, oldUID, newUID, asGiven);
            LiveRecord::NoteSuccessor(mRekeyed, oldUID, newUID, folded);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.ChangeCategoryUID"), 4, &e);
    }
}

void CatKeeper_o::RemoveSampleDataGUIDS() {
    try {
        for (const auto& cat : GetAll(false)) {
            if (SyncKeeper::IsGUIDPartOfSampleData(cat->UID()))
                ChangeCategoryUID(cat, Utils::GetUID(QStringLiteral("C")));
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.RemoveSampleDataGUIDS"), 5, &e);
    }
}
