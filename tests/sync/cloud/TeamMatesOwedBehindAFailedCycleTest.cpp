// A change to a shared project's work waits for an upload; the cycle meant to
// upload it fails (offline, the server refusing), or the user signs out and
// the sign-out's own cycle fails, and then the user quits. The next start
// uploads the change from the database, and the team mates must be told then:
// otherwise their copies keep the old work until something else makes them
// sync.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include <QFile>

#include <algorithm>

namespace {

class TeamMatesOwedBehindAFailedCycle : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        QFile::remove(DravikBase::PendingRecordsPath());
        peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (501, 'Bo', 'Team', "
                   "'bo@example.org', 501)");
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject("('P-shared', 'bo@example.org', 9, 1, 1)", shared));
        (void)dravik->TakeEmployeesToNotify();
    }
    void TearDown() override {
        QFile::remove(DravikBase::PendingRecordsPath());
        RecordsOnCloud::TearDown();
    }
    static bool names(const std::vector<int64_t>& ids, int64_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    std::shared_ptr<Project> shared;
};

// C18, C19
TEST_F(TeamMatesOwedBehindAFailedCycle, MatesAreStillToldAfterTheNextStart) {
    const struct Case {
        const char* name;
        const char* helperSays;
        int signOut;  // 0: none; 1: the data file closing; 2: the Sign Out command
    } cases[] = {
        {"C18 the cycle fails offline, then the quit", "Error: 5 network_connection_failed\n", 0},
        {"C18 the server refuses the cycle, then the quit", "Error 500 (sglib) the server refused the request\n", 0},
        {"C19 the file closes, its sign-out's cycle fails, then the quit", "Error: 5 network_connection_failed\n",
         1},
        {"C19 Sign Out, its cycle fails, then the quit", "Error: 5 network_connection_failed\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
        app->Prefs->WinPrefSyncCloud = true;
        dravik->PauseSyncing = false;
        QFile::remove(DravikBase::PendingRecordsPath());
        newSession(shared, 600, QStringLiteral("for Bo: %1").arg(QLatin1String(c.name)));
        ASSERT_NO_FATAL_FAILURE(written());
        ASSERT_TRUE(names(dravik->EmployeesToNotify(), 501));
        helperSays(c.helperSays, 1);
        if (c.signOut == 0) {
            ASSERT_TRUE(cycle());
        } else {
            // The sign-out asks for one more cycle with the account's changes.
            dravik->Logout(false, c.signOut == 2);
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
        }
        flush();
        ASSERT_TRUE(dravik->LastSyncFailed.load()) << "the change did not go up";
        // The quit; the process ends and its memory with it.
        dravik->FlushAllQueuesAndClose();
        bool kept = false;
        for (const auto& [kind, id] : DravikBase::ReadPendingRecords(user))
            kept = kept || (kind == QLatin1String("TEAM_MATE_OWED") && id == QLatin1String("501"));
        EXPECT_TRUE(kept) << "Bo is still to be told of the change the next start uploads";
        (void)dravik->TakeEmployeesToNotify();
        // The next start's sign-in.
        EXPECT_TRUE(dravik->WritePendingRecords(user));
        EXPECT_TRUE(names(dravik->EmployeesToNotify(), 501));
        (void)dravik->TakeEmployeesToNotify();
    }
}

}  // namespace

