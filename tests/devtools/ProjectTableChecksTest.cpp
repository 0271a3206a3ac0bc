// The sync test window's project-table checks over a small local sync
// database: count, checksum, emptying and compacting.
#include "devtools/ProjectTableChecks.h"

#include "sync/cloud/LocalSyncDB.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/SyncDatabase.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The golden checksum was computed outside this program, with Python's
// sqlite3 and hashlib over the same three rows:
//   for r in db.execute('SELECT * FROM project ORDER BY project_id'):
//       h.update(''.join('' if v is None else str(v) for v in r[1:8]).encode('utf-8'))
constexpr const char* kGolden = "f445909d5173f771aba5d2671f67641e";
// What the hash gives when no row feeds it a single byte.
constexpr const char* kEmptyMD5 = "d41d8cd98f00b204e9800998ecf8427e";

// Runs the project-table checks directly on a LocalSyncDB, without a window, and compares their
// results with what peek sees in the same file. db is the connection under test; peek builds the
// table, changes rows and sets up failures from outside. Count and checksum return text and report
// through an error argument, while clearing and compacting return the error itself, empty on
// success. The last test shares db between two threads to show that clearing waits for a
// transaction already running on it.
class ProjectTableChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("sync.db");
        peek = std::make_unique<syncdb::Peek>(path);
        // The column order matters: the checksum covers columns 2 to 8, here guid to icon_color.
        // budget_hours is the ninth and stays outside it.
        peek->exec("CREATE TABLE project (project_id INTEGER PRIMARY KEY, guid TEXT, name TEXT, notes TEXT, "
                   "job_number TEXT, category_guid TEXT, client_guid TEXT, icon_color TEXT, budget_hours INTEGER)");
        ASSERT_TRUE(db.open(path));
    }
    // The ids go in as 3, 1, 2, so the checksum matches just when rows are read by project_id.
    // NULL, empty text, a line break and non-ASCII letters are included. The ids are fixed, so the
    // table must be empty before each call.
    void fill() {
        peek->exec(QString::fromUtf8(
            "INSERT INTO project VALUES (3, 'P-3', 'Gamma', NULL, 'J3', 'C-1', NULL, '#ff0000', 5),"
            " (1, 'P-1', 'Alpha', 'n1', 'J1', 'C-1', 'K-1', '#00ff00', NULL),"
            " (2, 'P-2', 'Bëta ünicode', 'two\nlines', '', 'C-2', 'K-2', NULL, 7)"));
    }
    // Expects success and fails the test on an error text, so the failing cases below call the
    // check directly.
    QString crc() {
        QString error;
        const QString sum = ProjectTableChecks::CalculateCRCfromProjectTable(db, &error);
        EXPECT_EQ(error, "");
        return sum;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    LocalSyncDB db;
};

}  // namespace

TEST_F(ProjectTableChecksTest, CountAndChecksum) {
    QString error;
    EXPECT_EQ(ProjectTableChecks::CountProjectRecords(db, &error), "0");
    EXPECT_EQ(crc(), kEmptyMD5) << "an empty table is the MD5 of nothing";
    fill();
    EXPECT_EQ(ProjectTableChecks::CountProjectRecords(db, &error), "3");
    EXPECT_EQ(crc(), kGolden);
    // Other columns do not count, and a row empty in columns 2 to 8 adds
    // nothing.
    peek->exec("UPDATE project SET budget_hours = 99");
    // NULL and empty text both add no bytes, so this fourth row leaves the checksum as it was.
    // Equal checksums therefore do not prove equal row counts.
    peek->exec("INSERT INTO project (project_id, guid, name, notes, job_number, category_guid, client_guid, "
               "icon_color, budget_hours) VALUES (9, NULL, '', NULL, '', NULL, '', NULL, 4)");
    EXPECT_EQ(crc(), kGolden);
    // One trailing space is enough to change the sum, so values are hashed untrimmed.
    peek->exec("UPDATE project SET name = 'Alpha ' WHERE project_id = 1");
    EXPECT_NE(crc(), kGolden);

    // Without a database, or without the table: a report, no exception.
    LocalSyncDB none;
    EXPECT_EQ(ProjectTableChecks::CountProjectRecords(none, &error), "");
    EXPECT_EQ(error, "No local sync database is open");
    EXPECT_EQ(ProjectTableChecks::CalculateCRCfromProjectTable(none, &error), "");
    EXPECT_EQ(error, "No local sync database is open");
    // Done through peek while db stays open, so db must cope with a table that vanished behind it.
    // The error text is SQLite's own.
    peek->exec("ALTER TABLE project RENAME TO old_project");
    EXPECT_EQ(ProjectTableChecks::CalculateCRCfromProjectTable(db, &error), "");
    EXPECT_EQ(error, "no such table: project");
}

