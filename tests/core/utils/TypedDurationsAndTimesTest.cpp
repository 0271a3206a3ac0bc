// What people type into duration and time-of-day fields, read as they meant
// it: the usual forms, the forms of other locales, pasted white space, words
// and values no field can hold, and times typed on the days the clocks change.
#include "core/utils/UtilsDurations.h"
#include "platform/Clock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class InBerlin {
public:
    explicit InBerlin(const char* now)
        : mTZ("Europe/Berlin"), mClock(std::make_shared<ManualClock>()), mScoped(mClock) {
        mClock->followSystemZone();
        mClock->setNow(localTextMs(QString::fromLatin1(now)));
    }

private:
    ScopedTZ mTZ;
    std::shared_ptr<ManualClock> mClock;
    ScopedClock mScoped;
};

struct DurationRow {
    const char* locale;
    const char* typed;  // UTF-8
    qint64 seconds;
};

// T1 to T6
TEST(TypedDurationsAndTimes, DurationsAsMeant) {
    const DurationRow rows[] = {
        // T1
        {"en_US", "1:30", 5400},
        {"en_US", ":45", 2700},
        {"en_US", "1.25", 4500},
        {"en_US", "90", 5400},
        {"en_US", "2 hours 15 minutes", 8100},
        {"en_US", "1h30", 5400},
        {"en_US", "1m 30s", 90},
        {"en_US", "30 seconds", 30},
        {"en_US", "1 hr", 3600},
        {"en_US", "0", 0},
        {"en_US", "abc", -1},
        {"en_US", "", -1},
        // T2: a word is no duration, not a time of nothing.
        {"en_US", "hello", -1},
        {"en_US", "soon", -1},
        {"en_US", "month", -1},
        // T3
        {"en_US", "9-10", 3600},
        {"en_US", "1 30", 5400},
        // T4: the decimal comma of the user's locale.
        {"de_DE", "1,5", 5400},
        {"de_DE", "1.5", 5400},
        {"de_DE", "2,25 h", 8100},
        {"fr_FR", "1,5", 5400},
        // T5: nothing a field can hold.
        {"en_US", "99999999h", -1},
        {"en_US", "1e300", -1},
        {"en_US", "inf", -1},
        {"en_US", "nan", -1},
        {"en_US", "1e300:00", -1},
        // T6: pasted white space.
        {"en_US", "1\u00A0h 30\u00A0m", 5400},
        {"en_US", "1h\t30m", 5400},
        {"en_US", " 2h ", 7200},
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
        {"en_US", june, "9:30pm", "2026-06-10 21:30:00 +02:00"},
        {"en_US", june, "9:30 a.m.", "2026-06-10 09:30:00 +02:00"},
        {"en_US", june, "9p", "2026-06-10 21:00:00 +02:00"},
        {"en_US", june, "3 PM", "2026-06-10 15:00:00 +02:00"},
        {"en_US", june, "9.30", "2026-06-10 09:30:00 +02:00"},
        {"en_US", june, " now ", "2026-06-10 12:00:00 +02:00"},
        {"en_US", june, "00:00", "2026-06-10 00:00:00 +02:00"},
        {"de_DE", june, "00:00", "2026-06-10 00:00:00 +02:00"},
        // A run of digits is no hour of its own, nor a day weeks ahead.
        {"en_US", june, "930", ""},
        {"de_DE", june, "1430", ""},
        {"de_DE", june, "25:00", ""},
        {"en_US", june, "9:75", ""},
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

// T10
TEST(TypedDurationsAndTimes, MorningMarkers) {
    const ScopedLocale locale(QStringLiteral("en_US"));
    const struct {
        const char* typed;
        bool morning;
    } rows[] = {{"9:30 AM", true}, {"9:30am", true}, {"9:30 a.m.", true}, {"5a", true},
                {"9:30", false},   {"9:30 PM", false}, {"5", false}};
    for (const auto& row : rows)
        EXPECT_EQ(Utils::ParseTime_ContainsAM(QString::fromLatin1(row.typed)), row.morning) << row.typed;
}

// T11
TEST(TypedDurationsAndTimes, RegionalSettings) {
    {
        const ScopedLocale locale(QStringLiteral("de_DE"));
        Utils::detail::ForgetDecimalPointForTests();
        EXPECT_TRUE(Utils::is24HourTime());
        EXPECT_EQ(Utils::GetTimeSeparator(), QStringLiteral(":"));
        EXPECT_EQ(Utils::GetDecimalPoint(), QStringLiteral(","));
    }
    {
        const ScopedLocale locale(QStringLiteral("en_US"));
        Utils::detail::ForgetDecimalPointForTests();
        EXPECT_FALSE(Utils::is24HourTime());
        EXPECT_EQ(Utils::GetDecimalPoint(), QStringLiteral("."));
    }
    Utils::detail::ForgetDecimalPointForTests();
}

}  // namespace
