// The Reports menu's period and summary commands: the range of days each one
// stores and shows in the front main window, worked out by hand for days of
// 23 and 25 hours, month ends, leap days and the year's turn, in the zones
// where a range built at today's offset lands on the wrong wall clock.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace {

// A moment as a local text with its offset, "2026-10-25 00:00:00 +02:00".
std::string localText(const std::optional<Date>& d) {
    // An empty date becomes a fixed word, so an open-ended range is compared by the same text
    // equality as a real moment, and a failure prints something readable.
    if (!d)
        return "(none)";
    // The conversion goes through the process's local zone, so the text is right only while the
    // test's ScopedTZ is in force.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(qint64(d->UnixSeconds()));
    // This is the offset at the moment itself, not at the current time, so the two ends of one day
    // can differ: 25 October 2026 in Berlin starts at +02:00 and ends at +01:00.
    const int off = at.offsetFromUtc();
    // The sign is written once and the digits come from the absolute value, since dividing a
    // negative offset would put a minus into the hours and minutes too. For New York, -18000 gives
    // 5 and 0, so "-05:00"; for Kathmandu, 20700 gives 5 and 2700 / 60 = 45, so "+05:45".
    return (at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + (off < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2").arg(qAbs(off) / 3600, 2, 10, QLatin1Char('0')).arg(qAbs(off) % 3600 / 60, 2, 10,
                                                                                       QLatin1Char('0')))
        .toStdString();
}

// One command and what the window must show after it. Steps of a script run in the same program,
// so the expectation may depend on the range an earlier step stored.
struct Step {
    // Handed unchanged to RunReportCommand, so the spelling must be the one it knows, as in
    // "SumarizeWeekByDay". It also labels failures.
    const char* item;
    // The first and last moments the front window's report covers, local
    // texts with their offset: a start 18 months back is the midnight of its
    // day, and with no end stored the summaries leave the report open-ended.
    const char* start;
    // An absent end, like an absent start, is written "(none)" to match localText(). A null
    // pointer is not allowed in either field, because the test builds a std::string from it.
    const char* end;
    // Compared only with the first entry of the view's subtotals; inner levels are not checked.
    int64_t firstKind;  // the outer subtotal kind shown
};

// The setting and the steps of one parameterized run. The suite fills it by position, so a new
// field in the middle shifts every initializer below.
struct Script {
    const char* cases;
    const char* zone;
    // The offset is part of the text because a wall time can occur twice when clocks go back:
    // 01:45 on 5 April 2026 at Lord Howe exists at +11:00 and again at +10:30, and C22 means the
    // second.
    const char* now;
    // Decides which seven days a week command takes: on Sunday 29 March 2026 a value of 1 makes
    // This Week start that very day, while with 2 the Last Week seen from Monday 30 March is 23 to
    // 29 March.
    int weekStartDay;       // 1 Sunday, 2 Monday
    const char* storedEnd;  // a report end stored before the first step; null for none
    std::vector<Step> steps;
};

class ReportFrameTest : public MainWindowProgram {};

// The parameter access is mixed in through WithParamInterface because the fixture already brings
// the test base class; TestWithParam would add a second one.
class ReportPeriodRangesTest : public MainWindowProgram, public ::testing::WithParamInterface<Script> {};

}  // namespace

// Runs once per Script, each time with a new fixture. The zone and clock are set first, then the
// file is opened and the preferences are filled, and only then do the commands run, since their
// ranges are worked out from all of these.
TEST_P(ReportPeriodRangesTest, ShowsTheWholeDaysOfItsRange) {
    const Script& s = GetParam();
    SCOPED_TRACE(s.cases);
    ScopedTZ tz(s.zone);
    clock->setNow(localTextMs(QString::fromLatin1(s.now)));
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    app->Prefs->WeekStartDay = s.weekStartDay;
    // With no stored end the summaries stay open, as C24 expects. With one, C16 expects the later
    // of it and the end of today: on 30 March 2026 a stored 10 January gives way to 30 March
    // 23:59:59, while 1 May 2027 is kept.
    if (s.storedEnd)
        app->Prefs->ReportWinDateEnd = localDate(QString::fromLatin1(s.storedEnd));

    // Nothing is reset between steps. In C14 ReportToday stores 30 March 2026 as start and end;
    // SumarizeWeekByDay then replaces the start with 30 September 2024 but leaves the stored end.
    // A failed ASSERT leaves the whole test, so no later step is judged on a broken predecessor.
    for (const Step& step : s.steps) {
        SCOPED_TRACE(step.item);
        ASSERT_TRUE(app->RunReportCommand(QString::fromLatin1(step.item)));

        MainWindow* w = app->GetTopWindow();
        ASSERT_NE(w, nullptr);
        ModeState* mode = w->TheUIState()->GetCurrentState();
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->SegmentedLabelState(), 5);
        ViewData* view = mode->ViewData();
        ASSERT_NE(view, nullptr);
        // Comparing text with its offset catches a midnight built at the wrong one. In C2 the
        // clock stands at +02:00, but the day began at +01:00; a midnight taken at +02:00 would
        // read 2026-03-28 23:00:00 +01:00 here.
        EXPECT_EQ(localText(view->LowDate), std::string(step.start));
        // The end is the last second inside the range, 23:59:59, not the midnight after it.
        EXPECT_EQ(localText(view->HighDate), std::string(step.end));
        // Fatal, because front() on an empty container is undefined.
        ASSERT_FALSE(view->ReportSubtotals.empty());
        EXPECT_EQ(view->ReportSubtotals.front(), step.firstKind);
        EXPECT_TRUE(view->ShowAllProjects());
    }
}

