// What people type into duration and time-of-day fields, read as they meant
// it: ranges, the forms of other locales, pasted white space, words and values
// no field can hold, and times typed on the days the clocks change.
#include "core/utils/UtilsDurations.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Berlin's rules with the clock standing at a local moment.
class InBerlin : public InZone {
public:
    explicit InBerlin(const char* now) : InZone("Europe/Berlin", now) {}
};

struct DurationRow {
    const char* locale;
    const char* typed;  // UTF-8
    qint64 seconds;
};

// T2 to T6
TEST(TypedDurationsAndTimes, DurationsAsMeant) {
    const DurationRow rows[] = {
        // T2: a word is no duration, not a time of nothing.
        {"en_US", "soon", -1},
        {"en_US", "month", -1},
        // T3: a range is its length; two bare numbers are hours and minutes.
        {"en_US", "9-10", 3600},
        {"en_US", "1 30", 5400},
        // T4: the decimal comma of the user's locale, and the point too.
        {"de_DE", "1.5", 5400},
        {"de_DE", "2,25 h", 8100},
        {"fr_FR", "1,5", 5400},
        // T5: nothing a field can hold, and no hours and minutes either.
        {"en_US", "1e300", -1},
        {"en_US", "2 or 3", -1},
        {"en_US", "inf", -1},
        {"en_US", "nan", -1},
        {"en_US", "1e300:00", -1},
        // T6: pasted white space.
        {"en_US", "1\u00A0h 30\u00A0m", 5400},
        {"en_US", "1h\t30m", 5400},
    };
    for (const DurationRow& row : rows) {
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(Utils::ParseDuration(QString::fromUtf8(row.typed)), row.seconds) << row.locale << " \"" << row.typed << "\"";
    }
}

struct TimeRow {
    const char* locale;
    const char* now;
    const char* typed;
    const char* expected;  // "" for no time
};

// T7 to T9
TEST(TypedDurationsAndTimes, TimesOfDayAsMeant) {
    const char* const june = "2026-06-10 12:00:00 +02:00";
    const TimeRow rows[] = {
        // T7
        {"de_DE", june, "00:00", "2026-06-10 00:00:00 +02:00"},
        {"de_DE", june, "1430", ""},  // no hour of its own, nor a day weeks ahead
        {"de_DE", june, "25:00", ""},
        // T8
        {"fr_FR", june, "14h30", "2026-06-10 14:30:00 +02:00"},
        {"fr_FR", june, "14 h 30", "2026-06-10 14:30:00 +02:00"},
        // T9: a time typed on the day the clocks change is on that time's side
        // of the change.
        {"de_DE", "2026-03-29 12:00:00 +02:00", "01:30", "2026-03-29 01:30:00 +01:00"},
        {"de_DE", "2026-03-29 12:00:00 +02:00", "09:30", "2026-03-29 09:30:00 +02:00"},
        {"de_DE", "2026-10-25 12:00:00 +01:00", "01:30", "2026-10-25 01:30:00 +02:00"},
        {"de_DE", "2026-10-25 12:00:00 +01:00", "09:30", "2026-10-25 09:30:00 +01:00"},
    };
    for (const TimeRow& row : rows) {
        const InBerlin clock(row.now);
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        const auto parsed = Utils::ParseTime(QString::fromUtf8(row.typed));
        const QString expected = QString::fromLatin1(row.expected);
        if (expected.isEmpty()) {
            EXPECT_FALSE(parsed.has_value()) << row.typed << " read as " << localText(*parsed).toStdString();
            continue;
        }
        if (!parsed) {
            ADD_FAILURE() << row.locale << " " << row.typed << " read as no time";
            continue;
        }
        EXPECT_EQ(localText(*parsed).toStdString(), expected.toStdString()) << row.locale << " " << row.typed;
        EXPECT_EQ(*parsed, localDate(expected)) << row.locale << " " << row.typed;
    }
}

}  // namespace
