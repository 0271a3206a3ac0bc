// The Reports menu's commands: each applies its row of the report table to
// the front main window's view state.
#include "app/Shell.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/commands/ReportCommands.h"
#include "storage/datafile/File.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/MainWindow.h"

namespace {

// These numbers are compared with what UIState::Mode() returns and handed to SetMode(), so they
// must stay in step with the mode numbering that UIState uses.
constexpr int kTimesheetMode = 1;
constexpr int kFavoritesMode = 2;

// The report of one command on the front main window.
void applyReport(Shell& app, const ReportCommands::Command& command) {
    // The window is looked up afresh on each run, so the report lands on whichever main window is
    // in front at that moment. A missing window and a window without a view state end in the same
    // exception, thrown before any view state has been changed.
    MainWindow* window = app.GetTopWindow();
    UIState* state = window ? window->TheUIState() : nullptr;
    if (!state)
        throw NilObjectException(QStringLiteral("no main window with a view state"));
    // A subtotal row's own view is left first, as every report leaves it: its
    // state holds that row's sessions and dates, no reports segment the user
    // set up, and a quick report written there showed neither.
    while (state->IsShowingBackMode())
        state->LeaveBackMode(false);
    // The favorites mode lists the recent timers whatever its segment: a
    // report written there would show them and "0m" in place of the range.
    // The report shows in the timesheet, as it does from there.
    if (state->Mode() == kFavoritesMode)
        state->SetMode(kTimesheetMode, false);
    // Both quick kinds take this branch, which reads nothing else from the command's row: its
    // range, view kind and show flags have no effect here. Only rows of kind Report go on to
    // SetReport below.
    if (command.kind != ReportCommands::Kind::Report) {
        // The quick commands keep the reports segment's own filters.
        ModeState* mode = state->GetCurrentState();
        // The mode state was fetched after the switch out of favorites above. Fetched earlier, it
        // could belong to the mode being left, and the changes below would miss the timesheet.
        if (!mode)
            throw NilObjectException(QStringLiteral("no mode state"));
        // Segment 5 is the reports segment. It is selected before the view data is asked for,
        // because the lines below take the view they get to be the reports one.
        mode->SetSegmentedLabelState(5);
        ViewData* view = mode->ViewData();
        if (!view)
            throw NilObjectException(QStringLiteral("no reports view"));
        // Both quick kinds turn the filters on; only the details kind goes further, with details
        // on and subtotals off. A plain quick report leaves those two settings as it finds them,
        // so running it after quick details does not by itself bring the subtotals back.
        view->ShowFilters = true;
        if (command.kind == ReportCommands::Kind::QuickDetails) {
            view->SetShowDetails(true);
            view->ShowSubtotals = false;
        }
        // The update comes after the last setting is written, so the refresh sees the segment,
        // filters and details together. The return then keeps SetReport from replacing the user's
        // own report setup with the row's values.
        state->Update(true);
        return;
    }
    // The range is turned into dates when the command runs, not when the table is built, so a
    // range relative to today follows the clock in an application left open overnight. One reading
    // of the clock serves both ends, so start and end cannot fall on different sides of midnight.
    const ReportCommands::Bounds bounds = ReportCommands::BoundsOf(command.range, Date::now());
    // The row supplies both groupings and the flags, while the dates come from the bounds just
    // worked out. The arguments are positional, so a change to their order in SetReport has to be
    // repeated here.
    state->SetReport(command.first, command.second, bounds.start, bounds.end, command.viewKind, command.showDone,
                     command.showSessions);
    state->Update(true);
}

}  // namespace

