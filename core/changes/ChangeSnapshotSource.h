#pragma once

#include "core/changes/SyncableData.h"

#include <QList>

// What the change keeper's bulk announcement reads of the record stores. The
// application's stores provide it; everything here is called on the main
// thread.
class ChangeSnapshotSource {
public:
    virtual ~ChangeSnapshotSource() = default;

    // Every category, archived ones included.
    virtual QList<SyncableDataPtr> GetAllCategories() = 0;
    // Every project that is not deleted.
    virtual QList<SyncableDataPtr> GetAllProjects() = 0;
    // Every session, expenses included.
    virtual QList<SyncableDataPtr> GetAllSessions() = 0;
    // Every client.
    virtual QList<SyncableDataPtr> GetAllClients() = 0;

    // The team member who uses this copy of the program.
    virtual SyncableDataPtr GetCurrentEmployee() = 0;
    // A session's team member, or null.
    virtual SyncableDataPtr EmployeeOf(const SyncableDataPtr& session) = 0;
    // A new project-category pair of a visible, live session whose project and
    // category are not the placeholders; null otherwise.
    virtual SyncableDataPtr GetProjectAvailableCategory(const SyncableDataPtr& session) = 0;
};
