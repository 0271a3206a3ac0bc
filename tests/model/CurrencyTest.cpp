/*
 * Checks a money value held as a signed 64-bit count of ten-thousandths, so 12 is stored as
 * 120000. Most tests are tables that compare raw(), which keeps the expected results exact. Bad
 * input is reported in different ways: the parse functions return false and leave their target
 * alone, forSeconds returns an empty optional, and the operators, fromUnits and fromCents throw
 * OutOfBoundsException. fromDouble signals nothing: NaN becomes 0 and 1e30 becomes the largest
 * amount.
 */
#include "model/money/Currency.h"
#include "platform/RuntimeException.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

// An accepted text goes to its raw value, to the printed form and back to the same value. Printing
// drops trailing zeros: 72500 gives "7.25", not "7.2500".
TEST(Currency, TextRoundTripsAndRejectsGarbage) {
    struct Row {
        const char* text;
        bool ok;
        int64_t raw;
        const char* printed;
    };
    // Rounding comes before the range check: 922337203685477.58075 lies less than one
    // ten-thousandth above the largest amount, but its fifth decimal rounds it up to .5808, which
    // no longer fits.
    const Row rows[] = {
        {"12", true, 120000, "12"},
        {"-3.5", true, -35000, "-3.5"},
        {"0.1234", true, 1234, "0.1234"},
        {".5", true, 5000, "0.5"},
        {"0.00005", true, 1, "0.0001"},       // fifth decimal rounds half up
        {"-0.00005", true, -1, "-0.0001"},    // ... and half away from zero
        {"0.00004", true, 0, "0"},
        {" 7.25 ", true, 72500, "7.25"},
        {"", false, 0, nullptr},
        {"abc", false, 0, nullptr},
        {"1,5", false, 0, nullptr},
        {"-", false, 0, nullptr},
        {"1.2.3", false, 0, nullptr},
        {"99999999999999999999", false, 0, nullptr},
        // the ends of the range read back exactly; one ten-thousandth beyond
        // either end (also by rounding a fifth decimal) is refused
        {"922337203685477.5807", true, INT64_MAX, "922337203685477.5807"},
        {"-922337203685477.5808", true, INT64_MIN, "-922337203685477.5808"},
        {"922337203685477.5808", false, 0, nullptr},
        {"922337203685477.9999", false, 0, nullptr},
        {"922337203685477.58075", false, 0, nullptr},
        {"-922337203685477.58085", false, 0, nullptr},
        {"922337203685478", false, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // No row expects 42, so a parse that fails but still writes zero or a partial result is
        // noticed.
        Currency c = Currency::fromRaw(42);
        ASSERT_EQ(Currency::parse(QString::fromLatin1(row.text), &c), row.ok);
        if (!row.ok) {
            EXPECT_EQ(c.raw(), 42) << "a failed parse leaves the value alone";
            continue;
        }
        EXPECT_EQ(c.raw(), row.raw);
        EXPECT_EQ(c.toString(), QString::fromLatin1(row.printed));
        Currency back;
        ASSERT_TRUE(Currency::parse(c.toString(), &back));
        EXPECT_EQ(back, c);
    }
}

// Hundredths as the cloud rows carry money, read without floating point.
TEST(Currency, CentsTextReadsAsHundredths) {
    // One hundredth is 100 raw, so the text is scaled by 100 where parse scales by 10000. "0.005"
    // is therefore half a raw unit and becomes 1, while "0.004" is 0.4 of one and becomes 0.
    const struct {
        const char* text;
        bool ok;
        int64_t raw;
    } rows[] = {
        {"5000", true, 500000},      // 50
        {"-125", true, -12500},      // -1.25
        {"123450", true, 12345000},  // 1234.5
        {"1", true, 100},
        {"0.5", true, 50},           // half a cent
        {"0.005", true, 1},          // a ten-thousandth's half rounds away from zero
        {"-0.005", true, -1},
        {"0.004", true, 0},
        {" 7 ", true, 700},
        {"", false, 0},
        {"abc", false, 0},
        {"12,5", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        Currency c = Currency::fromRaw(42);
        ASSERT_EQ(Currency::parseCents(QString::fromLatin1(r.text), &c), r.ok);
        EXPECT_EQ(c.raw(), r.ok ? r.raw : 42);
    }
}

TEST(Currency, DoublesRoundHalfAwayFromZeroAndCentsRound) {
    EXPECT_EQ(Currency::fromDouble(0.5).raw(), 5000);
    EXPECT_EQ(Currency::fromDouble(0.00005).raw(), 1);
    EXPECT_EQ(Currency::fromDouble(-0.00005).raw(), -1);
    EXPECT_EQ(Currency::fromDouble(12.3456).raw(), 123456);
    EXPECT_EQ(Currency::fromDouble(std::nan("")).raw(), 0);
    EXPECT_EQ(Currency::fromDouble(1e30).raw(), std::numeric_limits<int64_t>::max());

    // A cent is 100 raw units, so 50 is exactly half and goes away from zero, to 1 or -1, while 49
    // falls to 0.
    const struct {
        const char* name;
        int64_t raw;
        int64_t cents;
    } toCents[] = {
        {"0.0050 is half a cent: up", 50, 1},
        {"0.0049 is under half: down", 49, 0},
        {"-0.0050 is half a cent: away from zero", -50, -1},
        {"-0.0049 is under half: towards zero", -49, 0},
    };
    for (const auto& row : toCents) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Currency::fromRaw(row.raw).toCentsRounded(), row.cents);
    }
    // The smallest 64-bit value has no positive counterpart, so printing can't simply negate it
    // and put a minus in front.
    EXPECT_EQ(Currency::fromRaw(std::numeric_limits<int64_t>::min()).toString().left(1), "-");
}