// Shared path of the report handlers below: look up the row, check for a file, then apply the
// report. The result is true when the report was applied and also when the command only beeped;
// false means an error was caught and logged.
bool Shell::RunReportCommand(const QString& item) {
    const ReportCommands::Command* command = ReportCommands::Find(item);
    // An unknown key is an error in the program rather than in the user's data, so it throws
    // before the file check and outside the try block. It therefore shows up even with no file
    // open, and is not logged as a report failure.
    if (!command)
        throw KeyNotFoundException(QStringLiteral("no report command ") + item);
    // Without a loaded file the command counts as handled: it beeps, leaves the view untouched and
    // returns true.
    if (!File::FileLoaded) {
        UserDialogs::instance().Beep();
        return true;
    }
    // The row chooses how errors travel. Without this flag the call stays outside the try block,
    // so an exception from applyReport, such as the one for a missing main window, passes through
    // to the caller and no value is returned.
    if (!command->logsErrors) {
        // Errors reach the application's handler of unhandled errors.
        applyReport(*this, *command);
        return true;
    }
    try {
        applyReport(*this, *command);
        return true;
    } catch (...) {
        // This call has to come first: an exception it throws again must leave this method, not be
        // logged as a warning and turned into false.
        rethrowIfEnding(std::current_exception());
        // The log entry is named after the row's context, not the item key: a context of "Abc" is
        // logged as "App.Abc". The context is read only here, so it matters only for rows that log
        // their errors.
        Debug::WarningFor(QStringLiteral("App.") + QLatin1String(command->context), 3, std::current_exception());
        return false;
    }
}

// The handlers from here on differ only in the key they pass, which is the method's name without
// "_Action". The compiler does not check that key against the report table, so a mismatch appears
// only when the command is run, as a KeyNotFoundException.
bool Shell::ReportsQuickReport_Action() {
    return RunReportCommand(QStringLiteral("ReportsQuickReport"));
}

bool Shell::ReportsQuickDetails_Action() {
    return RunReportCommand(QStringLiteral("ReportsQuickDetails"));
}

bool Shell::ReportsClientSummary_Action() {
    return RunReportCommand(QStringLiteral("ReportsClientSummary"));
}

bool Shell::ClientSummaryByProject_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByProject"));
}

bool Shell::ClientSummaryByCategory_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByCategory"));
}

bool Shell::ClientSummaryByTeam_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByTeam"));
}

bool Shell::ClientSummaryByDay_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByDay"));
}

bool Shell::ClientSummaryByWeek_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByWeek"));
}

bool Shell::ClientSummaryByMonth_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByMonth"));
}

bool Shell::ClientSummaryByYear_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByYear"));
}

bool Shell::SummarizeByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeByProject"));
}

bool Shell::SummarizeProjectByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeProjectByCategory"));
}

bool Shell::SummarizeProjectByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeProjectByEmployee"));
}

// The key is spelled as the method is, and the four project summaries by day, week, month and year
// share this spelling. Table row and key have to change together.
bool Shell::SummazireProjectByDay_Action() {
    return RunReportCommand(QStringLiteral("SummazireProjectByDay"));
}

bool Shell::SummazireProjectByWeek_Action() {
    return RunReportCommand(QStringLiteral("SummazireProjectByWeek"));
}

bool Shell::SummazireProjectByMonth_Action() {
    return RunReportCommand(QStringLiteral("SummazireProjectByMonth"));
}

bool Shell::SummazireProjectByYear_Action() {
    return RunReportCommand(QStringLiteral("SummazireProjectByYear"));
}

bool Shell::SummarizeByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeByCategory"));
}

bool Shell::CategorySummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("CategorySummaryByClient"));
}

bool Shell::SummarizeCategoryByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByProject"));
}

bool Shell::SummarizeCategoryByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByEmployee"));
}

bool Shell::SummarizeCategoryByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByDay"));
}

bool Shell::SummarizeCategoryByWeek_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByWeek"));
}

bool Shell::SummarizeCategoryByMonth_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByMonth"));
}

bool Shell::SummarizeCategoryByYear_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByYear"));
}

bool Shell::SummarizeByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeByEmployee"));
}

bool Shell::TeamSummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("TeamSummaryByClient"));
}

bool Shell::SummarizeEmployeeByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByProject"));
}

bool Shell::SummarizeEmployeeByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByCategory"));
}

bool Shell::SummarizeEmployeeByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByDay"));
}

bool Shell::SummarizeEmployeeByWeek_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByWeek"));
}

bool Shell::SummarizeEmployeeByMonth_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByMonth"));
}

bool Shell::SummarizeEmployeeByYear_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByYear"));
}

