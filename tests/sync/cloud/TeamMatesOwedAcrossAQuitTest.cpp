// A change to a shared project's work written into the local sync database
// names the team mates to tell once a cycle has uploaded it. When the user
// quits before that cycle, the next start uploads the change; its team mates
// must still be told then, or their copies keep showing the old work until
// something else makes them sync. Mates told at a cycle's end before the
// quit are not owed again.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "storage/datafile/File.h"

#include <QFile>

namespace {

class TeamMatesOwedAcrossAQuit : public RecordsOnCloud {};

// C30, C31
TEST_F(TeamMatesOwedAcrossAQuit, MatesOfAChangeNotYetUploadedAreToldAfterTheNextStart) {
    const struct Case {
        const char* name;
        bool whileACycleRuns;   // the change waits in the queue until the cycle's end
        bool cycleEndsFirst;    // a cycle ends (and hands the mates over) before the quit
        std::vector<int64_t> owed;
    } cases[] = {
        {"C30 written at once, then the quit", false, false, {501}},
        {"C30 queued while a cycle runs, written at its end", true, false, {501}},
        {"C31 a cycle told them before the quit", false, true, {}},
    };
    peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (501, 'Bo', 'Team', "
               "'bo@example.org', 501)");
    std::shared_ptr<Project> shared;
    ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject("('P-shared', 'bo@example.org', 9, 1, 1)", shared));
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DravikBase::PendingRecordsPath());
        (void)dravik->TakeEmployeesToNotify();
        if (c.whileACycleRuns) {
            helperSays("BWSYNCOK\n", 0, 2);
            dravik->SyncNow();
            ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 5000));
        }
        newSession(shared, 600, QStringLiteral("for Bo %1").arg(++k));
        flush();
        if (c.whileACycleRuns) {
            ASSERT_TRUE(dravik->SyncInProgress.load());
            // The cycle's end writes what it held back, after it handed over
            // the mates of what it had uploaded.
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
            flush();
        } else {
            ASSERT_NO_FATAL_FAILURE(written());
        }
        if (c.cycleEndsFirst) {
            ASSERT_EQ(dravik->EmployeesToNotify(), std::vector<int64_t>{501});
            helperSays("BWSYNCOK\n");
            ASSERT_TRUE(cycle());
            flush();
        }
        ASSERT_EQ(dravik->EmployeesToNotify(), c.owed) << "the mates waiting for the upload at the quit";
        // The quit; the process ends and its memory with it.
        dravik->FlushAllQueuesAndClose();
        (void)dravik->TakeEmployeesToNotify();
        // The next start's sign-in.
        EXPECT_TRUE(dravik->WritePendingRecords(user));
        EXPECT_EQ(dravik->EmployeesToNotify(), c.owed);
    }
}

}  // namespace