// Subtotal kinds: 4 day, 5 week, 6 month, 8 year, 12 client, 1 project.
INSTANTIATE_TEST_SUITE_P(
    Periods, ReportPeriodRangesTest,
    ::testing::Values(
        Script{"C1 Today on the 25-hour autumn day", "Europe/Berlin", "2026-10-25 23:55:00 +01:00", 2, nullptr,
               {{"ReportToday", "2026-10-25 00:00:00 +02:00", "2026-10-25 23:59:59 +01:00", 4}}},
        Script{"C2 Today on the 23-hour spring day", "Europe/Berlin", "2026-03-29 03:10:00 +02:00", 2, nullptr,
               {{"ReportToday", "2026-03-29 00:00:00 +01:00", "2026-03-29 23:59:59 +02:00", 4}}},
        Script{"C3 Yesterday on 1 March of a leap year", "UTC", "2028-03-01 00:10:00 +00:00", 2, nullptr,
               {{"ReportsYesterday", "2028-02-29 00:00:00 +00:00", "2028-02-29 23:59:59 +00:00", 4}}},
        Script{"C4 Yesterday on 1 January", "America/New_York", "2027-01-01 00:10:00 -05:00", 2, nullptr,
               {{"ReportsYesterday", "2026-12-31 00:00:00 -05:00", "2026-12-31 23:59:59 -05:00", 4}}},
        Script{"C5 Yesterday after the skipped hour", "Europe/Berlin", "2026-03-30 00:10:00 +02:00", 2, nullptr,
               {{"ReportsYesterday", "2026-03-29 00:00:00 +01:00", "2026-03-29 23:59:59 +02:00", 4}}},
        Script{"C6 C17 Last Week on a Monday, then Expenses", "Europe/Berlin", "2026-03-30 00:10:00 +02:00", 2,
               nullptr,
               {{"ReportsLastWeek", "2026-03-23 00:00:00 +01:00", "2026-03-29 23:59:59 +02:00", 5},
                {"ReportsExpenses", "2026-03-23 00:00:00 +01:00", "2026-03-30 23:59:59 +02:00", 1}}},
        Script{"C7 This Week from Sunday on a Sunday", "UTC", "2026-03-29 12:00:00 +00:00", 1, nullptr,
               {{"ReportsThisWeek", "2026-03-29 00:00:00 +00:00", "2026-04-04 23:59:59 +00:00", 5}}},
        Script{"C8 Last Month in January", "Europe/Berlin", "2027-01-01 00:10:00 +01:00", 2, nullptr,
               {{"ReportsLastMonth", "2026-12-01 00:00:00 +01:00", "2026-12-31 23:59:59 +01:00", 6}}},
        Script{"C9 Last Month on the 31st after February", "UTC", "2026-03-31 12:00:00 +00:00", 2, nullptr,
               {{"ReportsLastMonth", "2026-02-01 00:00:00 +00:00", "2026-02-28 23:59:59 +00:00", 6}}},
        Script{"C10 Last Month on 30 March of a leap year", "UTC", "2028-03-30 12:00:00 +00:00", 2, nullptr,
               {{"ReportsLastMonth", "2028-02-01 00:00:00 +00:00", "2028-02-29 23:59:59 +00:00", 6}}},
        Script{"C11 Last Year on 29 February", "UTC", "2028-02-29 12:00:00 +00:00", 2, nullptr,
               {{"ReportsLastYear", "2027-01-01 00:00:00 +00:00", "2027-12-31 23:59:59 +00:00", 8}}},
        Script{"C12 This Month on 31 December 23:55", "Europe/Berlin", "2026-12-31 23:55:00 +01:00", 2, nullptr,
               {{"ReportsThisMonth", "2026-12-01 00:00:00 +01:00", "2026-12-31 23:59:59 +01:00", 6}}},
        Script{"C12 This Year on 1 January 00:10", "Europe/Berlin", "2027-01-01 00:10:00 +01:00", 2, nullptr,
               {{"ReportsThisYear", "2027-01-01 00:00:00 +01:00", "2027-12-31 23:59:59 +01:00", 8}}},
        Script{"C22 Today on the half-hour autumn day of Lord Howe", "Australia/Lord_Howe",
               "2026-04-05 01:45:00 +10:30", 2, nullptr,
               {{"ReportToday", "2026-04-05 00:00:00 +11:00", "2026-04-05 23:59:59 +10:30", 4}}},
        Script{"C23 Last Week across the year's turn, This Month at +05:45", "Asia/Kathmandu",
               "2027-01-04 00:10:00 +05:45", 2, nullptr,
               {{"ReportsLastWeek", "2026-12-28 00:00:00 +05:45", "2027-01-03 23:59:59 +05:45", 5},
                {"ReportsThisMonth", "2027-01-01 00:00:00 +05:45", "2027-01-31 23:59:59 +05:45", 6}}},
        Script{"C24 18 months back from 31 August lands on the last of February", "UTC",
               "2026-08-31 12:00:00 +00:00", 2, nullptr,
               {{"ClientSummaryByWeek", "2025-02-28 00:00:00 +00:00", "(none)", 12}}},
        Script{"C24 18 months back from 29 February", "UTC", "2028-02-29 12:00:00 +00:00", 2, nullptr,
               {{"SummarizeMonthByMonth", "2026-08-29 00:00:00 +00:00", "(none)", 6}}},
        Script{"C13 C14 18 months back keeps its wall clock; kept starts reuse it", "Europe/Berlin",
               "2026-10-25 23:55:00 +01:00", 2, nullptr,
               {{"ClientSummaryByDay", "2025-04-25 00:00:00 +02:00", "(none)", 12},
                {"ClientSummaryByProject", "2025-04-25 00:00:00 +02:00", "(none)", 12},
                {"WeekSummaryByClient", "2025-04-25 00:00:00 +02:00", "(none)", 5}}},
        Script{"C14 Weeks By > Day starts 18 months back after a kept start", "UTC", "2026-03-30 00:10:00 +00:00",
               2, nullptr,
               {{"ReportToday", "2026-03-30 00:00:00 +00:00", "2026-03-30 23:59:59 +00:00", 4},
                {"SumarizeWeekByDay", "2024-09-30 00:00:00 +00:00", "2026-03-30 23:59:59 +00:00", 5}}},
        Script{"C15 Year By > Day on 31 December in New York, then Year By > Week keeps it", "America/New_York",
               "2026-12-31 23:55:00 -05:00", 2, nullptr,
               {{"SummarizeYearByDay", "2026-01-01 00:00:00 -05:00", "(none)", 8},
                {"SummarizeYearByWeek", "2026-01-01 00:00:00 -05:00", "(none)", 8}}},
        Script{"C16 a stored end before today becomes the end of today", "UTC", "2026-03-30 00:10:00 +00:00", 2,
               "2026-01-10 23:59:59 +00:00",
               {{"SummarizeByProject", "(none)", "2026-03-30 23:59:59 +00:00", 1}}},
        Script{"C16 a stored end after today stays", "UTC", "2026-03-30 00:10:00 +00:00", 2,
               "2027-05-01 23:59:59 +00:00",
               {{"SummarizeByCategory", "(none)", "2027-05-01 23:59:59 +00:00", 3}}},
        Script{"C16 C17 Items Not 'Done' after Last Week runs to the end of today", "UTC",
               "2026-03-30 00:10:00 +00:00", 2, nullptr,
               {{"ReportsLastWeek", "2026-03-23 00:00:00 +00:00", "2026-03-29 23:59:59 +00:00", 5},
                {"ReportsUninvoiced", "2026-03-23 00:00:00 +00:00", "2026-03-30 23:59:59 +00:00", 1}}}));

