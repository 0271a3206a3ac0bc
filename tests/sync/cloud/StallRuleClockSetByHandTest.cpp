// The stall rule measures how long the helper has run, not what the wall
// clock says: a clock set forward by hand (or by the network time service
// after a wrong start) must not kill a helper in the middle of a healthy
// push, and a clock set back must not keep a hung helper alive, with every
// change of the day stuck behind it, until the clock has caught up again.
#include "tests/sync/cloud/CloudFixture.h"

#include <signal.h>

namespace {

using StallRuleClockSetByHand = CloudFixture;

TEST_F(StallRuleClockSetByHand, OnlyTheTimeThatPassedCounts) {
    struct Row {
        const char* name;
        qint64 setBy;     // the wall clock set by hand, after the start
        qint64 passes;    // time that then passes
        bool killed;
    };
    const Row rows[] = {
        {"set forward two hours, ten seconds pass", 2 * 3600 * 1000LL, 10 * 1000, false},
        {"set forward a day, nothing passes", 24 * 3600 * 1000LL, 0, false},
        {"set back a day, 301 s pass", -24 * 3600 * 1000LL, 301 * 1000, true},
        {"set back an hour, 301 s pass", -3600 * 1000LL, 301 * 1000, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        helperSays("", 0, 60);
        dravik->SyncNow();
        ASSERT_TRUE(dravik->SyncThreadRunning());
        ASSERT_TRUE(waitUntil([&] { return dravik->HelperPid() > 0; }));
        const int64_t pid = dravik->HelperPid();

        clock->setNow(clock->nowMSecsSinceEpoch() + r.setBy);
        clock->advanceMSecs(r.passes);
        dravik->SyncNow();
        if (r.killed) {
            EXPECT_TRUE(waitUntil([&] { return ::kill(pid_t(pid), 0) != 0; }, 10000)) << "the hung helper is ended";
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 10000));
        } else {
            EXPECT_EQ(dravik->HelperPid(), pid) << "a helper running for seconds is left alone";
            EXPECT_EQ(::kill(pid_t(pid), 0), 0);
            dravik->SyncHelperKill();
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 10000));
        }
        QCoreApplication::processEvents();
    }
}

}  // namespace
