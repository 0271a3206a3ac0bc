/*
 * Copies the open sync database into a target file with SQLite's backup API, returning false if
 * either database is unavailable and throwing if the copy fails.
 */
#include "sync/cloud/DravikBase.h"

#include "platform/RuntimeException.h"

#include <sqlite3.h>

bool DravikBase::BackupLocalDB(const FolderItem& target) {
    if (target.isNil())
        return false;
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(target.nativePath().toUtf8().constData(), &copy,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle that must be closed.
        sqlite3_close(copy);
        return false;
    }
    // Without an open database the destination made above stays, empty.
    if (!DB.isOpen()) {
        sqlite3_close(copy);
        return false;
    }
    LocalSyncDB::Guard guard(DB);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", DB.handle(), "main");
    // Passing -1 copies all remaining pages in one step, so success is SQLITE_DONE, not SQLITE_OK.
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
    if (backup)
        sqlite3_backup_finish(backup);
    // Taken before closing, which frees SQLite's text.
    const QString message = QString::fromUtf8(sqlite3_errmsg(copy));
    sqlite3_close(copy);
    if (rc != SQLITE_DONE)
        throw IOException(QStringLiteral("DravikBase.BackupLocalDB: ") + message);
    return true;
}
