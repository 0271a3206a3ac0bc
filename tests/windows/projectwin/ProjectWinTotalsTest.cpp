// The total under the version-1 window's list against sums worked out by
// hand: the current member's sessions and expenses at their own rates, and
// the figures following a merge into the window's project and a deletion
// made elsewhere.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/employee/cEmployee.h"
#include "settings/Preferences_o.h"
#include "model/money/Number.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/DataFileOwner.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <functional>

class ProjectWinTotals : public ProjectWinFixture {
protected:
    void SetUp() override {
        ProjectWinFixture::SetUp();
        // The program's formatter of times and amounts, as start-up makes it.
        app->TimeFormatter = std::make_shared<Number>();
    }
};

// D1, D2, D3
TEST_F(ProjectWinTotals, TheFiguresAreTheHandSums) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    const auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(ann);
    auto bo = cEmployee::makeLocal(QStringLiteral("Bo Lee"), QStringLiteral("BL"));
    app->EmployeeKeeper->AddEmployee(bo);
    const auto at60 = newCategory(QStringLiteral("Sixty"), Currency::fromCents(6000));
    const auto at80 = newCategory(QStringLiteral("Eighty"), Currency::fromCents(8000));

    const auto shown = newProject(QStringLiteral("Totals"));
    const auto s1 = newSession(shown, 5400, QStringLiteral("a"), at60);                    // 1:30, $90
    s1->SetEmployee(ann);
    const auto s2 = newSession(shown, 2700, QStringLiteral("b"), at80);                    // 0:45, $60
    s2->SetEmployee(ann);
    const auto expense = shown->AddSession(Date::now(), 0, QStringLiteral("taxi"), nullptr, Currency::fromCents(2500),
                                           Currency(), QString(), true, false, ann, false, QString(), true, true);
    ASSERT_TRUE(expense);                                                                   // $25
    const auto ticked = newSession(shown, 3600, QStringLiteral("billed"), at60);           // 1:00, $60, checked
    ticked->SetEmployee(ann);
    ticked->SetTickedAndRepost(true);
    newSession(shown, 7200, QStringLiteral("bo's"), at60)->SetEmployee(bo);               // another member's
    const auto merged = newProject(QStringLiteral("Merged in"));
    newSession(merged, 3600, QStringLiteral("m"), at60)->SetEmployee(ann);                // 1:00, $60
    flushAll();

    app->Prefs->ShowAllEmployeesInProjectWindow = false;
    ProjectWin* w = open(shown);
    w->show();
    w->activateWindow();
    SessionBox_o* list = w->SessionBox();
    DisplayTotalV2* label = w->DisplayTotal();
    // The label of this window shows the total of the rows the user selects.
    const auto selectedTotal = [&] {
        list->setFocus();
        list->EditSelectAll_Action();
        flushAll();
        return label->text();
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        QString expected;
    };
    const Step steps[] = {
        // 1:30 + 0:45 + 1:00 (checked) and the expense; Bo's two hours are not listed.
        {"D1 as opened", [] {}, QStringLiteral("Selected 3h 15m / $235.00")},
        {"D2 a project merged into the window's", [&] { app->ProjectKeeper->MergeProjects(shown, merged); },
         QStringLiteral("Selected 4h 15m / $295.00")},
        {"D3 a session deleted elsewhere", [&] { s2->Delete(true, nullptr, true, false); },
         QStringLiteral("Selected 3h 30m / $235.00")},
        // 1:30 becomes 2:30 in another window: one hour, $60, more.
        {"D4 a duration changed elsewhere", [&] { s1->SetTime(9000); }, QStringLiteral("Selected 4h 30m / $295.00")},
        // The 2:30 at $150 moved to another project: it leaves the list.
        {"D5 a session moved to another project elsewhere", [&] { s1->SetProject(support, true); },
         QStringLiteral("Selected 2h 0m / $145.00")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        flushAll();
        EXPECT_EQ(selectedTotal(), step.expected);
        EXPECT_TRUE(label->isVisible());
    }
    delete w;
}

// The total of selected rows under rounding: two sessions timed in the
// window and stopped there (which rounds them), the rounded minutes each
// line shows, and the money of those minutes, summed by hand.
TEST_F(ProjectWinTotals, RoundedLinesAndTheirTotal) {
    struct Row {
        const char* what;
        const char* mode;
        int64_t increment;
        int64_t first, second;  // seconds timed
        QString expected;
    };
    const Row rows[] = {
        // 10:29 and 10:31 each round down to 10 minutes: 20 minutes, $20.
        {"down to the minute", "down", 1, 629, 631, QStringLiteral("Selected 20m / $20.00")},
        // 10 and 20 minutes up to 15 and 30: 45 minutes, $45.
        {"up to 15 minutes", "up", 15, 600, 1200, QStringLiteral("Selected 45m / $45.00")},
        // 8:20 to 6 and 11:40 to 12 minutes: 18 minutes, $18.
        {"nearest 6 minutes", "nearest", 6, 500, 700, QStringLiteral("Selected 18m / $18.00")},
    };
    const auto at60 = newCategory(QStringLiteral("Sixty"), Currency::fromCents(6000));
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app->Prefs->Rounding = QString::fromLatin1(row.mode);
        app->Prefs->RoundIncr = row.increment;
        app->Prefs->FixBounds();
        const auto shown = newProject(QStringLiteral("Rounded %1").arg(++n));
        shown->SetDefaultCategory(at60);
        ProjectWin* w = open(shown);
        w->show();
        w->activateWindow();
        for (const int64_t seconds : {row.first, row.second}) {
            w->StartStop();
            advance(seconds);
            micros += seconds * 1'000'000;
            w->StopTiming(nullptr);
            flushAll();
        }
        w->SessionBox()->setFocus();
        w->SessionBox()->EditSelectAll_Action();
        flushAll();
        EXPECT_EQ(w->DisplayTotal()->text(), row.expected);
        delete w;
        flushAll();
    }
}