// C18: without a data file every command only beeps: no window, no range.
TEST_F(ReportFrameTest, WithoutADataFileEachCommandOnlyBeeps) {
    // Commands take the beeping path only without a file, so a file left open by an earlier test
    // in the same process must stop this one.
    ASSERT_FALSE(File::FileLoaded);
    const char* items[] = {"ReportToday", "ReportsLastMonth", "ReportsQuickReport", "ReportsQuickDetails",
                           "ClientSummaryByDay", "SumarizeWeekByDay", "SummarizeYearByDay", "ReportsExpenses"};
    int beeped = dialogs.beeps;
    for (const char* item : items) {
        SCOPED_TRACE(item);
        // True does not mean that a report opened: the command reports success here even though it
        // only beeps.
        EXPECT_TRUE(app->RunReportCommand(QString::fromLatin1(item)));
        // The expected count rises by one per command, so both a missing and a doubled beep fail.
        // Once the counts differ, the later commands fail as well; the first trace names the
        // culprit.
        EXPECT_EQ(dialogs.beeps, ++beeped);
        EXPECT_EQ(newest<MainWindow>(), nullptr);
        EXPECT_FALSE(app->Prefs->ReportWinDateStart.has_value());
        EXPECT_FALSE(app->Prefs->ReportWinDateEnd.has_value());
    }
}

