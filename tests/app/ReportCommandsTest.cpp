// The Reports menu: every command chosen through the menu bar by its item
// name turns the front main window's REPORTS view into its report (levels,
// detail, done and sessions switches, the stored range); the period rules at
// month, year and week-start edges; the quick commands; no data file.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"

#include "app/menubar/MenuBar1.h"
#include "core/diagnostics/Debug.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/commands/ReportCommands.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

// An unset date becomes the word "none" instead of an empty string, so a missing end of the range
// shows up in the compared text, as in the row that expects "2025-09-30 10:00:00 .. none".
QString when(const std::optional<Date>& d) {
    return d ? d->SQLDateTime() : QStringLiteral("none");
}

}  // namespace

// Tests here share one pattern: set the clock and the stored range, choose a command by its item
// name, then compare the resulting state of the front window as a single line of text from
// report(). The stored range lives in the preferences and the rest in the window's view, so both
// carry over from one command to the next unless a test resets them.
class ReportCommandsTest : public MainWindowProgram {
protected:
    // The base class has to run first, because the data file is opened in the program it sets up.
    // The tests use the project "Design" from that file as a filter.
    void SetUp() override {
        MainWindowProgram::SetUp();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    }
    // The clock at that wall-clock time of the zone.
    void setNow(int y, int m, int d, int h = 10) {
        // The hour matters beyond picking the day: ranges counted back from now keep the time of
        // day, so the default hour gives starts such as "2026-02-28 10:00:00".
        clock->setNow(wallClockMs(QDate(y, m, d), QTime(h, 0)));
    }
    // Takes the first MainWindow among Qt's top-level widgets, whose order says nothing about
    // stacking. The answer is therefore definite just while a single main window exists. Returns
    // null when there is none.
    MainWindow* front() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(w))
                return main;
        return nullptr;
    }
    // Chooses the item as the menu bar does; the index of the four items that
    // carry one.
    bool choose(const QString& item) {
        // An unknown item name records a failure but does not stop here; Route is then still
        // called, with -1 as the index.
        QAction* action = app->MenuBar->Lookup(item);
        EXPECT_TRUE(action) << item.toStdString();
        return MenuBar1::Route(item, action ? MenuBar1::IndexOf(action) : -1, nullptr, front());
    }
    // The front window's current view in one line.
    QString report() {
        // Needs a front window that still has its view state, since neither pointer is checked.
        // The last test, which removes that state, therefore doesn't call this.
        UIState* state = front()->TheUIState();
        ModeState* mode = state->GetCurrentState();
        ViewData& v = *mode->ViewData();
        QStringList levels;
        // Levels are joined in their stored order, which is part of the result: "12,1" is clients
        // split by project, while "1,12" would be projects split by client.
        for (int64_t k : v.ReportSubtotals)
            levels << QString::number(k);
        // The range is put last and the segment with its levels first, so a test can check one
        // part with endsWith or startsWith. Switches print as 0 or 1. The final arg takes both
        // dates in one call and fills %8 and %9.
        return QStringLiteral("seg %1 [%2] details %3 subtotals %4 done %5 sessions %6 filters %7 | %8 .. %9")
            .arg(mode->SegmentedLabelState())
            .arg(levels.join(QLatin1Char(',')))
            .arg(v.ShowDetails())
            .arg(v.ShowSubtotals)
            .arg(v.ShowComplete())
            .arg(v.ShowSessions())
            .arg(v.ShowFilters)
            .arg(when(app->Prefs->ReportWinDateStart), when(app->Prefs->ReportWinDateEnd));
    }
};