// The key begins with "Report" here, while the one for yesterday begins with "Reports"; keys
// cannot be derived from a neighbour's pattern.
bool Shell::ReportToday_Action() {
    return RunReportCommand(QStringLiteral("ReportToday"));
}

bool Shell::ReportsYesterday_Action() {
    return RunReportCommand(QStringLiteral("ReportsYesterday"));
}

bool Shell::DaySummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("DaySummaryByClient"));
}

bool Shell::SummarizeDayByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeDayByCategory"));
}

bool Shell::SummarizeDayByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeDayByProject"));
}

bool Shell::SummarizeDayByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeDayByEmployee"));
}

bool Shell::SummarizeDayByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeDayByDay"));
}

bool Shell::ReportsThisWeek_Action() {
    return RunReportCommand(QStringLiteral("ReportsThisWeek"));
}

bool Shell::ReportsLastWeek_Action() {
    return RunReportCommand(QStringLiteral("ReportsLastWeek"));
}

bool Shell::WeekSummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("WeekSummaryByClient"));
}

// The week summaries by category, project, employee and day spell their keys "Sumarize", but the
// one by week uses "Summarize". Copying a key between them needs care.
bool Shell::SumarizeWeekByCategory_Action() {
    return RunReportCommand(QStringLiteral("SumarizeWeekByCategory"));
}

bool Shell::SumarizeWeekByProject_Action() {
    return RunReportCommand(QStringLiteral("SumarizeWeekByProject"));
}

bool Shell::SumarizeWeekByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SumarizeWeekByEmployee"));
}

// The int argument is unnamed and ignored, so the same report runs whatever value is passed. The
// other handlers that take an int treat it the same way.
bool Shell::SumarizeWeekByDay_Action(int) {
    return RunReportCommand(QStringLiteral("SumarizeWeekByDay"));
}

bool Shell::SummarizeWeekByWeek_Action(int) {
    return RunReportCommand(QStringLiteral("SummarizeWeekByWeek"));
}

bool Shell::ReportsThisMonth_Action() {
    return RunReportCommand(QStringLiteral("ReportsThisMonth"));
}

bool Shell::ReportsLastMonth_Action() {
    return RunReportCommand(QStringLiteral("ReportsLastMonth"));
}

bool Shell::MonthSummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("MonthSummaryByClient"));
}

bool Shell::SummarizeMonthByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeMonthByCategory"));
}

bool Shell::SummarizeMonthByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeMonthByProject"));
}

bool Shell::SummarizeMonthByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeMonthByEmployee"));
}

bool Shell::SummarizeMonthByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeMonthByDay"));
}

bool Shell::SummarizeMonthByWeek_Action(int) {
    return RunReportCommand(QStringLiteral("SummarizeMonthByWeek"));
}

bool Shell::SummarizeMonthByMonth_Action(int) {
    return RunReportCommand(QStringLiteral("SummarizeMonthByMonth"));
}

bool Shell::ReportsThisYear_Action() {
    return RunReportCommand(QStringLiteral("ReportsThisYear"));
}

bool Shell::ReportsLastYear_Action() {
    return RunReportCommand(QStringLiteral("ReportsLastYear"));
}

bool Shell::YearSummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("YearSummaryByClient"));
}

bool Shell::SummarizeYearByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByCategory"));
}

bool Shell::SummarizeYearByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByProject"));
}

bool Shell::SummarizeYearByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByEmployee"));
}

bool Shell::SummarizeYearByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByDay"));
}

bool Shell::SummarizeYearByWeek_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByWeek"));
}

bool Shell::SummarizeYearByMonth_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByMonth"));
}

bool Shell::SummarizeYearByYear_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByYear"));
}

// Nothing in this handler or the next sets their reports apart from the others; any difference
// comes from the fields of their table rows.
bool Shell::ReportsExpenses_Action() {
    return RunReportCommand(QStringLiteral("ReportsExpenses"));
}

bool Shell::ReportsUninvoiced_Action() {
    return RunReportCommand(QStringLiteral("ReportsUninvoiced"));
}
