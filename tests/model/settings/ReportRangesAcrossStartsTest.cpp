// The report range kept in the preferences, both of its days together, as
// the next start reads it back: a range of today is the new day's, a range
// that goes on past today keeps its first day.

#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/model/settings/SettingsFixture.h"

namespace {

struct RangeRow {
    const char* name;
    const char* zone;
    const char* now;        // when the range is saved
    const char* nextStart;  // when the next start reads it
    const char* first;
    const char* last;
    const char* firstBack;  // wall clock of each day read back
    const char* lastBack;
};
void PrintTo(const RangeRow& row, std::ostream* os) { *os << row.name; }

class ReportRangesAcrossStarts : public SettingsFixture, public ::testing::WithParamInterface<RangeRow> {};

const RangeRow kRanges[] = {
    // Case C6: a month picked on its first day; the next day's report of it
    // must still hold the first day's hours.
    {"MonthPickedOnItsFirstDay", "UTC", "2027-01-01 10:00:00 +00:00", "2027-01-02 09:00:00 +00:00",
     "2027-01-01 00:00:00 +00:00", "2027-01-31 23:59:59 +00:00", "2027-01-01 00:00:00", "2027-01-31 23:59:59"},
    {"WeekPickedOnItsFirstDayAcrossTheYearsTurn", "Europe/Berlin", "2026-12-31 23:55:00 +01:00",
     "2027-01-01 00:10:00 +01:00", "2026-12-31 00:00:00 +01:00", "2027-01-06 23:59:59 +01:00",
     "2026-12-31 00:00:00", "2027-01-06 23:59:59"},
    {"LeapDayPickedAsTheFirstOfTwo", "America/New_York", "2028-02-29 20:00:00 -05:00",
     "2028-03-01 08:00:00 -05:00", "2028-02-29 00:00:00 -05:00", "2028-03-01 23:59:59 -05:00",
     "2028-02-29 00:00:00", "2028-03-01 23:59:59"},
    // A report of today is the new day's report.
    {"TodayOnly", "UTC", "2027-01-01 10:00:00 +00:00", "2027-01-02 09:00:00 +00:00", "2027-01-01 00:00:00 +00:00",
     "2027-01-01 23:59:59 +00:00", "2027-01-02 00:00:00", "2027-01-02 23:59:59"},
    // A range up to today goes on up to the new today.
    {"WeekEndingToday", "UTC", "2027-01-01 10:00:00 +00:00", "2027-01-02 09:00:00 +00:00",
     "2026-12-26 00:00:00 +00:00", "2027-01-01 23:59:59 +00:00", "2026-12-26 00:00:00", "2027-01-02 23:59:59"},
};

TEST_P(ReportRangesAcrossStarts, KeepTheDaysTheyHold) {
    const RangeRow& row = GetParam();
    ScopedTZ zone(row.zone);
    clock->setNow(localTextMs(row.now));
    Preferences_o& p = readPrefs();
    p.ReportWinDateStart = localDate(row.first);
    p.ReportWinDateEnd = localDate(row.last);
    ASSERT_TRUE(p.Write());
    clock->setNow(localTextMs(row.nextStart));
    Preferences_o& back = readPrefs();
    ASSERT_TRUE(back.ReportWinDateStart.has_value());
    ASSERT_TRUE(back.ReportWinDateEnd.has_value());
    EXPECT_EQ(back.ReportWinDateStart->SQLDateTime().toStdString(), row.firstBack);
    EXPECT_EQ(back.ReportWinDateEnd->SQLDateTime().toStdString(), row.lastBack);
}

INSTANTIATE_TEST_SUITE_P(Preferences, ReportRangesAcrossStarts, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