// One window serves all rows and its view is not reset between them, so each command must set
// every switch shown in the line itself, whatever the previous report left behind.
TEST_F(ReportCommandsTest, EveryCommandThroughTheMenuBar) {
    setNow(2027, 8, 31);  // a Tuesday; weeks start on Sunday
    app->Prefs->WeekStartDay = 1;
    auto* window = new MainWindow(std::shared_ptr<Project>());
    window->show();
    // Before each row: a stored range from 1 June 2025 to 1 January 2027.
    const QString kept = QStringLiteral("2025-06-01 00:00:00 .. 2027-08-31 23:59:59");
    // Eighteen months before 31 August 2027 falls in February 2026, which has no 31st, so the day
    // is cut to the 28th. The start keeps the current time, 10:00, while the end runs to the last
    // second of today.
    const QString back18 = QStringLiteral("2026-02-28 10:00:00 .. 2027-08-31 23:59:59");
    // Summaries and period reports differ in this text by the details switch alone: 0 here, 1 in
    // the next string.
    const QString sum = QStringLiteral("details 0 subtotals 1 done 1 sessions 1 filters 1 | ");
    const QString per = QStringLiteral("details 1 subtotals 1 done 1 sessions 1 filters 1 | ");
    struct Row {
        const char* item;
        QString expected;
    };
    // Takes the range as a QString because most summaries share one of the two ranges above; the
    // period reports below each spell out their own.
    auto s = [&](const char* levels, const QString& range) {
        return QStringLiteral("seg 5 [%1] ").arg(QLatin1String(levels)) + sum + range;
    };
    auto p = [&](const char* levels, const char* range) {
        return QStringLiteral("seg 5 [%1] ").arg(QLatin1String(levels)) + per + QLatin1String(range);
    };
    // Summaries with a day (4) or week (5) level mostly start 18 months back, and the others keep
    // the stored start. Four rows depart from this and are expected as written:
    // WeekSummaryByClient and SummarizeYearByWeek keep the stored start, SummarizeMonthByMonth
    // goes back 18 months, and SummarizeYearByDay starts on 1 January. Periods such as this week
    // run to their own last day, 4 September, even though that lies after today.
    const Row rows[] = {
        {"ReportsClientSummary", s("12", kept)},
        {"ClientSummaryByProject", s("12,1", kept)},
        {"ClientSummaryByCategory", s("12,3", kept)},
        {"ClientSummaryByTeam", s("12,7", kept)},
        {"ClientSummaryByDay", s("12,4", back18)},
        {"ClientSummaryByWeek", s("12,5", back18)},
        {"ClientSummaryByMonth", s("12,6", kept)},
        {"ClientSummaryByYear", s("12,8", kept)},
        {"SummarizeByProject", s("1", kept)},
        {"SummarizeProjectByCategory", s("1,3", kept)},
        {"SummarizeProjectByEmployee", s("1,7", kept)},
        {"SummazireProjectByDay", s("1,4", back18)},
        {"SummazireProjectByWeek", s("1,5", back18)},
        {"SummazireProjectByMonth", s("1,6", kept)},
        {"SummazireProjectByYear", s("1,8", kept)},
        {"SummarizeByCategory", s("3", kept)},
        {"CategorySummaryByClient", s("3,12", kept)},
        {"SummarizeCategoryByProject", s("3,1", kept)},
        {"SummarizeCategoryByEmployee", s("3,7", kept)},
        {"SummarizeCategoryByDay", s("3,4", back18)},
        {"SummarizeCategoryByWeek", s("3,5", back18)},
        {"SummarizeCategoryByMonth", s("3,6", kept)},
        {"SummarizeCategoryByYear", s("3,8", kept)},
        {"SummarizeByEmployee", s("7", kept)},
        {"TeamSummaryByClient", s("7,12", kept)},
        {"SummarizeEmployeeByProject", s("7,1", kept)},
        {"SummarizeEmployeeByCategory", s("7,3", kept)},
        {"SummarizeEmployeeByDay", s("7,4", back18)},
        {"SummarizeEmployeeByWeek", s("7,5", back18)},
        {"SummarizeEmployeeByMonth", s("7,6", kept)},
        {"SummarizeEmployeeByYear", s("7,8", kept)},
        {"ReportToday", p("4", "2027-08-31 00:00:00 .. 2027-08-31 23:59:59")},
        {"ReportsYesterday", p("4", "2027-08-30 00:00:00 .. 2027-08-30 23:59:59")},
        {"DaySummaryByClient", s("4,12", back18)},
        {"SummarizeDayByCategory", s("4,3", back18)},
        {"SummarizeDayByProject", s("4,1", back18)},
        {"SummarizeDayByEmployee", s("4,7", back18)},
        {"SummarizeDayByDay", s("4", back18)},
        {"ReportsThisWeek", p("5", "2027-08-29 00:00:00 .. 2027-09-04 23:59:59")},
        {"ReportsLastWeek", p("5", "2027-08-22 00:00:00 .. 2027-08-28 23:59:59")},
        {"WeekSummaryByClient", s("5,12", kept)},
        {"SumarizeWeekByCategory", s("5,3", back18)},
        {"SumarizeWeekByProject", s("5,1", back18)},
        {"SumarizeWeekByEmployee", s("5,7", back18)},
        {"SumarizeWeekByDay", s("5,4", back18)},
        {"SummarizeWeekByWeek", s("5", back18)},
        {"ReportsThisMonth", p("6", "2027-08-01 00:00:00 .. 2027-08-31 23:59:59")},
        {"ReportsLastMonth", p("6", "2027-07-01 00:00:00 .. 2027-07-31 23:59:59")},
        {"MonthSummaryByClient", s("6,12", kept)},
        {"SummarizeMonthByCategory", s("6,3", kept)},
        {"SummarizeMonthByProject", s("6,1", kept)},
        {"SummarizeMonthByEmployee", s("6,7", kept)},
        {"SummarizeMonthByDay", s("6,4", back18)},
        {"SummarizeMonthByWeek", s("6,5", back18)},
        {"SummarizeMonthByMonth", s("6", back18)},
        {"ReportsThisYear", p("8", "2027-01-01 00:00:00 .. 2027-12-31 23:59:59")},
        {"ReportsLastYear", p("8", "2026-01-01 00:00:00 .. 2026-12-31 23:59:59")},
        {"YearSummaryByClient", s("8,12", kept)},
        {"SummarizeYearByCategory", s("8,3", kept)},
        {"SummarizeYearByProject", s("8,1", kept)},
        {"SummarizeYearByEmployee", s("8,7", kept)},
        {"SummarizeYearByDay", s("8,4", QStringLiteral("2027-01-01 00:00:00 .. 2027-08-31 23:59:59"))},
        {"SummarizeYearByWeek", s("8,5", kept)},
        {"SummarizeYearByMonth", s("8,6", kept)},
        {"SummarizeYearByYear", s("8", kept)},
        // A report's subtotal level turns subtotal rows on, also for the lists of items.
        {"ReportsExpenses",
         QStringLiteral("seg 5 [1] details 1 subtotals 1 done 1 sessions 0 filters 1 | ") + kept},
        {"ReportsUninvoiced",
         QStringLiteral("seg 5 [1] details 1 subtotals 1 done 0 sessions 1 filters 1 | ") + kept},
    };
    // A command added to ReportCommands::All() stops the test here until it gets a row. The two
    // left out are ReportsQuickReport and ReportsQuickDetails, which the next test covers.
    ASSERT_EQ(std::size(rows) + 2, ReportCommands::All().size()) << "every command but the two quick ones";
    for (const Row& row : rows) {
        // Commands write their range back to these preferences, so both ends are stored anew for
        // each row. Otherwise the row after "ReportToday" would start from a single day.
        app->Prefs->ReportWinDateStart = Date::fromLocalFields(2025, 6, 1);
        app->Prefs->ReportWinDateEnd = Date::fromLocalFields(2027, 1, 1, 23, 59, 59);
        ASSERT_TRUE(choose(QLatin1String(row.item))) << row.item;
        EXPECT_EQ(report(), row.expected) << row.item;
        EXPECT_EQ(front(), window) << "no other window: " << row.item;
    }
}

