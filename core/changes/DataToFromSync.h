#pragma once

#include "core/changes/SyncableData.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

// One column table of a sync row: column name to a tagged value (text, whole
// number, decimal number, Boolean or Date).
using SyncTable = QHash<QString, QVariant>;
using SyncTablePtr = std::shared_ptr<SyncTable>;

// One record's sync row: its kind, deleted state, and two tables of column
// values: the shared (public) columns, which hold the record's UID under
// "guid", and the local user's own (private) values for the record.
//
// The tables are held by reference: GetPublicData/GetPrivateData hand out the
// row's own table, and SetDataPublic/SetDataPrivate keep the table given.
// Neither table is ever null. A row carries no lock: whoever hands a row (or
// one of its tables) to another thread hands it over whole.
class DataToFromSync {
public:
    // Both tables empty; ForCloud and WriteToDBButSyncNotRequired False;
    // OriginalObject null.
    DataToFromSync(const QString& kind, bool deleted);
    virtual ~DataToFromSync();

    // Stores the value under the key, replacing a value already there.
    virtual void AddDataPrivate(const QString& key, const QVariant& value);
    virtual void AddDataPublic(const QString& key, const QVariant& value);

    // The row's own tables (never null).
    virtual SyncTablePtr GetPrivateData() const;
    virtual SyncTablePtr GetPublicData() const;

    // The private value under the key, or an empty text when there is none.
    virtual QVariant GetPrivateDataElement(const QString& key) const;
    // The public value under the key. Throws KeyNotFoundException when absent.
    virtual QVariant GetPublicDataElement(const QString& key) const;

    // The public "guid" as text. Without one: the level-5 warning
    // "DataToFromSync.GetUID NO UID!" and an empty text.
    virtual QString GetUID() const;

    // Keeps the given table from now on; null puts a new empty table instead.
    virtual void SetDataPrivate(SyncTablePtr table);
    virtual void SetDataPublic(SyncTablePtr table);

    // The row stands for a deletion.
    bool Deleted;
    // The row is to be written to the sync database.
    bool ForCloud = false;
    // "Session", "Project", "Category", "Client", "Employee", "PREF" or
    // "PROJECT_AVAILABLE_CATEGORIES".
    QString Kind;
    // The record the row was exported from; null for rows built from the database.
    SyncableDataPtr OriginalObject;
    // Store the row, but storing it does not by itself call for a sync.
    bool WriteToDBButSyncNotRequired = false;

    // Incoming rows only. The record's public columns as this copy last
    // synced them (the base of a field merge); null when not known. For a
    // deletion, the row that went.
    SyncTablePtr LastSynced;
    // Incoming rows only. The record's private values as this copy last
    // synced them (property name to value, as the local database holds
    // them); null when not known.
    SyncTablePtr LastSyncedPrivate;
    // The sync controller holds a change of this record that no good sync
    // has confirmed yet (written since the last one, or waiting to be
    // written).
    bool LocalChangeWaits = false;
    // Incoming deletions of a project or a category only: the UID of the
    // record the other copy's rows of the same cycle moved the deleted one's
    // sessions to (a merge, or a deletion with a replacement there); empty
    // when they moved nowhere.
    QString Successor;

private:
    SyncTablePtr mDataPrivate;
    SyncTablePtr mDataPublic;
};

using DataToFromSyncPtr = std::shared_ptr<DataToFromSync>;
