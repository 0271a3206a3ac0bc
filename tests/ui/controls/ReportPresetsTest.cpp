// Report presets of the window's view state: dates kept in the preferences,
// the subtotal pair, the view types, leaving back views first; the report's
// subtotal list, the single-project question, the done-sessions reset and
// the older preset entry.
#include "tests/ui/controls/ViewDataFixture.h"

#include "core/bus/BroadcastListener.h"
#include "core/utils/UtilsDates.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/RowSubtotal.h"

namespace {

// Checks what the preset calls on UIState leave behind in three places: the current mode's view
// data, the stored report dates in the preferences, and the number of posts on the state. The
// fixture builds a new state for each test and subscribes a counting listener to it; helpers turn
// optional dates into text and supply rows for entering back views. Tests first put flags, modes
// or stored dates into a known condition, then make the call and compare. Expected dates depend on
// a clock standing at 2026-12-16.
QString when(const std::optional<Date>& d) {
    // An absent date becomes the word "none", so a table row can expect a missing date with the
    // same text comparison as a real one.
    return d ? d->SQLDateTime() : QStringLiteral("none");
}

// A client row that narrows nothing: enough to enter nested back views.
class ClientRow : public RowSubtotal {
public:
    ClientRow() {
        SubTotalList = {2, 12};
        mLevel = 1;
    }
    void SetUIStateToShowOnlyThisRow(UIState*) override {}
};

}  // namespace

class ReportPresetsTest : public ViewDataFixture {
public:
    void SetUp() override {
        ViewDataFixture::SetUp();
        state = std::make_unique<UIState>();
        // The listener only counts. Tests take the count just before the call they examine and
        // compare differences, so posts made while preparing do not matter.
        listener = std::make_shared<FunctionListener>([this](const QVariant&) {
            ++posts;
            return false;
        });
        state->Subscribe(listener);
    }
    void TearDown() override {
        // The state goes before the base fixture is torn down, the reverse of the order in SetUp.
        state.reset();
        ViewDataFixture::TearDown();
    }
    // The result belongs to the mode selected at the time of the call. Fetch it again after a mode
    // change or after the state is replaced; a reference kept from an earlier mode still names
    // that mode's view.
    ViewData& current() { return *state->GetCurrentState()->ViewData(); }
    std::unique_ptr<UIState> state;
    std::shared_ptr<FunctionListener> listener;
    int posts = 0;
};

