// Totals and timing state of subtotal rows, driven by real timers through
// the session buses; refreshes held back while the application is frozen.
#include "tests/ui/sessionlist/SessionListFixture.h"

// Runs session timers against subtotal rows and checks their totals, timing flags and delayed
// refreshes. A session posts its changes on its own bus, so a test acts, has the queues processed,
// and only then reads the rows. From the lowest row the state climbs to the rows above, which keep
// a separate flag for activity below them. Time passes only where a test advances it, which makes
// the expected durations exact.
class SessionListTimingTest : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        app->Prefs->StopOthers = 0;  // several timers may run at once
        alpha = newProject(QStringLiteral("Alpha"));
    }
    // Delivers what the sessions posted on their own buses.
    void deliver(const std::vector<std::shared_ptr<Session>>& sessions) {
        for (const auto& s : sessions)
            s->Bus()->ProcessQueue(true);
    }
    std::shared_ptr<RowSubtotal> child(const std::shared_ptr<RowSubtotal>& row) {
        return row->GetFirstSubtotal();
    }
    std::shared_ptr<Project> alpha;
};

TEST_F(SessionListTimingTest, IdleTimingPausedFollowTheSessionsAndClimbToTheMaster) {
    auto a = sessionAt(alpha, 2026, 3, 10, 9, 0, QStringLiteral("a"));
    auto b = sessionAt(alpha, 2026, 3, 10, 10, 0, QStringLiteral("b"));
    const std::vector<std::shared_ptr<Session>> both{a, b};
    // Three levels: master, project, day. Both sessions share one project and one day, so the
    // first child is the only one at each level.
    list->SubtotalList = {2, 1, 4};
    list->SubTotalShowDetails = true;
    list->SetSessions(both);
    list->CreateMasterSubtotal();
    auto master = list->MasterSubTotal;
    auto project = child(master);
    auto day = child(project);
    ASSERT_TRUE(day);
    const int repaintsBefore = list->InvalidateCount();

    struct Step {
        const char* what;
        std::function<void()> act;
        bool timing, paused;  // of the project and the day row
        bool childTimingOrPaused;
    };
    // The order matters, since each step starts from the state the last one left. After the third
    // step a runs and b is paused, and timing wins; once a stops, only the pause is left. The two
    // flags are never expected together.
    const std::vector<Step> steps = {
        {"a starts", [&] { a->StartTiming(false); }, true, false, true},
        {"b starts", [&] { b->StartTiming(false); }, true, false, true},
        {"b pauses: timing plus paused is timing", [&] { advance(650); b->Pause(true, true); }, true, false, true},
        {"a stops: b still paused", [&] { a->StopTiming(true, true); }, false, true, true},
        {"b resumes", [&] { b->Resume(true, true); }, true, false, true},
        {"b pauses again", [&] { b->Pause(true, true); }, false, true, true},
        {"b stops", [&] { b->StopTiming(true, true); }, false, false, false},
    };
    int changes = 0;
    bool wasTiming = false, wasPaused = false;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        deliver(both);
        checkInvariants(*list, both);
        for (const auto& row : {project, day}) {
            EXPECT_EQ(row->isTiming(), step.timing);
            EXPECT_EQ(row->isPaused(), step.paused);
            EXPECT_FALSE(row->isTiming() && row->isPaused());
        }
        EXPECT_EQ(project->ChildIsTimingOrPaused, step.childTimingOrPaused);
        // The master reports activity only through this flag; its own timing and paused states
        // stay false throughout.
        EXPECT_EQ(master->ChildIsTimingOrPaused, step.childTimingOrPaused);
        EXPECT_FALSE(master->isTiming());
        EXPECT_FALSE(master->isPaused());
        // A repaint is expected only when the state differs from the step before. The second and
        // third steps change nothing, the other five change both rows, so the count runs 2, 2, 2,
        // 4, 6, 8, 10.
        if (step.timing != wasTiming || step.paused != wasPaused)
            changes += 2;  // the project row and the day row each changed once
        wasTiming = step.timing;
        wasPaused = step.paused;
        EXPECT_EQ(list->InvalidateCount() - repaintsBefore, changes);
    }
    EXPECT_EQ(project->GetTimingSession(), nullptr);
}

