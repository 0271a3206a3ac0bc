// A timer started or stopped while the user works offline (signed out, the
// data file still open) is the user's newest work. Signing in again loads
// the local sync database over the records: its rows still hold the
// sessions as they were before the sign-out, and must neither stop a timer
// started meanwhile, restart it from the moment of the sign-in, nor bring
// back the timer the user stopped.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

using TimersAcrossASignOut = TwoComputers;

TEST_F(TimersAcrossASignOut, WhatTheUserDidToTheTimerStandsAfterSigningInAgain) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(240));
    onThis({"project|T1 Work", "category|T1 Dev|5000", "session|T1 started offline|T1 Work|T1 Dev",
            "session|T1 stopped offline|T1 Work|T1 Dev"});
    // One timer runs while signed in and reaches the cloud running.
    at(10);
    sessionWithNotes("T1 stopped offline")->StartTiming(false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // Sign Out, "Work offline"; the user stops that timer and starts another.
    at(60);
    dravik->Logout(true, true);
    ASSERT_FALSE(dravik->isLoggedIn());
    at(610);
    sessionWithNotes("T1 stopped offline")->StopTiming(true, false);
    at(620);
    sessionWithNotes("T1 started offline")->StartTiming(false);
    flush();

    at(1210);
    File::FileLoaded = true;  // the data file is still open
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    at(1270);

    struct Row {
        const char* notes;
        bool timing;
        int64_t seconds;  // worked out by hand at 1270 s
    };
    const Row rows[] = {
        // Its own 600 s, and timing from 620 s: 600 + 650.
        {"T1 started offline", true, 1250},
        // Its own 600 s, and timed from 10 s to 610 s: 1200, no longer timing.
        {"T1 stopped offline", false, 1200},
    };
    const auto check = [&](const char* when) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.notes) + ", " + when);
            const auto s = sessionWithNotes(r.notes);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->IsTiming(), r.timing);
            const int64_t shown =
                s->DurationNotIncludingRunningTimer() + (s->IsTiming() ? s->GetActiveTimerDuration() : 0);
            EXPECT_EQ(shown, r.seconds);
        }
    };
    check("right after the sign-in");
    // The next start reads only the database.
    onThis({"quit-and-start"});
    at(1270);
    check("after the next start");
}

}  // namespace
