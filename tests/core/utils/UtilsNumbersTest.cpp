// Numbers from outside: what reads as a number, what is blank, and the
// range check at both ends.
#include "core/utils/UtilsNumbers.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using Kind = Utils::OutsideNumber::Kind;

// Both ends of the range belong to it: with -100 to 1000, "-100" and "1e3" are InRange, while
// "-100.01" and "1000.5" are OutOfRange. What counts is whether a finite double can hold the
// number: "1e300" can and is OutOfRange, "1e999" cannot and is NoNumber, like "inf".
TEST(UtilsNumbers, ReadsDecimalNumbersAndChecksTheirRange) {
    const Utils::NumberRange range{-100, 1000};
    const struct {
        const char* text;
        Kind kind;
        double value;
    } cases[] = {
        {"12", Kind::InRange, 12},
        {" 12 ", Kind::InRange, 12},
        {"\t-7\n", Kind::InRange, -7},
        {"+5", Kind::InRange, 5},
        {"0.25", Kind::InRange, 0.25},
        {"1e3", Kind::InRange, 1000},
        {"-100", Kind::InRange, -100},
        {"1000.5", Kind::OutOfRange, 1000.5},
        {"-100.01", Kind::OutOfRange, -100.01},
        {"1e300", Kind::OutOfRange, 1e300},
        {"-1e300", Kind::OutOfRange, -1e300},
        {"9.3e18", Kind::OutOfRange, 9.3e18},
        {"123456789012345678", Kind::OutOfRange, 123456789012345678.0},
        {"", Kind::Blank, 0},
        {"   ", Kind::Blank, 0},
        {"NaN", Kind::NoNumber, 0},
        {"nan", Kind::NoNumber, 0},
        {"inf", Kind::NoNumber, 0},
        {"-inf", Kind::NoNumber, 0},
        {"1e999", Kind::NoNumber, 0},
        {"0x10", Kind::NoNumber, 0},
        {"1,000", Kind::NoNumber, 0},
        {"12,5", Kind::NoNumber, 0},
        {"12abc", Kind::NoNumber, 0},
        {"--1", Kind::NoNumber, 0},
        {"-", Kind::NoNumber, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Utils::OutsideNumber read = Utils::ReadOutsideNumber(QString::fromLatin1(c.text), range);
        EXPECT_EQ(read.kind, c.kind);
        // The value is compared only where a number was read, so the 0 in the Blank and NoNumber
        // rows is a filler and says nothing about read.value. A number outside the range must
        // still come with its value.
        if (c.kind == Kind::InRange || c.kind == Kind::OutOfRange)
            EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.usable(), c.kind == Kind::InRange);
    }
}

}  // namespace