TEST_F(SessionListTimingTest, TimingSessionIsTheFirstTimingOrPausedOneAndPausedTimesAreCutToMinutes) {
    auto a = sessionAt(alpha, 2026, 3, 10, 9, 0, QStringLiteral("a"));
    auto b = sessionAt(alpha, 2026, 3, 10, 10, 0, QStringLiteral("b"));
    list->SubtotalList = {2, 1};
    list->SetSessions({a, b});
    list->CreateMasterSubtotal();
    auto project = child(list->MasterSubTotal);
    EXPECT_EQ(project->GetTimingSession(), nullptr);
    // b starts first on purpose: the row must still name a, which shows that its session order
    // counts and not the starting order.
    b->StartTiming(false);
    a->StartTiming(false);
    advance(650);
    a->Pause(true, true);
    b->Pause(true, true);
    deliver({a, b});
    EXPECT_EQ(project->GetTimingSession(), a);  // first in the row's order
    EXPECT_TRUE(project->isPaused());
    // Two paused sessions of 10 min 50 s: 10 min each.
    EXPECT_EQ(project->GetTotalTime(true), 1200);
    // Each time is cut before the sum: 600 + 600 = 1200 seconds, shown as 0:20. Adding first would
    // give 1300 seconds and 0:21. The cell holds the text, its tag the plain seconds.
    EXPECT_EQ(list->Cell(0, int(list->ColumnList->Duration)), QStringLiteral("0:20"));
    EXPECT_EQ(list->CellTag(0, int(list->ColumnList->Duration)).toLongLong(), 1200);
}

TEST_F(SessionListTimingTest, TotalsCountTickedAndTaxInclusiveEntriesAsTheFlagsSay) {
    auto paid = newCategory(QStringLiteral("Paid"), Currency::fromUnits(60));
    auto hour = sessionAt(alpha, 2026, 3, 10, 9, 3600, QStringLiteral("hour"), paid);
    hour->SetTicked(true);
    auto half = sessionAt(alpha, 2026, 3, 10, 11, 1800, QStringLiteral("half"), paid);
    const auto expense = [&](const QString& notes, qint64 units, bool ticked) {
        return alpha->AddExpense(Date::fromLocalFields(2026, 3, 10, 12), 0, notes, nullptr, Currency::fromUnits(units),
                                 Currency(), QString(), true, false, nullptr, ticked, QString(), true);
    };
    auto taxIncluded = expense(QStringLiteral("taxed"), 10, false);
    taxIncluded->SetExpenseIncludesTax(true);
    auto tickedExpense = expense(QStringLiteral("ticked"), 5, true);
    auto row = RowSubtotal::Create(list.get(), list->ColumnList, {2}, {hour, half, taxIncluded, tickedExpense},
                                   nullptr, 0, false);
    EXPECT_EQ(row->GetTotalTime(true), 5400);
    EXPECT_EQ(row->GetTotalTime(false), 1800);
    struct Case {
        bool time, expenses, leaveOutTax, ticked;
        qint64 units;
    };
    // The entries are worth 60 (ticked hour), 30 (half hour), 10 (tax included) and 5 (ticked
    // expense), 105 in all. Without ticked ones 30 + 10 = 40 remain. Leaving out tax drops the
    // whole tax-inclusive entry, not just a share of it: 105 - 10 = 95. In the last case each
    // expense is excluded by one flag or the other, which gives 0.
    for (const Case& c : {Case{true, true, false, true, 105}, Case{true, true, false, false, 40},
                          Case{true, false, false, true, 90}, Case{false, true, false, true, 15},
                          Case{true, true, true, true, 95}, Case{false, true, true, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.time << c.expenses << c.leaveOutTax << c.ticked);
        EXPECT_EQ(row->GetTotalMoney(c.time, c.expenses, c.leaveOutTax, c.ticked), Currency::fromUnits(c.units));
    }
    // A killed row must answer with zero and null instead of its last totals.
    row->Kill();
    EXPECT_EQ(row->GetTotalTime(true), 0);
    EXPECT_EQ(row->GetTotalMoney(true, true, false, true), Currency());
    EXPECT_EQ(row->GetTopmostSession(), nullptr);
}

TEST_F(SessionListTimingTest, RefreshesWaitWhileFrozenAndRunOncePerDeferral) {
    auto a = sessionAt(alpha, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
    list->SubtotalList = {2, 1};
    list->SetSessions({a});
    list->CreateMasterSubtotal();
    auto project = child(list->MasterSubTotal);
    app->Freeze = true;
    a->SetTime(7200);
    // While frozen, Update only takes note: three calls bring the count to 3 and the cell stays at
    // 1:00. The row remembers the argument of the latest call, so true, false, false ends as
    // false. Unfreeze then does the waiting refresh and the cell shows 7200 seconds as 2:00.
    project->Update(true);
    project->Update(false);
    project->Update(false);
    EXPECT_EQ(app->FrozenSubtotalCount(), 3);
    EXPECT_TRUE(project->UpdateCalledWhileFrozen);
    EXPECT_FALSE(project->UpdateCalledWhileFrozenWantsRowNumberUpdated);
    EXPECT_EQ(list->Cell(0, int(list->ColumnList->Duration)), QStringLiteral("1:00"));
    app->Unfreeze(0);
    EXPECT_FALSE(app->Freeze.load());
    EXPECT_EQ(app->FrozenSubtotalCount(), 0);
    EXPECT_EQ(list->Cell(0, int(list->ColumnList->Duration)), QStringLiteral("2:00"));
    EXPECT_FALSE(project->UpdateCalledWhileFrozen);
}