// C19: with every main window closed the report opens in a new one.
TEST_F(ReportFrameTest, WithNoMainWindowOpenTheReportOpensInANewOne) {
    ScopedTZ tz("UTC");
    clock->setNow(localTextMs(QStringLiteral("2026-03-30 00:10:00 +00:00")));
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    closeWindows();
    // Objects released with deleteLater() live on until their DeferredDelete event is delivered,
    // and no event loop is running here. Without this line a closed window could still be found
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Establishes that the window found after the command must be a new one.
    ASSERT_EQ(newest<MainWindow>(), nullptr);
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportToday")));
    MainWindow* w = newest<MainWindow>();
    ASSERT_NE(w, nullptr);
    ModeState* mode = w->TheUIState()->GetCurrentState();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->SegmentedLabelState(), 5);
    EXPECT_EQ(localText(mode->ViewData()->LowDate), "2026-03-30 00:00:00 +00:00");
    EXPECT_EQ(localText(mode->ViewData()->HighDate), "2026-03-30 23:59:59 +00:00");
}

// C17, C20: Expenses lists only expenses and Items Not 'Done' only what is
// not ticked, over the range Last Week stored; Quick Details then lists every
// item of that same report, with no subtotal rows and the filter bar shown.
TEST_F(ReportFrameTest, ExpensesItemsNotDoneAndQuickDetailsKeepTheStoredWeek) {
    ScopedTZ tz("Europe/Berlin");
    clock->setNow(localTextMs(QStringLiteral("2026-03-30 00:10:00 +02:00")));
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    app->Prefs->WeekStartDay = 2;
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsLastWeek")));
    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    // Looks up the state and its view on each call, so no pointer is held across a command that
    // may replace them.
    auto view = [&] { return w->TheUIState()->GetCurrentState()->ViewData(); };

    // The flags are the expected ShowSessions, ShowComplete and ShowDetails; expenses are expected
    // in both rows and so have no column.
    struct Row {
        const char* item;
        bool sessions, done, details;
    } rows[] = {
        {"ReportsExpenses", false, true, true},
        {"ReportsUninvoiced", true, false, true},
    };
    // The order matters: Expenses hides the sessions, and ReportsUninvoiced must bring them back.
    // Both start from the stored 23 March, and the end moves from 29 to 30 March.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        ASSERT_TRUE(app->RunReportCommand(QString::fromLatin1(r.item)));
        EXPECT_EQ(view()->ShowSessions(), r.sessions);
        EXPECT_TRUE(view()->ShowExpenses());
        EXPECT_EQ(view()->ShowComplete(), r.done);
        EXPECT_EQ(view()->ShowDetails(), r.details);
        EXPECT_EQ(localText(view()->LowDate), "2026-03-23 00:00:00 +01:00");
        EXPECT_EQ(localText(view()->HighDate), "2026-03-30 23:59:59 +02:00");
    }

    // Today narrows the stored range to 30 March first, so Quick Details is seen to keep the
    // latest report's range and not the earlier week.
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportToday")));
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsQuickDetails")));
    EXPECT_EQ(w->TheUIState()->GetCurrentState()->SegmentedLabelState(), 5);
    EXPECT_TRUE(view()->ShowFilters);
    EXPECT_TRUE(view()->ShowDetails());
    EXPECT_FALSE(view()->ShowSubtotals);
    EXPECT_EQ(localText(view()->LowDate), "2026-03-30 00:00:00 +02:00");
    EXPECT_EQ(localText(view()->HighDate), "2026-03-30 23:59:59 +02:00");
}

