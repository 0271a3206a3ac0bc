// The subtotal rows above a session whose timer runs, pauses, resumes, stops
// or moves to another project while the list shows it: every row's time and
// money grow with the timer as its lines do, stand still while it is paused,
// and the row that holds the timer, and only that row, shows it timing or
// paused.

#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/WaitUntil.h"

#include <functional>

namespace {

class RowsOfARunningTimer : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        app->Prefs->ShowRelativeDates = false;
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 10:00:00 +00:00")));
        // The invisible session each project holds makes no row.
        view().ShowZeroDurationSubtotals = false;
        // Set up as a window does, before the records: it hears the stores.
        list = makeList(true);
        web = newProject(QStringLiteral("Web"));
        ads = newProject(QStringLiteral("Ads"));
        web->SetMenuOrder(1);
        ads->SetMenuOrder(2);
        build = newCategory(QStringLiteral("Build"), Currency::fromUnits(60));
        auto done = web->AddSession(localDate(QStringLiteral("2026-03-10 08:00:00 +00:00")), 3600,
                                    QStringLiteral("done"), build, Currency(), Currency(), QString(), true, false,
                                    nullptr, false, QString(), true, false);
        running = web->AddSession(Date::now(), 0, QStringLiteral("running"), build, Currency(), Currency(), QString(),
                                  true, false, nullptr, false, QString(), true, false);
        made = {done, running};
        running->StartTiming(false);
        settle();
        list->SubtotalList = {2, 1, 4};
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
    }
    void TearDown() override {
        if (running && (running->IsTiming() || running->IsPaused()))
            running->StopTiming(true, true);
        flush();
        made.clear();
        running.reset();
        SessionListFixture::TearDown();
    }
    // A timing command holds the windows back and lets them go a moment
    // later; then what waits on the buses is delivered.
    void settle() {
        EXPECT_TRUE(waitUntil([&] { return !app->Freeze.load(); }));
        deliver(made);
    }
    // The minutes pass and the timer's minute tick is heard.
    void minutesPass(int minutes) {
        clock->advanceMSecs(int64_t(minutes) * 60 * 1000);
        running->PerformAction();
        settle();
    }
    // "idle", "timing" or "paused" for the first-level row of the project.
    std::string stateOf(const QString& project) const {
        const auto row = rowLabelled(project);
        if (!row)
            return "no row";
        return row->isTiming() ? "timing" : row->isPaused() ? "paused" : "idle";
    }

    std::shared_ptr<Project> web, ads;
    std::shared_ptr<Category> build;
    std::shared_ptr<Session> running;
    std::vector<std::shared_ptr<Session>> made;
};

struct TimerStep {
    const char* name;  // with its case id
    std::function<void(RowsOfARunningTimer&)> act;
    QStringList lines;
    int64_t total;       // the list's total time, seconds
    const char* web;     // Web's row: idle, timing, paused, no row
    const char* ads;     // Ads's row likewise
};