TEST_F(ReportCommandsTest, PeriodEdgesQuickCommandsAndNoDataFile) {
    auto* window = new MainWindow(std::shared_ptr<Project>());
    window->show();
    struct Row {
        const char* name;
        int y, m, d;
        // 1 starts the week on Sunday and 2 on Monday, as the row names say.
        int weekStart;
        const char* item;
        const char* range;
        int h = 10;  // the hour of now
    };
    // Each row puts now on an edge. On Monday 1 March 2027 with weeks from Monday, a new week has
    // just begun, so last week is 22 to 28 February. Eighteen months before 31 March 2027 is
    // September 2025, cut to its 30th.
    const Row rows[] = {
        {"Last Month on 31 March", 2027, 3, 31, 1, "ReportsLastMonth", "2027-02-01 00:00:00 .. 2027-02-28 23:59:59"},
        {"18 months back from 31 March; no stored end stays none", 2027, 3, 31, 1, "ClientSummaryByDay",
         "2025-09-30 10:00:00 .. none"},
        {"Yesterday on 1 March", 2027, 3, 1, 2, "ReportsYesterday", "2027-02-28 00:00:00 .. 2027-02-28 23:59:59"},
        {"Last Week on a Monday, weeks from Monday", 2027, 3, 1, 2, "ReportsLastWeek",
         "2027-02-22 00:00:00 .. 2027-02-28 23:59:59"},
        {"Yesterday on 1 January", 2027, 1, 1, 1, "ReportsYesterday", "2026-12-31 00:00:00 .. 2026-12-31 23:59:59"},
        {"Last Month in January", 2027, 1, 15, 1, "ReportsLastMonth", "2026-12-01 00:00:00 .. 2026-12-31 23:59:59"},
        {"Today at midnight on 1 March", 2027, 3, 1, 1, "ReportToday", "2027-03-01 00:00:00 .. 2027-03-01 23:59:59",
         0},
        {"Yesterday late on 1 March", 2027, 3, 1, 1, "ReportsYesterday",
         "2027-02-28 00:00:00 .. 2027-02-28 23:59:59", 23},
        {"Last Week at midnight on a Sunday, weeks from Sunday", 2027, 3, 7, 1, "ReportsLastWeek",
         "2027-02-28 00:00:00 .. 2027-03-06 23:59:59", 0},
    };
    for (const Row& row : rows) {
        setNow(row.y, row.m, row.d, row.h);
        app->Prefs->WeekStartDay = row.weekStart;
        // Clearing the end lets the 18-month row show that a missing end is not filled in. The
        // start is left from the row before: that row begins with 2027-02-01 stored and must still
        // move back to 2025-09-30.
        app->Prefs->ReportWinDateEnd.reset();
        ASSERT_TRUE(choose(QLatin1String(row.item))) << row.name;
        // Levels and switches are compared in full by the test above; the range alone is at stake
        // here.
        EXPECT_TRUE(report().endsWith(QLatin1String(row.range))) << row.name << "\n" << report().toStdString();
    }

    // Expenses after Last Week: the start is kept, the end extended to today.
    setNow(2027, 3, 3);  // a Wednesday; weeks from Sunday
    app->Prefs->WeekStartDay = 1;
    // The order matters, as the second command works on the range the first one stores: 21 to 27
    // February becomes 21 February to 3 March.
    ASSERT_TRUE(choose(QStringLiteral("ReportsLastWeek")));
    ASSERT_TRUE(choose(QStringLiteral("ReportsExpenses")));
    EXPECT_TRUE(report().endsWith(QStringLiteral("2027-02-21 00:00:00 .. 2027-03-03 23:59:59"))) << report().toStdString();

    // The quick commands keep the reports segment's own filters.
    UIState* state = front()->TheUIState();
    // Taken while the reports segment is still current, because the next steps switch away from it
    // and later compare against this same object.
    ViewData& reports = *state->GetCurrentState()->ViewData();
    reports.SetShowAllProjects(false);
    reports.SetProjects({design}, false, true);
    // Leaving the reports segment and turning its filters off gives the quick report something to
    // do: it has to come back and switch them on again.
    state->GetCurrentState()->SetSegmentedLabelState(1);
    reports.ShowFilters = false;
    ASSERT_TRUE(choose(QStringLiteral("ReportsQuickReport")));
    // Compares addresses, so an equal copy of the view would not pass.
    EXPECT_EQ(state->GetCurrentState()->ViewData(), &reports);
    EXPECT_TRUE(reports.ShowFilters);
    EXPECT_EQ(reports.Projects(), (ViewData::ProjectList{design}));
    ASSERT_TRUE(choose(QStringLiteral("ReportsQuickDetails")));
    EXPECT_TRUE(reports.ShowDetails());
    EXPECT_FALSE(reports.ShowSubtotals);
    EXPECT_EQ(reports.Projects(), (ViewData::ProjectList{design}));
}

