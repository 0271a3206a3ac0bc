#pragma once

#include "core/changes/DataToFromSync.h"
#include "core/changes/SyncableData.h"
#include "platform/Date.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// How an incoming cloud row meets a record that holds a change of its own
// not yet synced: the record's columns and the row's are merged field by
// field against the row as this copy last synced it (the row's LastSynced).
// A column only the other copy changed is taken, one changed only here stays
// and goes up again, one changed on both takes the later change (the
// record's own change time against the row's last_modified; a tie goes to
// the row) and the dropped change gets a sync-log line. Main thread.
namespace IncomingMerge {

enum class How {
    // The row as last synced is not known: the caller applies the row as
    // it did before the merge existed (by the age of the whole row).
    NoBase,
    // No change of the record waits: the row is applied whole.
    Whole,
    // Merged: `row` is what to apply, `sendAgain` whether values of this
    // copy stand and must go up.
    Merged,
};

struct Plan {
    How how = How::NoBase;
    // The incoming row itself unless merged.
    std::shared_ptr<DataToFromSync> row;
    bool sendAgain = false;
    // The columns whose local value stands.
    QStringList keptHere;
};

// localColumns gives the record's public columns as its export makes them
// (asked only when a change waits; null: nothing to merge); what names the
// record in the log ("Session", "Project", ...); localModified is the
// record's own change time, none for kinds without one; required columns
// that stand here keep the local value in the row to apply instead of
// leaving it (the import needs them).
Plan Of(const std::shared_ptr<DataToFromSync>& row, const std::function<SyncTablePtr()>& localColumns,
        const std::optional<Date>& localModified, const QString& what, const QStringList& required = {});

// The same, the local columns from the record's own export.
Plan Of(const std::shared_ptr<DataToFromSync>& row, SyncableData& record, const std::optional<Date>& localModified,
        const QString& what, const QStringList& required = {});

// After a merge: true when the row carries this private value as this copy
// last synced it (row.LastSyncedPrivate). The private values (menu places,
// archive, calendar) have no columns in the merge, so such a value is no
// change of the other copy's, and applied it would undo a change made here
// while the cycle ran.
bool CarriesPrivateAsLastSynced(const DataToFromSync& row, const QString& column, const QVariant& value);

// True when the record holds a change that no good sync has confirmed,
// measured against the row as last synced (row.LastSynced).
bool LocalChangeWaits(const DataToFromSync& row, const std::optional<Date>& localModified);

// An incoming deletion meets the record: when a change of it made here
// waits, the sync log names the columns the deletion drops.
void LogDeletion(const DataToFromSync& row, const std::function<SyncTablePtr()>& localColumns,
                 const std::optional<Date>& localModified, const QString& what);

void LogDeletion(const DataToFromSync& row, SyncableData& record, const std::optional<Date>& localModified,
                 const QString& what);

// The record was deleted here while the other copy changed it: the sync log
// names the columns of the other copy's change that the deletion drops.
void LogDeletedHere(const DataToFromSync& row, const QString& what);

// The public columns the row changes against the row as this copy last
// synced it (row.LastSynced), sorted; none when that is not known.
QStringList ChangedThere(const DataToFromSync& row);

}  // namespace IncomingMerge
