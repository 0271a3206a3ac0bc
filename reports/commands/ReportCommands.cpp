/*
 * Holds the report commands as one constant table, finds a row by its item name, and turns a row's
 * Range into dates. The rows carry only the symbolic Range, never a date, so the table is built
 * once while BoundsOf works from whatever now it is given. A side that BoundsOf leaves empty means
 * the stored range supplies it.
 */
#include "reports/commands/ReportCommands.h"

#include "core/utils/UtilsDates.h"

#include <algorithm>

namespace ReportCommands {

namespace {

// The report with subtotals a then b over a range, as a summary.
constexpr Command summary(const char* item, const char* context, int64_t a, int64_t b, Range range,
                          bool logs = false) {
    // View kind 1 with done work and sessions both shown; a row that needs other values is written
    // out in braces in the table.
    return {item, context, Kind::Report, a, b, range, 1, true, true, logs};
}
// The item name serves as the log context too, so this suits only rows where both are spelled
// alike, letter case included. The second subtotal is 0, meaning none.
constexpr Command period(const char* item, int64_t kind, Range range, bool logs = false) {
    return {item, item, Kind::Report, kind, 0, range, 2, true, true, logs};
}

// Subtotal codes as stored in first and second: ClientSummaryByDay, given CL and D, becomes first
// 12 and second 4.
constexpr int64_t P = 1, C = 3, D = 4, W = 5, M = 6, T = 7, Y = 8, CL = 12;
constexpr Range K = Range::Kept, B = Range::EighteenMonthsBack;

// The month before the date's, on the same day when that month has it,
// else on its last day, at the same time on the wall (at that day's offset).
Date sameDayMonthsBack(const Date& now, int months) {
    Date d = now;
    // Moving to day 1 first keeps the month change from passing through a day the target month
    // lacks, such as 31 February.
    d.SetDay(1);
    // The result may be zero or negative, and SetMonth is relied on to carry it into earlier
    // years: March 2024 less 18 gives month -15, which is September 2022.
    d.SetMonth(d.Month() - months);
    const int last = Utils::GetMonthEndDate(d).Day();
    // The day comes from now, since d stands on day 1: 31 March one month back gives min(31, 28),
    // so 28 February, or the 29th in a leap year.
    d.SetDay(std::min(now.Day(), last));
    return Utils::OnClockOf(now, d);
}

}  // namespace

const std::vector<Command>& All() {
    // Built on the first call, which C++ makes safe between threads, and never changed afterwards,
    // so references and pointers to its rows stay valid. Find matches these spellings exactly
    // apart from letter case, so an item name has to change together with its menu item.
    static const std::vector<Command> all{
        {"ReportsQuickReport", "ReportsQuickReport", Kind::QuickReport, 0, 0, K, 0, true, true, false},
        {"ReportsQuickDetails", "reportsquickDetails", Kind::QuickDetails, 0, 0, K, 0, true, true, false},
        summary("ReportsClientSummary", "reportsClientSummary", CL, 0, K),
        summary("ClientSummaryByProject", "ClientSummaryByProject", CL, P, K),
        summary("ClientSummaryByCategory", "ClientSummaryByCategory", CL, C, K),
        summary("ClientSummaryByTeam", "ClientSummaryByTeam", CL, T, K),
        summary("ClientSummaryByDay", "ClientSummaryByDay", CL, D, B),
        summary("ClientSummaryByWeek", "ClientSummaryByWeek", CL, W, B),
        summary("ClientSummaryByMonth", "ClientSummaryByMonth", CL, M, K),
        summary("ClientSummaryByYear", "ClientSummaryByYear", CL, Y, K),
        summary("SummarizeByProject", "SummarizeByProject", P, 0, K),
        summary("SummarizeProjectByCategory", "SummarizeProjectByCategory", P, C, K),
        summary("SummarizeProjectByEmployee", "SummarizeProjectByEmployee", P, T, K),
        summary("SummazireProjectByDay", "SummazireProjectByDay", P, D, B),
        summary("SummazireProjectByWeek", "SummazireProjectByWeek", P, W, B),
        summary("SummazireProjectByMonth", "SummazireProjectByMonth", P, M, K),
        summary("SummazireProjectByYear", "SummazireProjectByYear", P, Y, K),
        summary("SummarizeByCategory", "SummarizeByCategory", C, 0, K),
        summary("CategorySummaryByClient", "CategorySummaryByClient", C, CL, K),
        summary("SummarizeCategoryByProject", "SummarizeCategoryByProject", C, P, K),
        summary("SummarizeCategoryByEmployee", "SummarizeCategoryByEmployee", C, T, K),
        summary("SummarizeCategoryByDay", "SummarizeCategoryByDay", C, D, B),
        summary("SummarizeCategoryByWeek", "SummarizeCategoryByWeek", C, W, B),
        summary("SummarizeCategoryByMonth", "SummarizeCategoryByMonth", C, M, K),
        summary("SummarizeCategoryByYear", "SummarizeCategoryByYear", C, Y, K),
        summary("SummarizeByEmployee", "SummarizeByEmployee", T, 0, K),
        summary("TeamSummaryByClient", "TeamSummaryByClient", T, CL, K),
        summary("SummarizeEmployeeByProject", "SummarizeEmployeeByProject", T, P, K),
        summary("SummarizeEmployeeByCategory", "SummarizeEmployeeByCategory", T, C, K),
        summary("SummarizeEmployeeByDay", "SummarizeEmployeeByDay", T, D, B),
        summary("SummarizeEmployeeByWeek", "SummarizeEmployeeByWeek", T, W, B),
        summary("SummarizeEmployeeByMonth", "SummarizeEmployeeByMonth", T, M, K),
        summary("SummarizeEmployeeByYear", "SummarizeEmployeeByYear", T, Y, K),
        period("ReportToday", D, Range::Today),
        period("ReportsYesterday", D, Range::Yesterday),
        summary("DaySummaryByClient", "DaySummaryByClient", D, CL, B),
        summary("SummarizeDayByCategory", "SummarizeDayByCategory", D, C, B),
        summary("SummarizeDayByProject", "SummarizeDayByProject", D, P, B),
        summary("SummarizeDayByEmployee", "SummarizeDayByEmployee", D, T, B),
        summary("SummarizeDayByDay", "summarizeDayByDay", D, 0, B),
        period("ReportsThisWeek", W, Range::ThisWeek),
        period("ReportsLastWeek", W, Range::LastWeek),
        summary("WeekSummaryByClient", "WeekSummaryByClient", W, CL, K),
        summary("SumarizeWeekByCategory", "SumarizeWeekByCategory", W, C, B, true),
        summary("SumarizeWeekByProject", "SumarizeWeekByProject", W, P, B, true),
        summary("SumarizeWeekByEmployee", "SumarizeWeekByEmployee", W, T, B, true),
        summary("SumarizeWeekByDay", "SumarizeWeekByDay", W, D, B, true),
        summary("SummarizeWeekByWeek", "summarizeWeekByWeek", W, 0, B, true),
        period("ReportsThisMonth", M, Range::ThisMonth),
        period("ReportsLastMonth", M, Range::LastMonth, true),
        summary("MonthSummaryByClient", "MonthSummaryByClient", M, CL, K),
        summary("SummarizeMonthByCategory", "SummarizeMonthByCategory", M, C, K),
        summary("SummarizeMonthByProject", "SummarizeMonthByProject", M, P, K),
        summary("SummarizeMonthByEmployee", "SummarizeMonthByEmployee", M, T, K),
        summary("SummarizeMonthByDay", "SummarizeMonthByDay", M, D, B),
        summary("SummarizeMonthByWeek", "SummarizeMonthByWeek", M, W, B),
        summary("SummarizeMonthByMonth", "summarizeMonthByMonth", M, 0, B),
        period("ReportsThisYear", Y, Range::ThisYear),
        period("ReportsLastYear", Y, Range::LastYear),
        summary("YearSummaryByClient", "YearSummaryByClient", Y, CL, K),
        summary("SummarizeYearByCategory", "SummarizeYearByCategory", Y, C, K),
        summary("SummarizeYearByProject", "SummarizeYearByProject", Y, P, K),
        summary("SummarizeYearByEmployee", "SummarizeYearByEmployee", Y, T, K),
        summary("SummarizeYearByDay", "SummarizeYearByDay", Y, D, Range::JanuaryFirst),
        summary("SummarizeYearByWeek", "SummarizeYearByWeek", Y, W, K),
        summary("SummarizeYearByMonth", "SummarizeYearByMonth", Y, M, K),
        summary("SummarizeYearByYear", "SummarizeYearByYear", Y, 0, K),
        {"ReportsExpenses", "reportsExpenses", Kind::Report, P, 0, K, 3, true, false, false},
        {"ReportsUninvoiced", "Reportsuninvoiced", Kind::Report, P, 0, K, 3, false, true, false},
    };
    return all;
}

const Command* Find(const QString& item) {
    // A linear scan that returns the first match, so item names must be unique even when letter
    // case is ignored. The pointer refers into the shared table and is not the caller's to free.
    for (const Command& c : All())
        if (item.compare(QLatin1String(c.item), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Bounds BoundsOf(Range range, const Date& now) {
    switch (range) {
    case Range::Kept:
        return {};
    case Range::Today:
        return {Utils::GetDayStart(now), Utils::GetDayEnd(now)};
    case Range::Yesterday: {
        Date d = now;
        // On the 1st this asks for day 0 and counts on SetDay carrying back: 1 March becomes the
        // last day of February.
        d.SetDay(d.Day() - 1);
        return {Utils::GetDayStart(d), Utils::GetDayEnd(d)};
    }
    case Range::ThisWeek:
        return {Utils::GetWeekStartDay(now), Utils::GetWeekEndDay(now)};
    case Range::LastWeek: {
        Date d = now;
        // Seven days back is the same weekday one week earlier, so the week helpers pick exactly
        // the previous week. Day 3 becomes -4, again carried into the month before.
        d.SetDay(d.Day() - 7);
        return {Utils::GetWeekStartDay(d), Utils::GetWeekEndDay(d)};
    }
    case Range::ThisMonth:
        return {Utils::GetMonthStartDay(now), Utils::GetMonthEndDate(now)};
    case Range::LastMonth: {
        // Never the current month, also on the 29th to 31st.
        const Date d = sameDayMonthsBack(now, 1);
        return {Utils::GetMonthStartDay(d), Utils::GetMonthEndDate(d)};
    }
    case Range::ThisYear:
        return {Utils::GetYearStartDay(now), Utils::GetYearEndDay(now)};
    case Range::LastYear: {
        // Going to the year's start before changing the year avoids asking for 29 February in a
        // year without one.
        Date d = Utils::GetYearStartDay(now);
        d.SetYear(d.Year() - 1);
        return {Utils::GetYearStartDay(d), Utils::GetYearEndDay(d)};
    }
    case Range::EighteenMonthsBack:
        // The time of day is kept, not cut to the day's start: 31 August 2024 at 15:00 gives 28
        // February 2023 at 15:00.
        return {sameDayMonthsBack(now, 18), std::nullopt};
    case Range::JanuaryFirst:
        // Unlike ThisYear, this leaves the end to the stored range.
        return {Utils::GetYearStartDay(now), std::nullopt};
    }
    // Every listed Range returns above; a new one added without a case would end here and behave
    // like Kept.
    return {};
}

}  // namespace ReportCommands
