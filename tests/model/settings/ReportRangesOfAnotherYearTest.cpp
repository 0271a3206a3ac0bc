// A report range saved on a day that shares its day of the year with the
// range's first day, in another year (a year ago, or last year's 1 March on
// a leap day): the next start must read the range's own days back, not move
// the report a year to today.

#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/model/settings/SettingsFixture.h"

namespace {

class ReportRangesOfAnotherYear : public SettingsFixture {};

// 08-r16 B4
TEST_F(ReportRangesOfAnotherYear, KeepTheirYear) {
    const struct {
        const char* name;
        const char* now;  // when the range is saved; the next start is an hour later
        const char* first;
        const char* last;
    } rows[] = {
        {"AYearAgoToday", "2027-01-01 10:00:00 +00:00", "2026-01-01 00:00:00 +00:00", "2026-01-31 23:59:59 +00:00"},
        // The 60th day of 2027 and of 2028.
        {"LastYearsFirstOfMarchOnALeapDay", "2028-02-29 10:00:00 +00:00", "2027-03-01 00:00:00 +00:00",
         "2027-03-31 23:59:59 +00:00"},
        {"ANextYearsRange", "2027-01-01 10:00:00 +00:00", "2028-01-01 00:00:00 +00:00", "2028-01-01 23:59:59 +00:00"},
    };
    ScopedTZ zone("UTC");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(supportFolder()).removeRecursively();
        clock->setNow(localTextMs(row.now));
        Preferences_o& p = readPrefs();
        p.ReportWinDateStart = localDate(row.first);
        p.ReportWinDateEnd = localDate(row.last);
        ASSERT_TRUE(p.Write());
        clock->setNow(localTextMs(row.now) + 3600 * 1000);
        Preferences_o& back = readPrefs();
        ASSERT_TRUE(back.ReportWinDateStart.has_value());
        ASSERT_TRUE(back.ReportWinDateEnd.has_value());
        EXPECT_EQ(back.ReportWinDateStart->SQLDateTime().toStdString(), QString(row.first).left(19).toStdString());
        EXPECT_EQ(back.ReportWinDateEnd->SQLDateTime().toStdString(), QString(row.last).left(19).toStdString());
    }
}

}  // namespace