// The amount is rate * seconds / 3600, rounded to a multiple of step in raw units: 100 is a cent,
// 1 a ten-thousandth. At 100.00 an hour, 420 s give 1000000 * 420 / 3600 = 116666.67, hence 116700
// to the cent and 116667 to the ten-thousandth.
TEST(Currency, AnHourlyRateTimesSecondsIsExactAndRoundsOnce) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Row {
        const char* row;
        int64_t rateRaw;  // ten-thousandths per hour
        int64_t seconds;
        int64_t step;
        // Empty when forSeconds refuses, either because the result doesn't fit or because the step
        // is below one.
        std::optional<int64_t> raw;
    };
    // The row at 0.00495 is 99 * 1800 / 3600 = 49.5 raw. Rounding that to 50 first and then to the
    // cent would give 100, so the exact fraction must survive until the single rounding. The rows
    // at the largest rate need an intermediate product wider than 64 bits, although the result of
    // one hour fits.
    const Row rows[] = {
        {"420 s at 100.00 is 11.666..., to the cent", 1000000, 420, 100, 116700},
        {"... and to the ten-thousandth", 1000000, 420, 1, 116667},
        {"a negative rate rounds half away from zero", -1000, 180, 100, -100},
        {"0.00495 rounds once, down to no cent (not 0.0050, then 0.01)", 99, 1800, 100, 0},
        {"beyond the reach of a double's 53 bits, still exact", 90071992547409933, 3600, 1,
         90071992547409933},
        {"the largest amount for one hour", kMax, 3600, 1, kMax},
        {"the smallest amount for one hour", kMin, 3600, 1, kMin},
        {"no time, no money", kMax, 0, 100, 0},
        {"two hours of the largest rate overflow", kMax, 7200, 1, std::nullopt},
        {"the largest amount to the cent rounds down", kMax, 3600, 100, kMax - 7},
        {"rounding up to a whole unit past the largest overflows", kMax, 3600, 10000, std::nullopt},
        {"a step below one is refused", 10000, 3600, 0, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const std::optional<Currency> money = Currency::fromRaw(r.rateRaw).forSeconds(r.seconds, r.step);
        // Compares presence before value, so the optional is read only when both sides have one.
        ASSERT_EQ(money.has_value(), r.raw.has_value());
        if (money) {
            EXPECT_EQ(money->raw(), *r.raw);
        }
    }
}

TEST(Currency, ArithmeticRefusesResultsBeyondTheRange) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const Currency max = Currency::fromRaw(kMax);
    const Currency min = Currency::fromRaw(kMin);
    const Currency one = Currency::fromRaw(1);
    struct Row {
        const char* name;
        // Kept as a function so that the sum runs inside the check below; computed while the table
        // is built, a refused one would throw outside EXPECT_THROW.
        std::function<Currency()> op;
        std::optional<int64_t> raw;  // none: refused
    };
    // The largest value is odd, so its integer half doubled is one short of it, and one more than
    // that half doubled is one past it. The unit and cent rows divide first in the same way, to
    // find the last whole amount that fits.
    const Row rows[] = {
        {"max + 0", [&] { return max + Currency(); }, kMax},
        {"max + 1", [&] { return max + one; }, std::nullopt},
        {"min - 0", [&] { return min - Currency(); }, kMin},
        {"min - 1", [&] { return min - one; }, std::nullopt},
        {"0 - max", [&] { return Currency() - max; }, -kMax},
        {"-(min + 1)", [&] { return -(min + one); }, kMax},
        {"-min", [&] { return -min; }, std::nullopt},
        {"max * 1", [&] { return max * 1; }, kMax},
        {"(max/2 + 1) * 2", [&] { return Currency::fromRaw(kMax / 2 + 1) * 2; }, std::nullopt},
        {"(max/2) * 2", [&] { return Currency::fromRaw(kMax / 2) * 2; }, kMax - 1},
        {"min * -1", [&] { return min * -1; }, std::nullopt},
        {"+= beyond", [&] { Currency c = max; c += one; return c; }, std::nullopt},
        {"-= beyond", [&] { Currency c = min; c -= one; return c; }, std::nullopt},
        {"fromUnits largest", [] { return Currency::fromUnits(kMax / 10000); }, kMax / 10000 * 10000},
        {"fromUnits beyond", [] { return Currency::fromUnits(kMax / 10000 + 1); }, std::nullopt},
        {"fromCents beyond", [] { return Currency::fromCents(kMin / 100 - 1); }, std::nullopt},
        {"fromCents smallest", [] { return Currency::fromCents(kMin / 100); }, kMin / 100 * 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.raw) {
            EXPECT_EQ(row.op().raw(), *row.raw);
        } else {
            EXPECT_THROW(row.op(), OutOfBoundsException);
        }
    }
}
