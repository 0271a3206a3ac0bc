#pragma once

#include "core/changes/ChangeSnapshotSource.h"

// What the change keeper's bulk announcement reads of the application's
// record stores (App::CatKeeper, ProjectKeeper, SessionKeeper,
// EmployeeKeeper). A missing store gives nothing. Main thread only.
class StoreSnapshotSource : public ChangeSnapshotSource {
public:
    QList<SyncableDataPtr> GetAllCategories() override;
    QList<SyncableDataPtr> GetAllProjects() override;
    QList<SyncableDataPtr> GetAllSessions() override;
    QList<SyncableDataPtr> GetAllClients() override;
    SyncableDataPtr GetCurrentEmployee() override;
    SyncableDataPtr EmployeeOf(const SyncableDataPtr& session) override;
    // The session's own pair (Session::GetProjectAvailableCategory); null for
    // anything that is not a session.
    SyncableDataPtr GetProjectAvailableCategory(const SyncableDataPtr& session) override;
};