TEST_F(ReportCommandsTest, WithoutAWindowOneOpensAndWithoutADataFileOnlyABeep) {
    closeWindows();
    ASSERT_EQ(front(), nullptr);
    // Called on the program directly, since choose() hands front() to the menu route and there is
    // no window at this point.
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsThisMonth")));
    ASSERT_TRUE(front()) << "a new main window shows the report";
    // The clock is not set in this test, so the range is left out of the check.
    EXPECT_TRUE(report().startsWith(QStringLiteral("seg 5 [6]")));

    closeWindows();
    File::CloseWithoutSaving(false);
    ASSERT_FALSE(File::FileLoaded);
    // Counted from here, so beeps from earlier steps don't matter. The three items are a period
    // report, a summary and a quick command; each returns true, beeps once and opens nothing.
    const int beeps = dialogs.beeps;
    for (const char* item : {"ReportsThisWeek", "SummarizeByEmployee", "ReportsQuickReport"})
        EXPECT_TRUE(app->RunReportCommand(QLatin1String(item))) << item;
    EXPECT_EQ(dialogs.beeps, beeps + 3);
    EXPECT_EQ(front(), nullptr) << "no window made";
}

TEST_F(ReportCommandsTest, SixCommandsLogTheirErrorsTheOthersPassThemOn) {
    // A front window whose view state is gone: every report fails on it.
    auto* window = new MainWindow(std::shared_ptr<Project>());
    window->show();
    // The close handler is called directly: it drops the view state, but the window object stays
    // among the top-level widgets, where front() still finds it.
    window->Event_Close();
    ASSERT_EQ(window->TheUIState(), nullptr);
    // Not one the user closed (a closed window is passed over): still the
    // front main window.
    window->WindowWasClosed = false;
    // The second string is the context expected in the log, and the match is case-sensitive. It is
    // not always the item name after "App.": SummarizeWeekByWeek is logged with a small first
    // letter.
    for (const auto& [item, context] : std::vector<std::pair<QString, QString>>{
             {"SumarizeWeekByCategory", "App.SumarizeWeekByCategory"},
             {"SumarizeWeekByProject", "App.SumarizeWeekByProject"},
             {"SumarizeWeekByEmployee", "App.SumarizeWeekByEmployee"},
             {"SumarizeWeekByDay", "App.SumarizeWeekByDay"},
             {"SummarizeWeekByWeek", "App.summarizeWeekByWeek"},
             {"ReportsLastMonth", "App.ReportsLastMonth"}}) {
        // Cutting the history at its earlier length leaves just what this command logged, so an
        // entry from a previous item can't satisfy the check.
        const QString mark = Debug::WarningHistory();
        EXPECT_FALSE(choose(item)) << item.toStdString();
        EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains(context)) << item.toStdString();
    }
    // For these the exception must travel out through the menu route. ReportsThisWeek is among
    // them although ReportsLastMonth is in the logging group, so similar commands can't be assumed
    // to handle errors alike.
    for (const char* item : {"WeekSummaryByClient", "ReportsThisWeek", "ReportsQuickReport", "SummarizeByProject"})
        EXPECT_ANY_THROW(choose(QLatin1String(item))) << item;
}