TEST_F(ReportPresetsTest, SetReportAppliesDatesSubtotalsAndViewTypes) {
    struct Row {
        const char* name;
        int64_t first, second;
        std::optional<Date> low, high, storedEnd;
        int64_t viewType;
        const char* start;  // ReportWinDateStart afterwards
        const char* end;    // ReportWinDateEnd afterwards
        std::vector<int64_t> subtotals;
        bool details, subtotalsShown;
        // An empty text means that no SetReport warning may appear.
        const char* warning;
    };
    const Row rows[] = {
        {"a high date of 17:30 becomes the end of its day", 1, 0, at(2026, 12, 1), at(2026, 12, 10, 17, 30),
         std::nullopt, 1, "2026-12-01 00:00:00", "2026-12-10 23:59:59", {1}, false, true, ""},
        {"a low date at 09:00 is used unchanged", 3, 12, at(2026, 12, 1, 9, 0), std::nullopt, std::nullopt, 2,
         "2026-12-01 09:00:00", "none", {3, 12}, true, true, ""},
        // A report's subtotals turn subtotal rows on, whatever the view type said.
        {"a stored end of last week becomes the end of today", 12, 0, std::nullopt, std::nullopt,
         at(2026, 12, 9, 23, 59, 59), 3, "none", "2026-12-16 23:59:59", {12}, true, true, ""},
        {"a stored end in the future stays", 0, 7, std::nullopt, std::nullopt, at(2027, 1, 5, 23, 59, 59), 1,
         "none", "2027-01-05 23:59:59", {7}, false, true, ""},
        {"view type 4 is logged and the rest still applied", 1, 7, at(2026, 11, 2), at(2026, 11, 30, 23, 59, 59),
         std::nullopt, 4, "2026-11-02 00:00:00", "2026-11-30 23:59:59", {1, 7}, true, true,
         "UIState.SetReport bad view mode 4"},
    };
    for (const Row& row : rows) {
        // Preferences outlive the state, so the dates written by the previous row must be cleared
        // here or they would leak into this one.
        app->Prefs->ReportWinDateStart.reset();
        app->Prefs->ReportWinDateEnd = row.storedEnd;
        // A new state per row drops the views the last row changed. The listener stays subscribed
        // to the old one only, so posts are not counted in this test.
        state = std::make_unique<UIState>();
        state->SetMode(1, false);
        // The flags the last row must leave alone: details without subtotals.
        state->GetCurrentState()->SetSegmentedLabelState(5);
        // Details start on so that a change shows: view type 1 has to turn them off, while the
        // unknown type 4 has to keep them.
        current().SetShowDetails(true);
        current().ShowSubtotals = false;
        // Moving away from 5 makes the later check for 5 prove that SetReport selects it.
        state->GetCurrentState()->SetSegmentedLabelState(1);
        const QString warnings = Debug::WarningHistory();

        state->SetReport(row.first, row.second, row.low, row.high, row.viewType, false, true);

        ModeState* mode = state->GetCurrentState();
        EXPECT_EQ(mode->SegmentedLabelState(), 5) << row.name;
        ViewData& v = current();
        EXPECT_EQ(when(app->Prefs->ReportWinDateStart), QLatin1String(row.start)) << row.name;
        // With no high date given, the stored end decides: none stays none, 2026-12-09 is moved to
        // the end of 2026-12-16, and 2027-01-05 is kept.
        EXPECT_EQ(when(app->Prefs->ReportWinDateEnd), QLatin1String(row.end)) << row.name;
        EXPECT_EQ(when(v.HighDate), QLatin1String(row.end)) << row.name;
        // The view starts at the start of the stored day, whatever its time.
        if (app->Prefs->ReportWinDateStart)
            EXPECT_EQ(when(v.LowDate), QString::fromLatin1(row.start).left(10) + QStringLiteral(" 00:00:00")) << row.name;
        // A code of 0 means no subtotal and is left out: 1 and 0 give {1}, 0 and 7 give {7}.
        EXPECT_EQ(v.ReportSubtotals, row.subtotals) << row.name;
        EXPECT_FALSE(v.ShowArchived()) << row.name;
        EXPECT_EQ(v.ShowDetails(), row.details) << row.name;
        EXPECT_EQ(v.ShowSubtotals, row.subtotalsShown) << row.name;
        EXPECT_FALSE(v.ShowComplete()) << row.name;
        EXPECT_TRUE(v.ShowSessions()) << row.name;
        EXPECT_TRUE(v.ShowFilters) << row.name;
        if (row.first == 0) {
            EXPECT_EQ(v.SortColumnSubtotals, 0) << "no first subtotal: the subtotal sort is left alone";
            EXPECT_FALSE(v.ReverseSortSubtotals) << row.name;
        } else {
            EXPECT_EQ(v.SortColumnSubtotals, 4) << row.name;
        }
        // The history is cumulative, so cutting off its earlier length leaves just what this row
        // logged.
        const QString logged = Debug::WarningHistory().mid(warnings.size());
        if (*row.warning)
            EXPECT_TRUE(logged.contains(QLatin1String(row.warning))) << row.name;
        else
            EXPECT_FALSE(logged.contains(QStringLiteral("UIState.SetReport"))) << row.name;
    }
}

TEST_F(ReportPresetsTest, SetReportLeavesEveryBackViewWithoutAPostFirst) {
    state->SetMode(3, false);
    state->GetCurrentState()->SetSegmentedLabelState(2);
    state->SetBackMode(std::make_shared<ClientRow>());
    state->SetBackMode(std::make_shared<ClientRow>());
    // Each entry records the mode being left: 3 for the first back view, then 12, the mode of that
    // view, for the second.
    ASSERT_EQ(state->BackModeStates, (std::vector<int64_t>{3, 12}));
    ASSERT_EQ(state->Mode(), 12 + 22 + 7);
    const int before = posts;
    state->SetReport(1, 0, std::nullopt, std::nullopt, 1, true, true);
    EXPECT_EQ(posts, before) << "leaving the back views posts nothing, nor does the preset";
    EXPECT_TRUE(state->BackModeStates.empty());
    EXPECT_EQ(state->Mode(), 3) << "the preset goes to the mode the first back view was entered from";
    EXPECT_EQ(state->GetCurrentState()->SegmentedLabelState(), 5);
    EXPECT_EQ(current().ReportSubtotals, (std::vector<int64_t>{1}));
}