// Case F1: one script; the lines, the list's total and the rows' states
// after each step.
TEST_F(RowsOfARunningTimer, RowsFollowTheTimerAsItsLinesDo) {
    const TimerStep steps[] = {
        {"F1 started at 10:00",
         [](RowsOfARunningTimer&) {},
         {QStringLiteral("S1 k1 Web | 1:00 | $60.00"), QStringLiteral("S2 k4    Tues Mar 10 | 1:00 | $60.00"),
          QStringLiteral("D2       Web | 0:00 |  | running"), QStringLiteral("D2       Web | 1:00 | $60.00 | done")},
         3600,
         "timing",
         "no row"},
        {"F1 25 minutes later",
         [](RowsOfARunningTimer& t) { t.minutesPass(25); },
         {QStringLiteral("S1 k1 Web | 1:25 | $85.00"), QStringLiteral("S2 k4    Tues Mar 10 | 1:25 | $85.00"),
          QStringLiteral("D2       Web | 0:25 | $25.00 | running"),
          QStringLiteral("D2       Web | 1:00 | $60.00 | done")},
         5100,
         "timing",
         "no row"},
        {"F1 paused, 10 minutes pass",
         [](RowsOfARunningTimer& t) {
             t.running->Pause(true, true);
             t.settle();
             t.minutesPass(10);
         },
         {QStringLiteral("S1 k1 Web | 1:25 | $85.00"), QStringLiteral("S2 k4    Tues Mar 10 | 1:25 | $85.00"),
          QStringLiteral("D2       Web | 0:25 | $25.00 | running"),
          QStringLiteral("D2       Web | 1:00 | $60.00 | done")},
         5100,
         "paused",
         "no row"},
        {"F1 resumed, 5 minutes pass",
         [](RowsOfARunningTimer& t) {
             t.running->Resume(true, true);
             t.settle();
             t.minutesPass(5);
         },
         {QStringLiteral("S1 k1 Web | 1:30 | $90.00"), QStringLiteral("S2 k4    Tues Mar 10 | 1:30 | $90.00"),
          QStringLiteral("D2       Web | 0:30 | $30.00 | running"),
          QStringLiteral("D2       Web | 1:00 | $60.00 | done")},
         5400,
         "timing",
         "no row"},
        {"F1 moved to Ads while it runs",
         [](RowsOfARunningTimer& t) {
             t.running->SetProject(t.ads, false);
             t.settle();
         },
         {QStringLiteral("S1 k1 Web | 1:00 | $60.00"), QStringLiteral("S2 k4    Tues Mar 10 | 1:00 | $60.00"),
          QStringLiteral("D2       Web | 1:00 | $60.00 | done"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Ads | 0:30 | $30.00"), QStringLiteral("S2 k4    Tues Mar 10 | 0:30 | $30.00"),
          QStringLiteral("D2       Ads | 0:30 | $30.00 | running")},
         5400,
         "idle",
         "timing"},
        {"F1 4 more minutes under Ads",
         [](RowsOfARunningTimer& t) { t.minutesPass(4); },
         {QStringLiteral("S1 k1 Web | 1:00 | $60.00"), QStringLiteral("S2 k4    Tues Mar 10 | 1:00 | $60.00"),
          QStringLiteral("D2       Web | 1:00 | $60.00 | done"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Ads | 0:34 | $34.00"), QStringLiteral("S2 k4    Tues Mar 10 | 0:34 | $34.00"),
          QStringLiteral("D2       Ads | 0:34 | $34.00 | running")},
         5640,
         "idle",
         "timing"},
        {"F1 stopped",
         [](RowsOfARunningTimer& t) {
             t.running->StopTiming(true, true);
             t.settle();
         },
         {QStringLiteral("S1 k1 Web | 1:00 | $60.00"), QStringLiteral("S2 k4    Tues Mar 10 | 1:00 | $60.00"),
          QStringLiteral("D2       Web | 1:00 | $60.00 | done"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Ads | 0:34 | $34.00"), QStringLiteral("S2 k4    Tues Mar 10 | 0:34 | $34.00"),
          QStringLiteral("D2       Ads | 0:34 | $34.00 | running")},
         5640,
         "idle",
         "idle"},
    };
    for (const TimerStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*this);
        settle();
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(listing(*list), step.lines);
        EXPECT_EQ(list->GetTotalTime(true, false), step.total);
        EXPECT_EQ(stateOf(QStringLiteral("Web")), step.web);
        EXPECT_EQ(stateOf(QStringLiteral("Ads")), step.ads);
        ASSERT_TRUE(list->MasterSubTotal);
        EXPECT_FALSE(list->MasterSubTotal->isTiming() || list->MasterSubTotal->isPaused());
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
    }
}

// Case D8: the timer deleted while it runs, or while it is paused: its line
// goes, the rows above it fall back to the session that stays, and nothing
// is left showing a timer.
TEST_F(RowsOfARunningTimer, ATimerDeletedWhileItRunsOrPausesLeavesItsRowsIdle) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "deleted while paused" : "deleted while running");
        if (paused) {
            TearDown();
            SetUp();
        }
        minutesPass(25);
        if (paused) {
            running->Pause(true, true);
            settle();
        }
        ASSERT_EQ(stateOf(QStringLiteral("Web")), paused ? "paused" : "timing");
        const auto gone = running;
        gone->Delete(false, nullptr, false, false);
        running.reset();
        settle();
        deliver({gone});
        EXPECT_EQ(listing(*list),
                  QStringList({QStringLiteral("S1 k1 Web | 1:00 | $60.00"),
                               QStringLiteral("S2 k4    Tues Mar 10 | 1:00 | $60.00"),
                               QStringLiteral("D2       Web | 1:00 | $60.00 | done")}));
        EXPECT_EQ(list->GetTotalTime(true, false), 3600);
        EXPECT_EQ(stateOf(QStringLiteral("Web")), "idle");
        EXPECT_EQ(stateOf(QStringLiteral("Tues Mar 10")), "idle");
        made.erase(std::remove(made.begin(), made.end(), gone), made.end());
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
    }
}

}  // namespace
