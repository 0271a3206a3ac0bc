/*
 * Checks how typed text and stored settings become numbers within a range. Text is read through
 * the default QLocale, which the first test switches row by row; the other two tests pass doubles
 * directly. Unreadable text and NaN must still give a usable value, not an error.
 */
#include "windows/preferences/PrefNumbers.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PrefNumbers, ReadingTypedText) {
    struct Row {
        const char* locale;
        const char* text;
        double number;
        int64_t integer;
    };
    // In de_DE the point groups thousands, so "1.125" is 1125, yet "2.5" has no full group of
    // three after it and must read as 2.5.
    const Row rows[] = {
        {"en_US", "", 0, 0},          {"en_US", "abc", 0, 0},       {"en_US", "2.9", 2.9, 2},
        {"en_US", "-3", -3, -3},      {"en_US", " 15 ", 15, 15},    {"en_US", "15abc", 0, 0},  // no number whole
        {"en_US", "-2.9", -2.9, -2},  {"en_US", "0.5", 0.5, 0},     {"en_US", ".", 0, 0},
        {"de_DE", "2,5", 2.5, 2},     {"de_DE", "2.5", 2.5, 2},     {"en_US", "99999999999", 99999999999.0, 99999999999},
        // the locale's grouping, its digits, full-width digits
        {"de_DE", "1.125", 1125, 1125}, {"de_DE", "1,125", 1.125, 1}, {"en_US", "1,125", 1125, 1125},
        {"ar_EG", "\u0661\u066B\u0665", 1.5, 1}, {"ja_JP", "\uFF11\uFF15", 15, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << " '" << row.text << "'");
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        EXPECT_DOUBLE_EQ(PrefNumbers::ToNumber(QString::fromUtf8(row.text)), row.number);
        EXPECT_EQ(PrefNumbers::ToInteger(QString::fromUtf8(row.text)), row.integer);
    }
    // The default locale is process-wide, so without this later tests would run under the last
    // row's ja_JP.
    QLocale::setDefault(QLocale::c());
}

// No value leaves the target's range: the ends are kept, NaN gives 0.
TEST(PrefNumbers, TruncationSaturates) {
    EXPECT_EQ(PrefNumbers::Truncate<int>(99999999999.0), std::numeric_limits<int>::max());
    EXPECT_EQ(PrefNumbers::Truncate<int>(-99999999999.0), std::numeric_limits<int>::min());
    // Above the maximum as a double, but in range once the fraction is dropped.
    EXPECT_EQ(PrefNumbers::Truncate<int>(2147483647.9), 2147483647);
    EXPECT_EQ(PrefNumbers::Truncate<int64_t>(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(PrefNumbers::Truncate<int64_t>(-1e300), std::numeric_limits<int64_t>::min());
    // As a double this literal rounds up to 2^63, one past the largest int64_t, so a plain cast
    // would be undefined.
    EXPECT_EQ(PrefNumbers::Truncate<int64_t>(9223372036854775807.0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(PrefNumbers::Truncate<int>(std::nan("")), 0);
    EXPECT_EQ(PrefNumbers::Truncate<int>(-7.9), -7);
}

// A stored setting loads at its rounded position, within the slider.
TEST(PrefNumbers, SliderPositions) {
    struct Row {
        double setting, factor;
        int minimum, maximum, position;
    };
    // The position is setting times factor, rounded, then clamped: 11.5 x 2 gives 23, while 25 x 2
    // = 50 stops at 38. NaN lands on the minimum.
    const Row rows[] = {
        {0.29, 100, 0, 100, 29}, {0.57, 100, 0, 100, 57}, {0.12, 100, 0, 100, 12}, {1.5, 100, 0, 100, 100},
        {-0.2, 100, 0, 100, 0},  {11.5, 2, 11, 38, 23},   {19, 2, 11, 38, 38},     {25, 2, 11, 38, 38},
        {5.5, 2, 11, 38, 11},    {std::nan(""), 2, 11, 38, 11},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PrefNumbers::SliderPosition(row.setting, row.factor, row.minimum, row.maximum), row.position)
            << row.setting << " x " << row.factor;
    // Truncation would load 0.29 at 28.
    EXPECT_EQ(int(0.29 * 100), 28);
}

}  // namespace