TEST_F(ReportPresetsTest, ReportSubtotalsAndTheSingleProjectQuestion) {
    ViewData& v = current();
    v.ReportSubtotals = {1, 4};
    v.SessionBoxReloadNeeded = false;
    v.ShowSubtotals = false;
    // The argument must be the view's own vector. The next call passes equal codes in another
    // vector and does ask for a reload, so equal contents alone do not count as unchanged.
    state->SetReportSubtotals(v.ReportSubtotals);
    EXPECT_FALSE(v.SessionBoxReloadNeeded) << "the list the view holds: no reload";
    EXPECT_FALSE(v.ShowSubtotals);
    state->SetReportSubtotals({1, 4});
    EXPECT_TRUE(v.SessionBoxReloadNeeded) << "a new list with the same codes is handed over";
    EXPECT_TRUE(v.ShowSubtotals);
    // Cleared by hand, otherwise the flag left by the previous call would satisfy the next check.
    v.SessionBoxReloadNeeded = false;
    state->SetReportSubtotals({3});
    EXPECT_TRUE(v.SessionBoxReloadNeeded);
    EXPECT_TRUE(v.ShowSubtotals);
    EXPECT_EQ(v.ReportSubtotals, (std::vector<int64_t>{3}));

    // Must run before the table below, whose rows copy the a1 and a2 pointers.
    makeRecords();
    struct Row {
        const char* name;
        bool all;
        std::vector<std::shared_ptr<Project>> projects;
        std::vector<int64_t> subtotals;
        bool single;
    };
    // The later rows each break one condition of the first. {3, 1} does contain the project code
    // 1, but not in first place, so the answer is no.
    const Row rows[] = {
        {"one project by project", false, {a1}, {1, 4}, true},
        {"all projects shown", true, {}, {1}, false},
        {"two projects", false, {a1, a2}, {1}, false},
        {"first subtotal a category", false, {a1}, {3, 1}, false},
        {"no subtotals", false, {a1}, {}, false},
    };
    for (const Row& row : rows) {
        if (row.all)
            v.SetShowAllProjects(true);
        else
            v.SetProjects(row.projects, false, true);
        v.ReportSubtotals = row.subtotals;
        EXPECT_EQ(state->IsShowingSingleProject(), row.single) << row.name;
    }
}

TEST_F(ReportPresetsTest, ResetShowCompleteSkipsReportsAndTheOlderPresetsWork) {
    state->SetMode(5, false);
    ViewData& reports = current();
    reports.SetShowComplete(true);
    state->SetMode(3, false);
    ViewData& projects = current();
    projects.SetShowComplete(true);
    app->Prefs->ProjectWinHideInvoicedSessions = true;
    const int before = posts;
    state->ResetShowComplete();
    EXPECT_FALSE(projects.ShowComplete());
    EXPECT_TRUE(reports.ShowComplete()) << "the Reports mode's view is left alone";
    // One post for the whole reset.
    EXPECT_EQ(posts, before + 1);

    state->SetReportOLD(QStringLiteral("this month"));
    EXPECT_EQ(state->Mode(), 5);
    EXPECT_EQ(state->GetCurrentState()->SegmentedLabelState(), 2);
    EXPECT_EQ(current().ReportSubtotals, (std::vector<int64_t>{4}));
    EXPECT_EQ(when(current().LowDate), QStringLiteral("2026-12-01 00:00:00"));
    EXPECT_EQ(when(current().HighDate), QStringLiteral("2026-12-31 23:59:59"));
    EXPECT_EQ(posts, before + 2);

    // Leaves mode 5 so that the next call has to switch back to it. The unchanged count at the end
    // also shows that SetMode with false posts nothing.
    state->SetMode(1, false);
    state->SetReportOLD(QStringLiteral("Something else"));
    EXPECT_EQ(state->Mode(), 5) << "any other text only switches to the Reports mode";
    EXPECT_EQ(posts, before + 2);
}
