#pragma once

#include <QString>

#include <memory>

class DataToFromSync;

// The kinds of record that sync; the change keeper tells sessions, projects and
// categories apart to drop the changes that must not travel.
enum class SyncableKind {
    Other,
    Session,  // also an expense
    Project,
    Category,
    Client,
    Employee,
    Preferences,
    ProjectAvailableCategory,
};

// A record that takes part in cloud sync: it has a UID, exports itself to a
// new sync row and takes in the values of a row. Implemented by sessions,
// expenses, projects, categories, clients, team members, the synced
// preferences and project-category pairs. Records live in std::shared_ptr.
// Called on the main thread unless the record's own contract says otherwise.
class SyncableData {
public:
    virtual ~SyncableData();

    // The record's UID.
    virtual QString GetUID() = 0;

    // A new row describing the record's current state, or null when the record
    // is not to be synced (an invisible or discarded session).
    virtual std::shared_ptr<DataToFromSync> SyncExport() = 0;

    // Takes the row's values into the record.
    virtual void SyncImport(const std::shared_ptr<DataToFromSync>& row) = 0;

    // --- What the change keeper reads; records override what applies to them.

    // The kind of record.
    virtual SyncableKind SyncKind() const { return SyncableKind::Other; }

    // Sessions: True for an invisible placeholder session, which is never saved
    // nor synced.
    virtual bool SyncInvisible() const { return false; }

    // Projects and categories: the record's name (the placeholders "No Project"
    // and "No Category" never travel).
    virtual QString SyncName() const { return QString(); }
};

using SyncableDataPtr = std::shared_ptr<SyncableData>;
