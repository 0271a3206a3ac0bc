// The pie chart's "today, then wider" grouping on the clock's hard days: the
// bounds of today on the 25-hour and the 23-hour day, yesterday after the
// spring change and at the year's turn, and the widening that reaches last
// week; the caption names the range the chart shows.
#include "tests/reports/ChartFixture.h"
#include "tests/support/QtPrinters.h"

#include "tests/support/ScopedTZ.h"

namespace {

struct Moment {
    int y, m, d, h, mi, s;
};

struct RangeRow {
    const char* name;  // case id and what it shows
    const char* zone;
    Moment now;
    // project, local start, seconds
    std::vector<std::tuple<const char*, Moment, int64_t>> sessions;
    QStringList names;  // the slices shown, smallest first
    const char* caption;
    int weekStartDay = 1;  // 1 Sunday, 2 Monday
};
void PrintTo(const RangeRow& row, std::ostream* os) {
    *os << row.name;
}

class PieChartDateRange : public ChartFixture, public ::testing::WithParamInterface<RangeRow> {};

TEST_P(PieChartDateRange, ChartShowsTheRangeItsCaptionNames) {
    const RangeRow& row = GetParam();
    ScopedTZ zone(row.zone);
    clock->followSystemZone();
    app->Prefs->WeekStartDay = row.weekStartDay;
    const Moment& n = row.now;
    clock->setNow(QDateTime(QDate(n.y, n.m, n.d), QTime(n.h, n.mi, n.s), QTimeZone(row.zone)).toMSecsSinceEpoch());
    std::map<QString, std::shared_ptr<Project>> projects;
    std::vector<std::shared_ptr<Session>> sessions;
    for (const auto& [project, when, seconds] : row.sessions) {
        auto& p = projects[QString::fromLatin1(project)];
        if (!p)
            p = newProject(QString::fromLatin1(project));
        // At the offset of the session's own day, as the user's clock read then.
        const QDateTime start(QDate(when.y, when.m, when.d), QTime(when.h, when.mi, when.s), QTimeZone(row.zone));
        sessions.push_back(sessionAt(p, Date::fromQDateTime(start), seconds));
    }
    host->list.held = sessions;
    chart->SetMode(Graph::kDateRange, false);
    chart->Reload();
    EXPECT_EQ(chart->Names, row.names);
    EXPECT_EQ(host->caption->text(), QString::fromLatin1(row.caption));
    EXPECT_EQ(chart->ShowWhat, Graph::kDateRange);
    EXPECT_EQ(chart->UpdateIterations, 0);
    if (QLatin1String(row.caption) == QLatin1String("TODAY")) {
        // Today's range stays set until the next reload.
        ASSERT_TRUE(chart->LowDate && chart->HighDate);
        EXPECT_EQ(chart->LowDate->SQLDateTime(), Date::fromLocalFields(n.y, n.m, n.d, 0, 0, 0).SQLDateTime());
        EXPECT_EQ(chart->HighDate->SQLDateTime(), Date::fromLocalFields(n.y, n.m, n.d, 23, 59, 59).SQLDateTime());
    } else {
        EXPECT_FALSE(chart->LowDate.has_value()) << "a widened range starts again at today next time";
        EXPECT_FALSE(chart->HighDate.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PieChartDateRange,
    ::testing::Values(
        // D1: a session at either end of today counts; one a second before
        // today does not.
        RangeRow{"D1_TodaysBoundsAreInclusive",
                 "UTC",
                 {2026, 3, 10, 12, 0, 0},
                 {{"Design", {2026, 3, 10, 0, 0, 0}, 600},
                  {"Build", {2026, 3, 10, 23, 59, 59}, 1200},
                  {"Old", {2026, 3, 9, 23, 59, 59}, 1800}},
                 {"Design", "Build"},
                 "TODAY"},
        // D2: 25 hours: 23:30 is still today.
        RangeRow{"D2_AutumnDayHas25Hours",
                 "Europe/Berlin",
                 {2026, 10, 25, 12, 0, 0},
                 {{"Design", {2026, 10, 25, 1, 30, 0}, 600}, {"Build", {2026, 10, 25, 23, 30, 0}, 1200}},
                 {"Design", "Build"},
                 "TODAY"},
        // D3: 23 hours: 00:30 of the next day is not today, so today holds
        // one slice and the chart widens to yesterday.
        RangeRow{"D3_SpringDayHas23Hours",
                 "Europe/Berlin",
                 {2026, 3, 29, 12, 0, 0},
                 {{"Design", {2026, 3, 29, 10, 0, 0}, 600},
                  {"Build", {2026, 3, 30, 0, 30, 0}, 1200},
                  {"Old", {2026, 3, 28, 10, 0, 0}, 1800},
                  {"Misc", {2026, 3, 28, 11, 0, 0}, 2400}},
                 {"Old", "Misc"},
                 "YESTERDAY"},
        // D4: just after the 23-hour day, yesterday is that whole day, not
        // the 24 hours before now.
        RangeRow{"D4_YesterdayAfterTheSpringChange",
                 "Europe/Berlin",
                 {2026, 3, 30, 0, 30, 0},
                 {{"Design", {2026, 3, 29, 10, 0, 0}, 600},
                  {"Build", {2026, 3, 29, 11, 0, 0}, 1200},
                  {"Old", {2026, 3, 28, 12, 0, 0}, 1800}},
                 {"Design", "Build"},
                 "YESTERDAY"},
        // D5: on 1 January yesterday is 31 December, and says so.
        RangeRow{"D5_YesterdayAtTheYearsTurn",
                 "UTC",
                 {2027, 1, 1, 10, 0, 0},
                 {{"Design", {2026, 12, 31, 9, 0, 0}, 600}, {"Build", {2026, 12, 31, 15, 0, 0}, 1200}},
                 {"Design", "Build"},
                 "YESTERDAY"},
        // D6: nothing today, yesterday or this week (Tuesday 10 March):
        // last week's Thursday.
        RangeRow{"D6_WideningReachesLastWeek",
                 "UTC",
                 {2026, 3, 10, 12, 0, 0},
                 {{"Design", {2026, 3, 5, 9, 0, 0}, 600}, {"Build", {2026, 3, 5, 10, 0, 0}, 1200}},
                 {"Design", "Build"},
                 "LAST WEEK"},
        // D7: one project today, three yesterday.
        RangeRow{"D7_OneTodayThreeYesterday",
                 "UTC",
                 {2026, 3, 10, 12, 0, 0},
                 {{"Design", {2026, 3, 10, 9, 0, 0}, 600},
                  {"A", {2026, 3, 9, 9, 0, 0}, 900},
                  {"B", {2026, 3, 9, 10, 0, 0}, 1200},
                  {"C", {2026, 3, 9, 11, 0, 0}, 1500}},
                 {"A", "B", "C"},
                 "YESTERDAY"},
        // F4: this week holds Sunday 8 March when weeks start on Sunday; from
        // Monday, Sunday is last week's and today's one project is not.
        RangeRow{"F4_WeekFromSunday",
                 "UTC",
                 {2026, 3, 10, 12, 0, 0},
                 {{"P", {2026, 3, 10, 9, 0, 0}, 600},
                  {"A", {2026, 3, 8, 9, 0, 0}, 900},
                  {"B", {2026, 3, 8, 10, 0, 0}, 1200}},
                 {"P", "A", "B"},
                 "THIS WEEK",
                 1},
        RangeRow{"F4_WeekFromMonday",
                 "UTC",
                 {2026, 3, 10, 12, 0, 0},
                 {{"P", {2026, 3, 10, 9, 0, 0}, 600},
                  {"A", {2026, 3, 8, 9, 0, 0}, 900},
                  {"B", {2026, 3, 8, 10, 0, 0}, 1200}},
                 {"A", "B"},
                 "LAST WEEK",
                 2},
        // F5: ten minutes into the local day, 23:50 of the evening before
        // (the same day in GMT) is not today.
        RangeRow{"F5_TenMinutesAfterLocalMidnight",
                 "Europe/Berlin",
                 {2026, 3, 10, 0, 10, 0},
                 {{"Late", {2026, 3, 9, 23, 50, 0}, 120},
                  {"B", {2026, 3, 10, 0, 5, 0}, 60},
                  {"C", {2026, 3, 10, 0, 8, 0}, 90}},
                 {"B", "C"},
                 "TODAY"},
        // F6: late on the 25-hour day today began at +02:00, not at the
        // offset of now: 00:30 is today, 23:30 of the day before is not.
        RangeRow{"F6_LateOnThe25HourDay",
                 "Europe/Berlin",
                 {2026, 10, 25, 23, 55, 0},
                 {{"B", {2026, 10, 25, 0, 30, 0}, 600},
                  {"C", {2026, 10, 25, 20, 0, 0}, 900},
                  {"Old", {2026, 10, 24, 23, 30, 0}, 1200}},
                 {"B", "C"},
                 "TODAY"},
        // F7: just after the 23-hour day, yesterday began at +01:00: its
        // 00:30 counts, 23:30 of the day before it does not.
        RangeRow{"F7_YesterdayBeganAtItsOwnOffset",
                 "Europe/Berlin",
                 {2026, 3, 30, 0, 10, 0},
                 {{"A", {2026, 3, 29, 0, 30, 0}, 600},
                  {"B", {2026, 3, 29, 23, 30, 0}, 900},
                  {"Old", {2026, 3, 28, 23, 30, 0}, 1200}},
                 {"A", "B"},
                 "YESTERDAY"},
        // F8: on 1 March of a leap year yesterday is 29 February.
        RangeRow{"F8_YesterdayIs29February",
                 "UTC",
                 {2028, 3, 1, 10, 0, 0},
                 {{"P", {2028, 3, 1, 9, 0, 0}, 600},
                  {"A", {2028, 2, 29, 9, 0, 0}, 900},
                  {"B", {2028, 2, 29, 23, 0, 0}, 1200},
                  {"Old", {2028, 2, 28, 23, 0, 0}, 1500}},
                 {"A", "B"},
                 "YESTERDAY"},
        // F9: in January, last week reaches back into December.
        RangeRow{"F9_LastWeekAcrossTheYearsTurn",
                 "UTC",
                 {2027, 1, 5, 12, 0, 0},
                 {{"A", {2026, 12, 27, 9, 0, 0}, 600},
                  {"B", {2027, 1, 2, 23, 0, 0}, 900},
                  {"Old", {2026, 12, 26, 23, 0, 0}, 1200}},
                 {"A", "B"},
                 "LAST WEEK"},
        // F10: in January, last month is December of the year before.
        RangeRow{"F10_LastMonthAcrossTheYearsTurn",
                 "UTC",
                 {2027, 1, 15, 12, 0, 0},
                 {{"A", {2026, 12, 1, 0, 0, 0}, 600},
                  {"B", {2026, 12, 5, 9, 0, 0}, 900},
                  {"Old", {2026, 11, 30, 23, 0, 0}, 1200}},
                 {"A", "B"},
                 "LAST MONTH"},
        // F11: nothing since February: this year, from 1 January.
        RangeRow{"F11_ThisYear",
                 "UTC",
                 {2026, 3, 10, 12, 0, 0},
                 {{"A", {2026, 1, 1, 0, 0, 0}, 600},
                  {"B", {2026, 1, 20, 9, 0, 0}, 900},
                  {"Old", {2025, 12, 31, 23, 59, 59}, 1200}},
                 {"A", "B"},
                 "THIS YEAR"},
        // H1-H3: a range that starts today but reaches planned work of later
        // days is no "TODAY": the chart holds a day the caption would hide.
        // H1: Sunday, weeks from Sunday: Thursday's planned session.
        RangeRow{"H1_ThisWeekFromItsFirstDay",
                 "UTC",
                 {2026, 3, 8, 12, 0, 0},
                 {{"Design", {2026, 3, 8, 10, 0, 0}, 600}, {"Build", {2026, 3, 12, 9, 0, 0}, 1200}},
                 {"Design", "Build"},
                 "THIS WEEK",
                 1},
        // H2: 1 April, a Wednesday: the 20th is this month, not this week.
        RangeRow{"H2_ThisMonthFromItsFirstDay",
                 "UTC",
                 {2026, 4, 1, 12, 0, 0},
                 {{"Design", {2026, 4, 1, 10, 0, 0}, 600}, {"Build", {2026, 4, 20, 9, 0, 0}, 1200}},
                 {"Design", "Build"},
                 "THIS MONTH",
                 1},
        // H3: 1 January: June is this year.
        RangeRow{"H3_ThisYearFromItsFirstDay",
                 "America/New_York",
                 {2027, 1, 1, 12, 0, 0},
                 {{"Design", {2027, 1, 1, 10, 0, 0}, 600}, {"Build", {2027, 6, 1, 9, 0, 0}, 1200}},
                 {"Design", "Build"},
                 "THIS YEAR",
                 1},
        // C16: from the 31st, last month is the whole of a February of 29
        // days (and of 28), its first and last seconds included; this month
        // holds one project, January's work stays out.
        RangeRow{"C16_LastMonthFromTheThirtyFirstIsALeapFebruary",
                 "Australia/Lord_Howe",
                 {2028, 3, 31, 10, 0, 0},
                 {{"A", {2028, 3, 1, 0, 0, 0}, 600},
                  {"A", {2028, 2, 1, 0, 0, 0}, 600},
                  {"B", {2028, 2, 29, 23, 59, 59}, 1200},
                  {"Old", {2028, 1, 31, 23, 59, 59}, 1800}},
                 {"A", "B"},
                 "LAST MONTH"},
        RangeRow{"C16_LastMonthFromTheThirtyFirstIsAShortFebruary",
                 "Asia/Kathmandu",
                 {2027, 3, 31, 10, 0, 0},
                 {{"A", {2027, 3, 1, 0, 0, 0}, 600},
                  {"A", {2027, 2, 1, 0, 0, 0}, 600},
                  {"B", {2027, 2, 28, 23, 59, 59}, 1200},
                  {"Old", {2027, 1, 31, 23, 59, 59}, 1800}},
                 {"A", "B"},
                 "LAST MONTH"},
        // C16: this week begins with the 25-hour day: its first second and
        // the planned work of its last second count, Saturday before not.
        RangeRow{"C16_ThisWeekBeginsOnTheAutumnChange",
                 "Europe/Berlin",
                 {2026, 10, 28, 12, 0, 0},
                 {{"A", {2026, 10, 25, 0, 0, 0}, 600},
                  {"B", {2026, 10, 31, 23, 59, 59}, 900},
                  {"Old", {2026, 10, 24, 23, 59, 59}, 1200}},
                 {"A", "B"},
                 "THIS WEEK",
                 1}),
    [](const ::testing::TestParamInfo<RangeRow>& info) { return std::string(info.param.name); });

}  // namespace
