// The sync test window's bulk rows carry the moment they were built as
// seconds since 1970 in UTC, whatever zone the computer is in, and the
// signed-in user's whole ID.
#include "devtools/ProjectTableInserts.h"

#include "sync/cloud/LocalSyncDB.h"
#include "tests/support/ScopedTZ.h"
#include "tests/sync/SyncDatabase.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Cases I2-I3.
TEST(TestRowStamps, UtcSecondsAndTheWholeUserID) {
    for (const char* zoneName : {"Pacific/Kiritimati", "America/St_Johns", "Asia/Kathmandu"}) {
        SCOPED_TRACE(zoneName);
        ScopedTZ zone(zoneName);
        QTemporaryDir dir;
        const QString path = dir.filePath("sync.db");
        syncdb::make(path);
        syncdb::Peek peek(path);
        peek.exec("ALTER TABLE project ADD COLUMN view_order INTEGER");
        LocalSyncDB db;
        ASSERT_TRUE(db.open(path));
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        ProjectTableInserts::InsertProjectRecords(db, 5000000000LL, [] { return int64_t(1000); }, 3);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        const QStringList rows =
            peek.rows("SELECT zuser_id, view_order, last_modified FROM project ORDER BY project_id");
        ASSERT_EQ(rows.size(), 3);
        for (const QString& row : rows) {
            const QStringList f = row.split('|');
            EXPECT_EQ(f[0], "5000000000");
            EXPECT_EQ(f[1], "1000");
            EXPECT_GE(f[2].toLongLong(), before) << f[2].toStdString();
            EXPECT_LE(f[2].toLongLong(), after) << f[2].toStdString();
        }
    }
}
