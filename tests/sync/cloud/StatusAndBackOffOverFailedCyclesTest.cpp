// What the Sync page's status line says and how long the program waits before
// the next try, over a run of cycles that fail with the server's answers and
// then one that succeeds: the failure must never read as "Up to date", each
// failure stretches the wait, and the success resets both.
#include "tests/sync/cloud/CloudFixture.h"

#include <gtest/gtest.h>

namespace {

class StatusAndBackOff : public CloudFixture {
protected:
    void setProperty(const QString& name, const QString& value) {
        peek->exec(QStringLiteral("DELETE FROM global_properties WHERE prop_name = '%1'").arg(name));
        peek->exec(QStringLiteral("INSERT INTO global_properties VALUES ('%1', '%2')").arg(name, value));
    }
};

// Cases A1-A3, A7, B1: two failed cycles then a good one, the server asking
// for 30 s between cycles. The period is set as a cycle starts, from the
// failures before it: 30,000, then 30,000 x 1.5 = 45,000, then x 3 = 90,000.
TEST_F(StatusAndBackOff, FailuresCountAndStretchTheWaitUntilASuccess) {
    struct Row {
        const char* out;
        const char* status;  // what the line starts with after each failure
    };
    const Row rows[] = {
        {"network_connection_failed\nError: 4 NETWORK", "Internet was offline. Will try again shortly."},
        {"The Internet connection appears to be offline.", "Internet was offline. Will try again shortly."},
        {"<html>504 Gateway Time-out</html>", "Timed out talking to the server. Trying again."},
        {"error 401 nope", "Unable to sync: error 401 nope"},
        {"dravik error: 200 down", "Unable to sync: dravik error: 200 down"},
        {"Error: 9 PURGED_DATA_REFERENCED", "Database too old to sync. Contact "},
        {"Error: 7 permission_denied", "Database permission problem. Please contact support at "},
    };
    setProperty("k_Sync_Frequency_Delay_After_Change", "30");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.out);
        dravik->SyncErrorCount = 0;
        dravik->LastSyncFailed = false;
        dravik->PauseSyncing = false;
        helperSays(r.out);
        const int64_t periods[] = {30000, 45000};
        for (int64_t i = 0; i < 2; ++i) {
            dravik->HaveLocalChangesToUpload = true;
            ASSERT_TRUE(cycle());
            EXPECT_TRUE(dravik->LastSyncFailed);
            EXPECT_EQ(dravik->SyncErrorCount.load(), i + 1);
            EXPECT_EQ(dravik->mTimer->interval(), periods[i]);
            EXPECT_TRUE(status().startsWith(QString::fromLatin1(r.status))) << status().toStdString();
            EXPECT_FALSE(status().contains(QStringLiteral("Up to date"))) << status().toStdString();
        }
        // The marker wins over an error word beside it, in any letter case.
        helperSays("bwsyncok\nPERMISSION_DENIED");
        ASSERT_TRUE(cycle());
        EXPECT_FALSE(dravik->LastSyncFailed);
        EXPECT_EQ(dravik->SyncErrorCount.load(), 0);
        EXPECT_EQ(dravik->mTimer->interval(), 90000);
        EXPECT_TRUE(status().startsWith(QStringLiteral("Up to date as of "))) << status().toStdString();
        // And the next cycle waits the server's 30 s again.
        dravik->HaveLocalChangesToUpload = true;
        ASSERT_TRUE(cycle());
        EXPECT_EQ(dravik->mTimer->interval(), 30000);
    }
}

}  // namespace
