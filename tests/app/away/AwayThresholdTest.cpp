// How long an absence must be before the away window asks. The preferences
// page never stores less than a minute, but an older or hand-edited
// preferences file may hold a threshold under the poll's one second: a user
// working at the computer, seen at every poll, is still never asked about
// the second between two polls.

#include "tests/app/away/AwayFixture.h"

#include "settings/Preferences_o.h"

namespace {

class AwayThreshold : public AwayFixture {};

// T1 to T5.
TEST_F(AwayThreshold, AThresholdUnderAPollFromTheFileNeverAsksAUserAtWork) {
    const struct {
        const char* name;
        int64_t ticks;   // WarnIdleTicks as the preferences file holds it
        double away;     // seconds away, 0: the user works on
        int windows;     // away windows open afterwards
    } cases[] = {
        {"T1 0 ticks, the user works 10 seconds", 0, 0, 0},
        {"T2 30 ticks (half a second), the user works 10 seconds", 30, 0, 0},
        {"T3 0 ticks, away 2 seconds", 0, 2, 1},
        {"T4 30 ticks, away 61 seconds", 30, 61, 1},
        {"T5 60 ticks (a second), the user works 10 seconds", 60, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        app->Prefs->WarnIdleTicks = c.ticks;
        ASSERT_TRUE(app->Prefs->Write());
        app->Prefs->Read();
        timing(web, 0);
        if (c.away > 0)
            absence(c.away);
        else
            for (int i = 0; i < 10; ++i)
                tick(0);
        EXPECT_EQ(awayWindows().size(), c.windows);
    }
}

}  // namespace