// C21: the week Last Week stored, of which the first days were still in
// winter time, is the same week after a quit and a new start: Expenses in the
// next run reuses its first midnight, not one shifted by the hour of today's
// offset.
TEST_F(ReportFrameTest, AStoredStartFromTheOtherSeasonSurvivesAQuit) {
    ScopedTZ tz("Europe/Berlin");
    clock->setNow(localTextMs(QStringLiteral("2026-03-30 00:10:00 +02:00")));
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    app->Prefs->WeekStartDay = 2;
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsLastWeek")));
    ASSERT_EQ(localText(app->Prefs->ReportWinDateStart), "2026-03-23 00:00:00 +01:00");
    // The preferences are what carries the range into the next run, so a failed write must end the
    // test here.
    ASSERT_TRUE(app->Prefs->Write());
    closeWindows();
    File::CloseWithoutSaving(false);

    startAgain();
    // Checked before any document is opened, so the values come from the preferences. The stored
    // midnight is 22 March 23:00 UTC; rebuilt at today's +02:00 it would be an hour earlier and
    // read 2026-03-22 23:00:00 +01:00.
    EXPECT_EQ(localText(app->Prefs->ReportWinDateStart), "2026-03-23 00:00:00 +01:00");
    EXPECT_EQ(localText(app->Prefs->ReportWinDateEnd), "2026-03-29 23:59:59 +02:00");
    // The new run needs the file open again, because without one ReportsExpenses would only beep.
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsExpenses")));
    ViewData* view = app->GetTopWindow()->TheUIState()->GetCurrentState()->ViewData();
    EXPECT_EQ(localText(view->LowDate), "2026-03-23 00:00:00 +01:00");
    EXPECT_EQ(localText(view->HighDate), "2026-03-30 23:59:59 +02:00");
}

// C25: on the night the clocks go back, Today and then Yesterday list the
// sessions of the 25 hours of that day, the one in its last hour too, and
// none of the evening before or the next morning.
TEST_F(ReportFrameTest, TheDayOfTwentyFiveHoursListsItsLastHour) {
    ScopedTZ tz("Europe/Berlin");
    clock->setNow(localTextMs(QStringLiteral("2026-10-25 23:55:00 +01:00")));
    app->CreateDefaultData();
    auto made = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(made, true, false);
    // The times sit close to the edges of the day, which runs from 24 October 22:00 UTC to 25
    // October 22:59:59 UTC. "last hour" is 22:30 UTC, which a day of 24 hours, ending at 21:59:59,
    // would lose. The first and last entries lie 30 and 10 minutes outside. The notes identify the
    // sessions in the list later.
    const std::pair<const char*, const char*> sessions[] = {
        {"evening before", "2026-10-24 23:30:00 +02:00"},
        {"first minute", "2026-10-25 00:00:00 +02:00"},
        {"second 02:30", "2026-10-25 02:30:00 +01:00"},
        {"last hour", "2026-10-25 23:30:00 +01:00"},
        {"next morning", "2026-10-26 00:10:00 +01:00"},
    };
    for (const auto& [notes, at] : sessions)
        ASSERT_TRUE(made->AddSession(localDate(QString::fromLatin1(at)), 600, QString::fromLatin1(notes), nullptr,
                                       Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                       false));
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    // Reads the notes of the rows that have a session and skips the others. Sorting makes the
    // result independent of the order shown.
    auto listed = [&] {
        QStringList out;
        SessionBox_o* list = w->SessionBox();
        for (int i = 0; i < list->RowCount(); ++i)
            if (auto s = list->RowSession(i))
                out << s->Comment();
        out.sort();
        return out;
    };
    // Must stay in alphabetical order, since listed() returns its notes sorted.
    const QStringList day{QStringLiteral("first minute"), QStringLiteral("last hour"), QStringLiteral("second 02:30")};

    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportToday")));
    // Polls, so a list that fills a little after the command still passes; on a timeout the
    // message shows what was listed.
    EXPECT_TRUE(waitUntil([&] { return listed() == day; }, 2000)) << listed().join(", ").toStdString();

    // Ten minutes into the next day, Yesterday has to step back by a calendar day. Taking 24 hours
    // off this midnight would give 01:00 +02:00 on the 25th and drop "first minute".
    clock->setNow(localTextMs(QStringLiteral("2026-10-26 00:10:00 +01:00")));
    ASSERT_TRUE(app->RunReportCommand(QStringLiteral("ReportsYesterday")));
    EXPECT_TRUE(waitUntil([&] { return listed() == day; }, 2000)) << listed().join(", ").toStdString();
}
