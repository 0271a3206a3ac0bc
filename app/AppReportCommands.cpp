// The Reports menu's commands: each applies its row of the report table to
// the front main window's view state.
#include "core/App.h"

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

// The report of one command on the front main window.
void applyReport(App& app, const ReportCommands::Command& command) {
    // A missing window and a window without view state end in the same exception, so the code
    // below can use state freely.
    MainWindow* window = app.GetTopWindow();
    UIState* state = window ? window->TheUIState() : nullptr;
    if (!state)
        throw NilObjectException(QStringLiteral("no main window with a view state"));
    if (command.kind != ReportCommands::Kind::Report) {
        // The quick commands keep the reports segment's own filters.
        ModeState* mode = state->GetCurrentState();
        if (!mode)
            throw NilObjectException(QStringLiteral("no mode state"));
        // The reports segment is selected before the view is asked for, so that the filter
        // settings below go to the reports view.
        mode->SetSegmentedLabelState(5);
        ViewData* view = mode->ViewData();
        if (!view)
            throw NilObjectException(QStringLiteral("no reports view"));
        view->ShowFilters = true;
        // Quick details also turns the details on and the subtotals off. The other quick command
        // leaves both as the user last had them.
        if (command.kind == ReportCommands::Kind::QuickDetails) {
            view->SetShowDetails(true);
            view->ShowSubtotals = false;
        }
        // Comes after all the fields are set, so that one refresh shows them together. The return
        // keeps the quick commands from reaching SetReport, which would replace the filters and
        // dates.
        state->Update(true);
        return;
    }
    // The dates are worked out from the present moment at each run, not stored in the table. The
    // same command run on a later day can therefore cover other dates.
    const ReportCommands::Bounds bounds = ReportCommands::BoundsOf(command.range, Date::now());
    // Grouping, dates, view kind and the two show flags all come from the command's row, so a
    // report is changed in the table and not here.
    state->SetReport(command.first, command.second, bounds.start, bounds.end, command.viewKind, command.showDone,
                     command.showSessions);
    state->Update(true);
}

}  // namespace

// True means the command was dealt with, false that it failed and was logged. An unknown name
// throws, and so does a failing command whose row does not log errors.
bool App::RunReportCommand(const QString& item) {
    // The name is looked up before the file check, so a wrong name throws even when no data file
    // is loaded.
    const ReportCommands::Command* command = ReportCommands::Find(item);
    if (!command)
        throw KeyNotFoundException(QStringLiteral("no report command ") + item);
    // With no data file there is nothing to report on; the user hears a beep and the command still
    // counts as handled.
    if (!File::FileLoaded) {
        UserDialogs::instance().Beep();
        return true;
    }
    // The row decides how errors travel: without logging they leave through the calling action
    // method, otherwise they stop in the handler below.
    if (!command->logsErrors) {
        // Errors reach the application's handler of unhandled errors.
        applyReport(*this, *command);
        return true;
    }
    try {
        applyReport(*this, *command);
        return true;
    } catch (...) {
        // Comes before the logging, so that an exception meant to end the program is passed on and
        // not turned into a false result.
        rethrowIfEnding(std::current_exception());
        // The row's context names the command in the log, since all commands share this one
        // handler.
        Debug::WarningFor(QStringLiteral("App.") + QLatin1String(command->context), 3, std::current_exception());
        return false;
    }
}

// This and the methods after it only pass a name on. The name must be one that
// ReportCommands::Find knows, otherwise the command throws KeyNotFoundException when it is chosen.
// The compiler cannot notice a mismatch.
bool App::ReportsQuickReport_Action() {
    return RunReportCommand(QStringLiteral("ReportsQuickReport"));
}

// What sets this apart from the quick report is the kind in its row, which applyReport tests.
bool App::ReportsQuickDetails_Action() {
    return RunReportCommand(QStringLiteral("ReportsQuickDetails"));
}

bool App::ReportsClientSummary_Action() {
    return RunReportCommand(QStringLiteral("ReportsClientSummary"));
}

// The names follow no single pattern: the client summary itself begins with Reports, its variants
// do not. They cannot be derived from one another and are written out in full.
bool App::ClientSummaryByProject_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByProject"));
}

bool App::ClientSummaryByCategory_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByCategory"));
}

bool App::ClientSummaryByTeam_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByTeam"));
}

bool App::ClientSummaryByDay_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByDay"));
}

bool App::ClientSummaryByWeek_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByWeek"));
}

bool App::ClientSummaryByMonth_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByMonth"));
}

bool App::ClientSummaryByYear_Action() {
    return RunReportCommand(QStringLiteral("ClientSummaryByYear"));
}

bool App::SummarizeByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeByProject"));
}

bool App::SummarizeProjectByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeProjectByCategory"));
}

bool App::SummarizeProjectByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeProjectByEmployee"));
}

// Summazire is the spelling of both the method and the lookup name for the project reports by day,
// week, month and year. A change to the name has to be made in the report table at the same time.
bool App::SummazireProjectByDay_Action() {
    return RunReportCommand(QStringLiteral("SummazireProjectByDay"));
}

bool App::SummazireProjectByWeek_Action() {
    return RunReportCommand(QStringLiteral("SummazireProjectByWeek"));
}

bool App::SummazireProjectByMonth_Action() {
    return RunReportCommand(QStringLiteral("SummazireProjectByMonth"));
}

bool App::SummazireProjectByYear_Action() {
    return RunReportCommand(QStringLiteral("SummazireProjectByYear"));
}

bool App::SummarizeByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeByCategory"));
}

// The word order differs from the Summarize names around it, but the path through RunReportCommand
// is the same.
bool App::CategorySummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("CategorySummaryByClient"));
}

