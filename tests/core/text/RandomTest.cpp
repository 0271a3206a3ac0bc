/*
 * Checks that Random_o's Get stays within its bounds, both ends included, and that the bonus flag
 * starts off.
 */
#include "core/text/Globals.h"
#include "core/text/Random_o.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Random_o, GetStaysInTheClosedRangeAndReachesBothEnds) {
    Random_o random;
    bool sawLow = false, sawHigh = false;
    // With 11 possible values, 2000 even draws practically never miss an end.
    for (int i = 0; i < 2000; ++i) {
        const qint64 v = random.Get(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 10);
        sawLow |= v == 0;
        sawHigh |= v == 10;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    EXPECT_EQ(random.Get(5, 5), 5);
    const qint64 swapped = random.Get(3, 1);
    EXPECT_TRUE(swapped >= 1 && swapped <= 3);
    const qint64 lowest = std::numeric_limits<qint64>::min();
    const qint64 highest = std::numeric_limits<qint64>::max();
    // This range holds 2^64 values, one more than an unsigned 64-bit count can express.
    random.Get(lowest, highest);  // the whole range must not overflow (UBSan watches)
    EXPECT_EQ(random.Get(highest, highest), highest);
}

TEST(Globals, BonusFeaturesAreOffAtStart) {
    EXPECT_FALSE(Globals::gShowBonusFeatures.load());
}

}  // namespace
