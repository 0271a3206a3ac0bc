// The sync test window's bulk inserts into the project table.
#include "devtools/ProjectTableInserts.h"

#include "sync/cloud/LocalSyncDB.h"
#include "tests/sync/SyncDatabase.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// SQLite calls this as each commit is about to happen. Returning 0 lets the commit go ahead; any
// other value would turn it into a rollback.
int countCommit(void* commits) {
    ++*static_cast<int*>(commits);
    return 0;
}

// Two connections share one database file. The inserts run through db, while peek alters the
// schema, plants triggers, holds locks and reads results. As a separate connection, peek sees only
// what db has committed, so its counts also prove what was rolled back.
class ProjectTableInsertsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        // The server's schema with the menu order column the test rows set.
        peek->exec("ALTER TABLE project ADD COLUMN view_order INTEGER");
        ASSERT_TRUE(db.open(path, nullptr, 50));
        // A commit hook belongs to one connection, so statements run through peek never raise the
        // count. It is set after the open because it needs the live handle.
        sqlite3_commit_hook(db.handle(), countCommit, &commits);
    }
    // Gives 0, 1, 2 and so on, going back to 0 after 1000, so every value stays in the allowed
    // range. Because views goes up once per draw, it also tells a test how many draws were made.
    ProjectTableInserts::Draw draw = [this] { return views++ % 1001; };

    // Members are destroyed in reverse order, so both connections are closed before the directory
    // is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    LocalSyncDB db;
    int64_t views = 0;
    int commits = 0;
};

}  // namespace

TEST_F(ProjectTableInsertsTest, AFullRun) {
    // The clock is read on both sides of the run, so each row's time can be checked against a
    // range without faking the clock.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const auto run = ProjectTableInserts::InsertProjectRecords(db, 1042, draw);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_TRUE(run.lines.isEmpty());
    EXPECT_TRUE(run.reachedTheEnd) << "the box is shown when asked for";
    EXPECT_EQ(commits, 1) << "one commit for the whole run";
    const QStringList rows = peek->rows(
        "SELECT name, notes, guid, zuser_id, view_order, last_modified, typeof(last_modified) FROM project "
        "ORDER BY project_id");
    ASSERT_EQ(rows.size(), 1000);
    // Samples ten rows, 1, 112, 223 up to 1000, which takes in both the first and the last.
    for (int n = 1; n <= 1000; n += 111) {
        const QStringList f = rows[n - 1].split('|');
        SCOPED_TRACE(n);
        EXPECT_EQ(f[0], QString("Dravik Test Project #%1").arg(n));
        EXPECT_EQ(f[1], QString("Dravik Test note #%1").arg(n));
        EXPECT_EQ(f[2], ProjectTableInserts::kGuid);
        EXPECT_EQ(f[3], "1042");
        EXPECT_GE(f[4].toInt(), 0);
        EXPECT_LE(f[4].toInt(), 1000);
        EXPECT_GE(f[5].toLongLong(), before);
        EXPECT_LE(f[5].toLongLong(), after);
        EXPECT_FALSE(f[5].contains('.')) << "whole seconds";
    }
    // The application's own draw stays in 0 to 1000.
    const auto appDraw = ProjectTableInserts::ApplicationDraw();
    // This draw has no script, so the range is checked by sampling. Both ends, 0 and 1000, are
    // allowed.
    for (int i = 0; i < 2000; ++i) {
        const int64_t v = appDraw();
        ASSERT_TRUE(v >= 0 && v <= 1000) << v;
    }
}