namespace {

// C1, C5: another account signs in on the same computer before the first
// account's changes went up. Its cycles must not tell the first account's
// team mates (they would sync and find nothing), and the first account's
// next sign-in, whose cycle uploads the changes, must still tell them.
TEST_F(TeamMatesOwedBehindAFailedCycle, AnotherAccountsSignInLeavesTheMatesToTheirAccount) {
    const struct Case {
        const char* name;
        int howAnnLeft;  // 0: a quit; 1: Sign Out, its cycle failing; 2: Sign Out with syncing held back
    } cases[] = {
        {"C1 Ann quits, Bea signs in at the next start", 0},
        {"C5 Ann signs out, her cycle fails, Bea signs in", 1},
        {"C5 Ann signs out with no cycle, Bea signs in", 2},
    };
    const QString bea = QStringLiteral("bea@example.org");
    const QString beasPath = DravikBase::LocalDBPath(bea);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
        app->Prefs->WinPrefSyncCloud = true;
        dravik->PauseSyncing = false;
        QFile::remove(DravikBase::PendingRecordsPath());
        newSession(shared, 600, QStringLiteral("for Bo: %1").arg(QLatin1String(c.name)));
        ASSERT_NO_FATAL_FAILURE(written());
        ASSERT_TRUE(names(dravik->EmployeesToNotify(), 501));
        helperSays("Error: 5 network_connection_failed\n", 1);
        if (c.howAnnLeft == 0) {
            dravik->FlushAllQueuesAndClose();
            // The process ends and its memory with it.
            (void)dravik->TakeEmployeesToNotify();
        } else {
            dravik->PauseSyncing = c.howAnnLeft == 2;
            dravik->Logout(false, true);
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
            flush();
        }
        // Bea's sign-in, as the sign-in opens her database and writes what
        // waited for her.
        removeDB(beasPath);
        syncdb::make(beasPath);
        ASSERT_TRUE(dravik->OpenDBForUser(bea, password, 88));
        app->Prefs->WinPrefSyncCloud = true;
        dravik->PauseSyncing = false;
        EXPECT_TRUE(dravik->WritePendingRecords(bea));
        EXPECT_FALSE(names(dravik->EmployeesToNotify(), 501)) << "Bea's next cycle would tell Ann's team mate";
        EXPECT_FALSE(names(dravik->ChangeWatcher->EmployeeIDsOfUnsentChanges(), 501))
            << "Bea's next upload would tell Ann's team mate";
        // Ann's next sign-in, whose cycle uploads her change.
        dravik->DB.close();
        removeDB(beasPath);
        ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
        EXPECT_TRUE(dravik->WritePendingRecords(user));
        EXPECT_TRUE(names(dravik->EmployeesToNotify(), 501) ||
                    names(dravik->ChangeWatcher->EmployeeIDsOfUnsentChanges(), 501))
            << "Bo is told once Ann's change goes up";
        (void)dravik->TakeEmployeesToNotify();
    }
}

}  // namespace

namespace {

// C3, C4: the start after the quit put the owed mates back on the list, and
// the program ends again before any cycle told them: a quit at once, or a
// quit after a sign-in that stopped once it had written what waited (cloud
// sync is off again then). The start after that must still owe them.
TEST_F(TeamMatesOwedBehindAFailedCycle, MatesOwedOutliveASecondRunWithoutACycle) {
    const struct Case {
        const char* name;
        bool signInStopped;
    } cases[] = {
        {"C3 two quits in a row", false},
        {"C4 the sign-in stops after writing what waited, then the quit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
        app->Prefs->WinPrefSyncCloud = true;
        QFile::remove(DravikBase::PendingRecordsPath());
        newSession(shared, 600, QStringLiteral("for Bo: %1").arg(QLatin1String(c.name)));
        ASSERT_NO_FATAL_FAILURE(written());
        dravik->FlushAllQueuesAndClose();
        (void)dravik->TakeEmployeesToNotify();
        // The second run: its sign-in writes what waited, then the quit.
        ASSERT_TRUE(dravik->WritePendingRecords(user));
        ASSERT_TRUE(names(dravik->EmployeesToNotify(), 501));
        if (c.signInStopped)
            app->Prefs->WinPrefSyncCloud = false;
        dravik->FlushAllQueuesAndClose();
        (void)dravik->TakeEmployeesToNotify();
        // The third run.
        EXPECT_TRUE(dravik->WritePendingRecords(user));
        EXPECT_EQ(dravik->EmployeesToNotify(), std::vector<int64_t>{501});
        (void)dravik->TakeEmployeesToNotify();
    }
}

}  // namespace
