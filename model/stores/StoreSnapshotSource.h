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
    // There is no client store yet: no clients.
    QList<SyncableDataPtr> GetAllClients() override;
    SyncableDataPtr GetCurrentEmployee() override;
    SyncableDataPtr EmployeeOf(const SyncableDataPtr& session) override;
    // Project-category pairs are not recorded yet: always null.
    SyncableDataPtr GetProjectAvailableCategory(const SyncableDataPtr& session) override;
};
