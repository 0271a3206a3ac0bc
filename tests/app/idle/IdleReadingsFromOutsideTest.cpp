// Idle readings from the desktop that are no time at all (not a number,
// below zero, endless or absurdly large) neither open an away window nor
// hide the next real absence, which is measured from the last moment the
// user was seen.
#include "tests/app/idle/IdleFixture.h"

#include "sync/cloud/CloudChangeWatcher.h"

#include <limits>

namespace {

using IdleReadingsFromOutside = IdleFixture;

// Case 42-3.18.
TEST_F(IdleReadingsFromOutside, AReadingThatIsNoTimeHidesNoAbsence) {
    const struct {
        const char* name;
        double reading;
    } rows[] = {
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"below zero", -5},
        {"endless", std::numeric_limits<double>::infinity()},
        {"absurdly large", 1e300},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        app->Prefs->WarnMe = true;
        app->Prefs->WarnIdleTicks = 18000;  // 300 seconds
        timing(web);
        tick(0);
        tick(0);  // present
        tick(row.reading);
        tick(0);
        tick(0);  // present again
        const Date present = Date::now();
        EXPECT_TRUE(openWindows().isEmpty()) << "a reading alone opened an away window";

        tick(1800, 1800);  // away half an hour
        tick(0);           // back
        ASSERT_EQ(openWindows().size(), 1);
        EXPECT_EQ(openWindows().first()->WentIdle, present);
        EXPECT_EQ(app->CloudChangeWatcher->LastSecondsAway(), 1801);
        openWindows().first()->Close();
    }
}

}  // namespace