bool App::SummarizeCategoryByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByProject"));
}

bool App::SummarizeCategoryByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByEmployee"));
}

// The category names by day, week, month and year use Summarize, unlike the project ones, so a
// name copied from there would not match.
bool App::SummarizeCategoryByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByDay"));
}

bool App::SummarizeCategoryByWeek_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByWeek"));
}

bool App::SummarizeCategoryByMonth_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByMonth"));
}

bool App::SummarizeCategoryByYear_Action() {
    return RunReportCommand(QStringLiteral("SummarizeCategoryByYear"));
}

bool App::SummarizeByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeByEmployee"));
}

// Team and Employee both occur in the names of this group; this one has Team, the following ones
// Employee.
bool App::TeamSummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("TeamSummaryByClient"));
}

bool App::SummarizeEmployeeByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByProject"));
}

bool App::SummarizeEmployeeByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByCategory"));
}

bool App::SummarizeEmployeeByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByDay"));
}

bool App::SummarizeEmployeeByWeek_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByWeek"));
}

bool App::SummarizeEmployeeByMonth_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByMonth"));
}

bool App::SummarizeEmployeeByYear_Action() {
    return RunReportCommand(QStringLiteral("SummarizeEmployeeByYear"));
}

// Written without the s that ReportsYesterday has, in the method and the lookup name alike.
bool App::ReportToday_Action() {
    return RunReportCommand(QStringLiteral("ReportToday"));
}

bool App::ReportsYesterday_Action() {
    return RunReportCommand(QStringLiteral("ReportsYesterday"));
}

bool App::DaySummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("DaySummaryByClient"));
}

bool App::SummarizeDayByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeDayByCategory"));
}

bool App::SummarizeDayByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeDayByProject"));
}

bool App::SummarizeDayByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeDayByEmployee"));
}

bool App::SummarizeDayByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeDayByDay"));
}

// No dates are passed from here: the row's range and the current time give the bounds in
// applyReport.
bool App::ReportsThisWeek_Action() {
    return RunReportCommand(QStringLiteral("ReportsThisWeek"));
}

bool App::ReportsLastWeek_Action() {
    return RunReportCommand(QStringLiteral("ReportsLastWeek"));
}

bool App::WeekSummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("WeekSummaryByClient"));
}

// Sumarize with one m is used for the week reports by category, project, employee and day, while
// the one by week has two. Each lookup name repeats the spelling of its method.
bool App::SumarizeWeekByCategory_Action() {
    return RunReportCommand(QStringLiteral("SumarizeWeekByCategory"));
}

bool App::SumarizeWeekByProject_Action() {
    return RunReportCommand(QStringLiteral("SumarizeWeekByProject"));
}

bool App::SumarizeWeekByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SumarizeWeekByEmployee"));
}

// The int is accepted but unnamed and not read, so the report is the same whatever value is
// passed. It has to stay in step with the declaration.
bool App::SumarizeWeekByDay_Action(int) {
    return RunReportCommand(QStringLiteral("SumarizeWeekByDay"));
}

bool App::SummarizeWeekByWeek_Action(int) {
    return RunReportCommand(QStringLiteral("SummarizeWeekByWeek"));
}

bool App::ReportsThisMonth_Action() {
    return RunReportCommand(QStringLiteral("ReportsThisMonth"));
}

bool App::ReportsLastMonth_Action() {
    return RunReportCommand(QStringLiteral("ReportsLastMonth"));
}

bool App::MonthSummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("MonthSummaryByClient"));
}

bool App::SummarizeMonthByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeMonthByCategory"));
}

bool App::SummarizeMonthByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeMonthByProject"));
}

bool App::SummarizeMonthByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeMonthByEmployee"));
}

bool App::SummarizeMonthByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeMonthByDay"));
}

// Takes an int that is not read, as does the month report by month, while the month report by day
// takes none. Code that calls these by signature has to keep the difference.
bool App::SummarizeMonthByWeek_Action(int) {
    return RunReportCommand(QStringLiteral("SummarizeMonthByWeek"));
}

bool App::SummarizeMonthByMonth_Action(int) {
    return RunReportCommand(QStringLiteral("SummarizeMonthByMonth"));
}

bool App::ReportsThisYear_Action() {
    return RunReportCommand(QStringLiteral("ReportsThisYear"));
}

bool App::ReportsLastYear_Action() {
    return RunReportCommand(QStringLiteral("ReportsLastYear"));
}

bool App::YearSummaryByClient_Action() {
    return RunReportCommand(QStringLiteral("YearSummaryByClient"));
}

bool App::SummarizeYearByCategory_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByCategory"));
}

bool App::SummarizeYearByProject_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByProject"));
}

bool App::SummarizeYearByEmployee_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByEmployee"));
}

bool App::SummarizeYearByDay_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByDay"));
}

// Without a parameter, unlike its counterparts by week for a week and a month.
bool App::SummarizeYearByWeek_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByWeek"));
}

bool App::SummarizeYearByMonth_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByMonth"));
}

bool App::SummarizeYearByYear_Action() {
    return RunReportCommand(QStringLiteral("SummarizeYearByYear"));
}

// Nothing here filters for expenses. Whatever makes this report different has to come from its
// row, through the same call as the others.
bool App::ReportsExpenses_Action() {
    return RunReportCommand(QStringLiteral("ReportsExpenses"));
}

// As with the others, the result tells the caller only whether the command was dealt with; true is
// also returned when no file is loaded and it merely beeped.
bool App::ReportsUninvoiced_Action() {
    return RunReportCommand(QStringLiteral("ReportsUninvoiced"));
}
