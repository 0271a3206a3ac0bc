// Every number typed into a duration counts: one written with the locale's
// own digit grouping is one number, and of a run of bare numbers after an
// hour none silently replaces the one before it. Seconds worked out by hand.
#include "core/utils/UtilsDurations.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* locale;
    const char* typed;
    qint64 seconds;  // -1: no duration
};

void expectRows(const Row* begin, const Row* end) {
    for (const Row* row = begin; row != end; ++row) {
        SCOPED_TRACE(std::string(row->locale) + " / " + row->typed);
        ScopedLocale locale(QString::fromLatin1(row->locale));
        EXPECT_EQ(Utils::ParseDuration(QString::fromUtf8(row->typed)), row->seconds);
    }
}

}  // namespace

// H1: French, Swiss French, Russian and Swedish write thousands with a
// (narrow) no-break space; a number of minutes pasted or typed so is that
// many minutes, not its last group (1 500 min is not 500 min, 1 000 min not
// zero).
TEST(DurationNumbersReadWhole, GroupedWithTheLocalesSpaceIsOneNumber) {
    const Row rows[] = {
        {"fr_FR", "1\u202F500 min", 90000},
        {"fr_FR", "1\u00A0500 min", 90000},
        {"fr_FR", "1 500 min", 90000},
        {"fr_FR", "1\u202F000 min", 60000},
        {"fr_FR", "1\u202F000", 60000},          // a bare number is minutes
        {"fr_CH", "12\u202F345 s", 12345},
        {"ru_RU", "1\u00A0000 min", 60000},
        {"sv_SE", "2\u00A0000 s", 2000},
        {"fr_FR", "1\u202F234\u202F567 s", 1234567},
        // two groups that are no thousands stay hours and minutes, or units
        {"fr_FR", "1 30", 5400},
        {"fr_FR", "2 h 15", 8100},
        {"fr_FR", "1,5 h", 5400},
        // where a space is no grouping, it still parts hours and minutes,
        // and so does a tab pasted from a spreadsheet
        {"en_US", "1 30", 5400},
        {"de_DE", "2 15", 8100},
        {"en_US", "1\t30", 5400},
        {"en_US", "2h\t15m", 8100},
        {"fr_FR", "\t1:30\t", 5400},
    };
    expectRows(std::begin(rows), std::end(rows));
}

// H2: a bare number after an hour is its minutes and one after those minutes
// their seconds, as "1h 30 45s" already reads; nothing is left after the
// seconds, so a fourth bare number makes the text no duration rather than
// replacing the minutes.
TEST(DurationNumbersReadWhole, BareNumbersAfterAnHourAreMinutesThenSeconds) {
    const Row rows[] = {
        {"en_US", "1h 30 45", 5445},
        {"en_US", "1h 30 45s", 5445},
        {"en_US", "1 h 30 min 45", 5445},
        {"en_US", "1h 30m 45", 5445},
        {"de_DE", "2 Std 5 30", 7530},
        {"en_US", "1m 30", 90},
        {"en_US", "1h 90", 9000},
        {"en_US", "1h 30 45 10", -1},
        {"en_US", "2h 30s 10", -1},
        {"en_US", "30s 10", -1},
    };
    expectRows(std::begin(rows), std::end(rows));
}

// H3: a decimal of hours typed with nothing after its point ("1.", "2,") is
// those hours, as "1.0" is; read as a bare number it was sixty times shorter.
TEST(DurationNumbersReadWhole, APointAtTheEndKeepsTheHours) {
    const Row rows[] = {
        {"en_US", "1.", 3600},
        {"en_US", "1.0", 3600},
        {"en_US", "2.5", 9000},
        {"de_DE", "2,", 7200},
        {"fr_FR", "3,", 10800},
        {"en_US", "1h 30.", 5400},
        {"en_US", "90 min.", 5400},
        {"en_US", "90", 5400},
        {"en_US", ".", -1},
    };
    expectRows(std::begin(rows), std::end(rows));
}
