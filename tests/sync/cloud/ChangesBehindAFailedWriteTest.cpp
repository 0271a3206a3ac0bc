// The local sync database cannot take a write for a while (here its session
// table reads but refuses every write, as a view does): the cycles in that time cannot write the queued
// changes, run no helper and say so without "Syncing..." or "Up to date";
// they are not counted as failed runs, so the wait between tries does not
// grow. Once the database takes writes again, the next cycle writes every
// change that waited, each once and in the order made, and sends them.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

namespace {

class ChangesBehindAFailedWrite : public RecordsOnCloud {
protected:
    QStringList sessionRows() {
        return peek->rows(QStringLiteral("SELECT notes, duration FROM session ORDER BY notes"));
    }
};

// B1, B2, B3: one and three failed writes; the first change made before the
// failure, the second while it lasts.
TEST_F(ChangesBehindAFailedWrite, TheWaitingChangesGoUpOnceTheDatabaseTakesWrites) {
    for (const int failedCycles : {1, 3}) {
        SCOPED_TRACE(testing::Message() << failedCycles << " failed cycles");
        helperSays("BWSYNCOK\n");
        dravik->SyncErrorCount = 0;
        dravik->LastSyncFailed = false;
        auto p = newProject(QStringLiteral("Site %1").arg(failedCycles));
        flush();
        ASSERT_TRUE(cycle());
        ASSERT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
        peek->exec(QStringLiteral("DELETE FROM session"));

        peek->exec(QStringLiteral("ALTER TABLE session RENAME TO session_away"));
        peek->exec(QStringLiteral("CREATE VIEW session AS SELECT * FROM session_away"));
        newSession(p, 1800, QStringLiteral("a first"));
        flush();
        newSession(p, 2700, QStringLiteral("b second"));
        flush();
        for (int i = 0; i < failedCycles; ++i) {
            QFile::remove(helperDir.filePath("args"));
            dravik->HaveLocalChangesToUpload = true;
            ASSERT_TRUE(cycle());
            EXPECT_TRUE(dravik->LastSyncFailed);
            EXPECT_EQ(dravik->SyncErrorCount.load(), 0) << "a write that failed here is no failed run";
            EXPECT_EQ(dravik->mTimer->interval(), 60000);
            EXPECT_TRUE(helperFile("args").isEmpty()) << "no helper runs with the changes unwritten";
            EXPECT_NE(status(), QStringLiteral("Syncing..."));
            EXPECT_FALSE(status().startsWith(QStringLiteral("Up to date"))) << status().toStdString();
        }
        peek->exec(QStringLiteral("DROP VIEW session"));
        peek->exec(QStringLiteral("ALTER TABLE session_away RENAME TO session"));
        EXPECT_TRUE(sessionRows().isEmpty());

        // The next tick of the timer asks again, for the last sync failed.
        QFile::remove(helperDir.filePath("args"));
        dravik->TimerAction();
        ASSERT_TRUE(dravik->SyncThreadRunning() || dravik->SyncNowPending());
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->SyncNowPending(); }, 20000));
        EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
        EXPECT_FALSE(helperFile("args").isEmpty()) << "the helper ran with the written changes";
        EXPECT_EQ(sessionRows(), (QStringList{QStringLiteral("a first|1800"), QStringLiteral("b second|2700")}));
        EXPECT_TRUE(dravik->QueueSnapshot().empty());
        EXPECT_TRUE(status().startsWith(QStringLiteral("Up to date"))) << status().toStdString();
    }
}

}  // namespace