TEST_F(ProjectTableChecksTest, EmptyingAndCompacting) {
    fill();
    // Blocks row 2 alone, though the other two could be deleted. ABORT undoes the whole statement,
    // so all three rows must still be there.
    peek->exec("CREATE TRIGGER keep BEFORE DELETE ON project WHEN old.project_id = 2 "
               "BEGIN SELECT RAISE(ABORT, 'kept by a trigger'); END");
    EXPECT_EQ(ProjectTableChecks::ClearProjectTable(db), "Delete failed: kept by a trigger");
    EXPECT_EQ(peek->one("SELECT count(*) FROM project"), "3") << "every row stays";
    // A failed clear must not leave its transaction open, or later work on db would end up inside
    // it.
    EXPECT_FALSE(db.inTransaction());
    peek->exec("DROP TRIGGER keep");
    EXPECT_EQ(ProjectTableChecks::ClearProjectTable(db), "");
    EXPECT_EQ(peek->one("SELECT count(*) FROM project"), "0");

    fill();
    EXPECT_EQ(ProjectTableChecks::VaccuumAndAnalyze(db), "");
    // ANALYZE creates this table for its statistics, so its presence shows that the second step
    // ran as well.
    EXPECT_EQ(peek->one("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), "1") << "analyzed";
    LocalSyncDB none;
    EXPECT_EQ(ProjectTableChecks::VaccuumAndAnalyze(none), "VACUUM failed: No local sync database is open");
    EXPECT_EQ(ProjectTableChecks::ClearProjectTable(none), "Delete failed: No local sync database is open");
}

TEST_F(ProjectTableChecksTest, EmptyingWaitsForAnotherThreadsTransaction) {
    fill();
    peek->exec("CREATE TABLE pending (what TEXT)");
    // Atomic because one thread sets these flags while the other reads them.
    std::atomic<bool> holding{false};
    std::atomic<bool> rolledBack{false};
    std::thread other([&] {
        if (db.begin().error)
            return;
        db.exec("INSERT INTO pending VALUES ('the writer''s row')");
        // Set after the insert, so the main thread starts clearing while the transaction is surely
        // open.
        holding = true;
        QThread::msleep(300);
        // Set before the rollback, not after: the waiting delete may go ahead the moment the
        // transaction ends, and the flag must already be true by then.
        rolledBack = true;
        db.rollback();
    });
    ASSERT_TRUE(waitUntil([&] { return holding.load(); }, 5000));
    EXPECT_EQ(ProjectTableChecks::ClearProjectTable(db), "");
    EXPECT_TRUE(rolledBack) << "the delete waited for the other transaction";
    other.join();
    // Both threads use the same connection. A delete that did not wait would have joined the open
    // transaction and been undone by its rollback, leaving 3 rows.
    EXPECT_EQ(peek->one("SELECT count(*) FROM project"), "0") << "the other rollback did not undo the delete";
    EXPECT_EQ(peek->one("SELECT count(*) FROM pending"), "0");
}