TEST_F(ProjectTableInsertsTest, FailuresEndTheRunAsTheyShould) {
    // RAISE(ABORT) undoes only the refused statement and leaves the transaction open. The 499
    // earlier rows therefore disappear only if the run itself rolls back.
    peek->exec("CREATE TRIGGER no500 BEFORE INSERT ON project WHEN new.name = 'Dravik Test Project #500' "
               "BEGIN SELECT RAISE(ABORT, 'not #500'); END");
    auto run = ProjectTableInserts::InsertProjectRecords(db, 1042, draw);
    EXPECT_EQ(run.lines, QStringList{"ERROR: not #500"});
    EXPECT_TRUE(run.reachedTheEnd);
    EXPECT_EQ(peek->one("SELECT count(*) FROM project"), "0") << "the 499 rows before it are rolled back";
    // One draw is made per row, the refused one included: 499 stored rows plus row 500.
    EXPECT_EQ(views, 500) << "no row after it is attempted";
    EXPECT_FALSE(db.inTransaction());

    // Another process holds the write lock: the BEGIN fails, nothing else.
    peek->exec("BEGIN EXCLUSIVE");
    run = ProjectTableInserts::InsertProjectRecords(db, 1042, draw);
    ASSERT_EQ(run.lines.size(), 1);
    // Only the start is compared, so the message may carry more text after SQLite's own.
    EXPECT_TRUE(run.lines[0].startsWith("Error: Could not begin insert transaction: database is locked"))
        << run.lines[0].toStdString();
    EXPECT_FALSE(run.reachedTheEnd) << "no box";
    peek->exec("ROLLBACK");
    EXPECT_EQ(peek->one("SELECT count(*) FROM project"), "0");

    // Never opened, so the run has to report the missing database as a line of its result.
    LocalSyncDB none;
    run = ProjectTableInserts::InsertProjectRecords(none, 1042, draw);
    EXPECT_EQ(run.lines, QStringList{"Error: Could not begin insert transaction: No local sync database is open"});
}

TEST_F(ProjectTableInsertsTest, TwoTestUsers) {
    auto run = ProjectTableInserts::InsertRecsForTwoTestUsers(db, false, draw);
    EXPECT_FALSE(run.reachedTheEnd);
    EXPECT_EQ(peek->one("SELECT count(*) FROM project"), "0") << "signed out: nothing";

    run = ProjectTableInserts::InsertRecsForTwoTestUsers(db, true, draw);
    EXPECT_TRUE(run.reachedTheEnd);
    EXPECT_TRUE(run.lines.isEmpty());
    // Ordering by key shows the sequence of the inserts: ten rows for user 1, then ten for user 2,
    // with the numbering starting again at 1.
    EXPECT_EQ(peek->rows("SELECT zuser_id || ':' || name FROM project ORDER BY project_id").join(','),
              QStringList({"1:Dravik Test Project #1", "1:Dravik Test Project #2", "1:Dravik Test Project #3",
                           "1:Dravik Test Project #4", "1:Dravik Test Project #5", "1:Dravik Test Project #6",
                           "1:Dravik Test Project #7", "1:Dravik Test Project #8", "1:Dravik Test Project #9",
                           "1:Dravik Test Project #10", "2:Dravik Test Project #1", "2:Dravik Test Project #2",
                           "2:Dravik Test Project #3", "2:Dravik Test Project #4", "2:Dravik Test Project #5",
                           "2:Dravik Test Project #6", "2:Dravik Test Project #7", "2:Dravik Test Project #8",
                           "2:Dravik Test Project #9", "2:Dravik Test Project #10"})
                  .join(','));

    // A failure in the first group: its rows go, the second group's stay.
    peek->exec("DELETE FROM project");
    // The user condition matters because both groups use the same names; without it, user 2's row
    // #4 would be refused too. Rows 1 to 3 of user 1 are already in when the trigger fires, so a
    // count of 0 shows they were rolled back separately from the other group.
    peek->exec("CREATE TRIGGER no1 BEFORE INSERT ON project WHEN new.zuser_id = 1 AND "
               "new.name = 'Dravik Test Project #4' BEGIN SELECT RAISE(ABORT, 'not 1/#4'); END");
    run = ProjectTableInserts::InsertRecsForTwoTestUsers(db, true, draw);
    EXPECT_EQ(run.lines, QStringList{"ERROR: not 1/#4"});
    EXPECT_TRUE(run.reachedTheEnd);
    EXPECT_EQ(peek->one("SELECT count(*) FROM project WHERE zuser_id = 1"), "0");
    EXPECT_EQ(peek->one("SELECT count(*) FROM project WHERE zuser_id = 2"), "10");
    EXPECT_FALSE(db.inTransaction());
}
