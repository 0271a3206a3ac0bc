// The away threshold at its smallest and largest values, and the moment the
// away question counts from, worked out from the readings by hand.
#include "tests/app/idle/IdleFixture.h"

#include "core/utils/UtilsMoments.h"
#include "sync/cloud/CloudChangeWatcher.h"

#include <limits>
#include <vector>

namespace {

using TheThresholdAtItsEdges = IdleFixture;

TEST_F(TheThresholdAtItsEdges, AsksOnlyPastItAndCountsFromTheLastPresence) {
    struct Step {
        double reading;
        double seconds;  // passed since the previous poll
    };
    struct Row {
        const char* name;
        int64_t ticks;
        std::vector<Step> away;  // the polls while the user is away
        double absent;           // seconds from the last presence to the return
        bool asks;
    };
    const int64_t most = std::numeric_limits<int64_t>::max();
    const Row rows[] = {
        {"c13 no threshold: one poll's second is no absence", 0, {}, 1, false},
        {"c13 no threshold: two seconds are", 0, {{1, 1}}, 2, true},
        {"c15 a negative threshold from a hand-edited file", -600, {}, 1, false},
        {"c14 the largest threshold, 115 days away", most, {{1e7, 1e7}}, 1e7 + 1, false},
        {"c10 301 s at 18060 ticks", 18060, {{300, 300}}, 301, false},
        {"c10 302 s at 18060 ticks", 18060, {{301, 301}}, 302, true},
        {"c12 4 minutes, a second, 8 minutes", 18000, {{240, 240}, {241, 1}, {721, 480}}, 722, true},
        {"c03 a month away", 18000, {{2.592e6, 2.592e6}}, 2.592e6 + 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        app->Prefs->WarnMe = true;
        app->Prefs->WarnIdleTicks = r.ticks;
        timing(web, 3 * 2.592e6);
        tick(0);
        tick(0);  // present
        const Date present = Date::now();
        for (const Step& s : r.away)
            tick(s.reading, s.seconds);
        tick(0);  // back
        EXPECT_EQ(app->CloudChangeWatcher->LastSecondsAway(), static_cast<int64_t>(r.absent));
        if (!r.asks) {
            EXPECT_TRUE(openWindows().isEmpty());
            continue;
        }
        ASSERT_EQ(openWindows().size(), 1);
        EXPECT_EQ(openWindows().first()->WentIdle, present);
        // The seconds that passed: a month crosses a change of the clocks,
        // so the wall-clock fields differ from them by an hour there.
        EXPECT_EQ(openWindows().first()->WentIdle.toQDateTime().secsTo(Date::now().toQDateTime()), r.absent);
        openWindows().first()->Close();
    }
}

}  // namespace
