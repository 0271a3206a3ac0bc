#pragma once

#include <QString>

class LocalSyncDB;

// What the sync test window does with the project table of the local sync
// database to compare clients: count, checksum, empty it, and compact the
// file. Each runs under the connection's transaction lock (a whole
// transaction, or each single statement), so no statement of the sync
// thread or the outbound writer lands inside it. They show nothing: the
// window shows the texts they give once the lock is let go. Any thread.
namespace ProjectTableChecks {

// The number of rows in decimal; "" with *error set when there is no
// database or the query failed.
QString CountProjectRecords(LocalSyncDB& db, QString* error);
// MD5 (32 lower-case hex digits) over the rows in project_id order: per row
// the UTF-8 of columns 2 to 8 joined without separators (NULL as ""), one
// update per row. The rows are read one at a time. "" with *error set on
// failure.
QString CalculateCRCfromProjectTable(LocalSyncDB& db, QString* error);
// Deletes every row in one transaction. "" on success, else "Delete failed: "
// and the database's message (the rows all stay).
QString ClearProjectTable(LocalSyncDB& db);
// VACUUM, then ANALYZE. "" on success, else "VACUUM failed: " or
// "ANALYZE failed: " and the message (a failed VACUUM skips ANALYZE).
QString VaccuumAndAnalyze(LocalSyncDB& db);

inline const QString kNoDatabase = QStringLiteral("No local sync database is open");

}  // namespace ProjectTableChecks
