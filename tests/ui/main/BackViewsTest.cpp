// Back views of the window's view state: entering and leaving them from the
// rows of a real row tree, their reuse and nesting, one post per entry, the
// view left never written, and a failing entry that leaves the window
// unfrozen where it was. Then the drill-down narrowing of one row.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "tests/support/LogCapture.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

namespace {

// Sorted, so a comparison does not depend on the order the view keeps its projects in. A null
// entry shows as "?" and makes the comparison fail instead of crashing the test.
QString names(const std::vector<std::shared_ptr<Project>>& list) {
    QStringList out;
    for (const auto& p : list)
        out << (p ? p->GetName() : QStringLiteral("?"));
    out.sort();
    return out.join(QLatin1Char(','));
}

// The stack as text in stored order, the view left first at the front: entering from mode 3 and
// then from mode 12 gives "[3,12]". An empty stack gives "[]", which the steps below also use to
// tell whether a back view is showing.
QString stack(const UIState& s) {
    QStringList out;
    for (int64_t m : s.BackModeStates)
        out << QString::number(m);
    return QStringLiteral("[") + out.join(QLatin1Char(',')) + QStringLiteral("]");
}

// An open bound reads "none", so a range open at both ends can be compared as "none to none".
QString when(const std::optional<Date>& d) {
    return d ? d->SQLDateTime() : QStringLiteral("none");
}

// A row that fails while it narrows, as a setter of the view might.
class FailingRow : public RowSubtotal {
public:
    // Level 1 points at the second entry of the list, kind 1, so this row passes for a project row
    // of a tree made by build({2, 1}). It belongs to no tree and has no parent row.
    FailingRow() {
        SubTotalList = {2, 1};
        mLevel = 1;
        Name = QStringLiteral("Alpha");
    }
    void SetUIStateToShowOnlyThisRow(UIState*) override {
        throw OutOfBoundsException(QStringLiteral("a setter of the view failed"));
    }
};

}  // namespace

// Acme owns Alpha and Gamma while Beta has no client, so narrowing to the client and narrowing to
// a project give different lists: "Alpha,Gamma" against "Alpha". The tests run on real rows, built
// by build() and picked out with rowOf(), and compare the state and its current view after each
// entry.
class BackViewsTest : public SessionListFixture {
public:
    // The base fixture goes first because app, state and list are used from here on.
    void SetUp() override {
        SessionListFixture::SetUp();
        acme = std::make_shared<Client>(QStringLiteral("Acme"));
        app->ClientKeeper->AddClient(acme);
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        gamma = newProject(QStringLiteral("Gamma"));
        alpha->SetClient(acme);
        gamma->SetClient(acme);
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
        support = newCategory(QStringLiteral("Support"), Currency::fromUnits(30));
        // The tests address these by index: 0 and 2 are Alpha's, 1 and 4 Beta's, 3 Gamma's. Tests
        // that need more sessions append them, so the indexes keep their meaning.
        sessions = {
            sessionAt(alpha, 2026, 3, 10, 9, 5400, QStringLiteral("kickoff"), design),
            sessionAt(beta, 2026, 3, 10, 10, 2700, QStringLiteral("calls"), support),
            sessionAt(alpha, 2026, 3, 9, 14, 7200, QStringLiteral("fix"), support),
            sessionAt(gamma, 2026, 3, 2, 8, 3600, QStringLiteral("plan"), design),
            sessionAt(beta, 2026, 2, 27, 16, 1800, QStringLiteral("review"), design),
        };
        // Counts the posts and notes whether one arrived while the state was frozen. The flag is
        // never cleared, so a single frozen post at any step still shows in a check made at the
        // end.
        posts = std::make_shared<FunctionListener>([this](const QVariant&) {
            ++delivered;
            frozenDuringPost = frozenDuringPost || state->Freeze;
            return false;
        });
        state->Subscribe(posts);
    }

    // The position in kinds is the level of the row: with {2, 12, 1} the master is at position 0,
    // client rows are at level 1 and project rows at level 2. Kinds and sessions are set before
    // the tree is made from them. Each call makes a new tree, so rows have to be looked up after
    // it.
    void build(const std::vector<int>& kinds) {
        list->SubtotalList = kinds;
        list->SubTotalShowDetails = false;
        list->SetSessions(sessions);
        list->CreateMasterSubtotal();
    }

    // The subtotal row at that level that holds the session.
    std::shared_ptr<RowSubtotal> rowOf(const std::shared_ptr<Session>& s, int level) {
        // Stays null when no row matches, and the callers differ in how they take that: narrow()
        // reports it. The walk does not stop at a match, so the last one visited wins. The master
        // itself is never returned, as only children are tested.
        std::shared_ptr<RowSubtotal> found;
        // A std::function rather than auto, because the lambda calls itself by name.
        std::function<void(const std::shared_ptr<RowSubtotal>&)> walk = [&](const std::shared_ptr<RowSubtotal>& r) {
            for (const auto& child : r->SubTotalsBelowUs.values()) {
                if (child->Level() == level && child->HaveSession(s))
                    found = child;
                walk(child);
            }
        };
        walk(list->MasterSubTotal);
        return found;
    }

    // The Projects mode on the segment, with dates and a team-member filter.
    ViewData& enterProjects(int64_t segment) {
        // The mode and segment are chosen before view() is asked, since view() gives the view of
        // the current mode. The caller gets a reference to that very object, which lets a test
        // compare addresses after BACK.
        state->SetMode(3, false);
        state->GetCurrentState()->SetSegmentedLabelState(segment);
        ViewData& w = view();
        // Both bounds are inclusive and take in all five sessions, 27 February to 10 March. The
        // high one is the last second of its day.
        w.SetLowDate(Date::fromLocalFields(2026, 2, 1));
        w.SetHighDate(Date::fromLocalFields(2026, 3, 31, 23, 59, 59));
        // These two filters are there to be carried along: a back view entered from here must
        // still leave out other team members and completed sessions.
        w.SetShowAllEmployees(false);
        w.SetEmployees({me()});
        w.SetShowComplete(false);
        // A marker the tests look for later. If entering or leaving a back view wrote to the view
        // left, it would not survive.
        w.ListBoxScrollPosition = 17;
        return w;
    }

    std::shared_ptr<Client> acme;
    std::shared_ptr<Project> alpha, beta, gamma;
    std::shared_ptr<Category> design, support;
    std::vector<std::shared_ptr<Session>> sessions;
    std::shared_ptr<FunctionListener> posts;
    // A running total that is not reset between steps; the tests compare the difference from a
    // count taken just before the call.
    int delivered = 0;
    bool frozenDuringPost = false;
};

// The steps form one chain: each starts from the mode and stack the previous one left, so they
// cannot be reordered or run alone. Level 1 of this tree gives the client row and level 2 the
// project row inside it.
TEST_F(BackViewsTest, EnteringAndLeavingBackViewsFollowsTheStack) {
    build({2, 12, 1});
    ViewData& clients = enterProjects(2);
    // Taken as text before the first step. Reading the dates through the reference later would
    // follow a change instead of revealing it.
    const QString clientsDates = when(clients.LowDate) + " " + when(clients.HighDate);
    ASSERT_EQ(state->GetBackModePreviousState(), 0);
    ASSERT_FALSE(state->IsShowingBackMode());

    struct Step {
        const char* name;
        std::function<void()> act;
        int64_t mode, segment;
        const char* stack;
        const char* projects;  // of the current view; "" for all
        int posts;             // delivered by the step
    };
    // Filled at the first step that lands in mode 12. The fourth step comes back there from the
    // nested view and has to meet the same object.
    ModeState* firstBack = nullptr;
    const Step steps[] = {
        {"client row from CLIENTS: back view 3 + 2 + 7 on the client segment",
         [&] { state->SetBackMode(rowOf(sessions[0], 1)); }, 12, 22, "[3]", "Alpha,Gamma", 1},
        {"project row inside the client's back view nests: 12 + 22 + 7",
         [&] { state->SetBackMode(rowOf(sessions[0], 2)); }, 41, 7, "[3,12]", "Alpha", 1},
        {"a further drill-down from segment 7 changes nothing",
         [&] { state->SetBackMode(rowOf(sessions[3], 2)); }, 41, 7, "[3,12]", "Alpha", 0},
        {"BACK returns to the client's back view", [&] { state->LeaveBackMode(true); }, 12, 22, "[3]",
         "Alpha,Gamma", 1},
        {"BACK again returns to CLIENTS", [&] { state->LeaveBackMode(true); }, 3, 2, "[]", "", 1},
        {"BACK on an empty stack does nothing", [&] { state->LeaveBackMode(true); }, 3, 2, "[]", "", 0},
    };
    for (const Step& step : steps) {
        // Taken before the action, so the difference counts this step's posts alone. A step that
        // must change nothing expects 0.
        const int before = delivered;
        step.act();
        ModeState* now = state->GetCurrentState();
        EXPECT_EQ(state->Mode(), step.mode) << step.name;
        EXPECT_EQ(now->SegmentedLabelState(), step.segment) << step.name;
        EXPECT_EQ(stack(*state), QLatin1String(step.stack)) << step.name;
        // Derived from the expected stack: a back view is showing exactly when something is left
        // to go back to.
        EXPECT_EQ(state->IsShowingBackMode(), std::string(step.stack) != "[]") << step.name;
        EXPECT_EQ(delivered - before, step.posts) << step.name;
        if (step.mode == 12 && !firstBack)
            firstBack = now;
        if (step.mode == 12)
            EXPECT_EQ(now, firstBack) << "the back view keeps its state: " << step.name;
        // The show-all switch is checked together with the list, because a list of names proves no
        // narrowing while the switch still says all projects.
        if (std::string(step.projects).empty()) {
            EXPECT_TRUE(view().ShowAllProjects()) << step.name;
        } else {
            EXPECT_FALSE(view().ShowAllProjects()) << step.name;
            EXPECT_EQ(names(view().Projects()), QLatin1String(step.projects)) << step.name;
        }
        // In this chain every mode but 3 is a back view. It takes over the dates, the team-member
        // filter and the completed switch of the view left, yet it must not present that narrowing
        // as active filters or open the filter area.
        if (step.mode != 3) {
            EXPECT_EQ(when(view().LowDate) + " " + when(view().HighDate), clientsDates)
                << "the back view keeps the dates of the view left: " << step.name;
            EXPECT_FALSE(view().ShowAllEmployees()) << step.name;
            EXPECT_FALSE(view().ShowComplete()) << step.name;
            EXPECT_FALSE(view().ShowFilters) << step.name;
            EXPECT_FALSE(view().FiltersAreActive()) << step.name;
        }
    }
    // Asked once after the chain, as the flag remembers a frozen post from any step.
    EXPECT_FALSE(frozenDuringPost) << "every post sees the finished view, never a frozen state";
    // Same address: BACK leads to the view that was left, not to a copy that happens to hold equal
    // values.
    EXPECT_EQ(&view(), &clients);
    EXPECT_EQ(clients.ListBoxScrollPosition, 17) << "the view left was not written";
    EXPECT_TRUE(clients.ShowAllProjects());
    EXPECT_TRUE(clients.ShowAllClients());
    // The drilled row is kept with the back view's state, so the state of mode 3 has none after
    // the return.
    EXPECT_EQ(state->GetCurrentState()->BackModeSubtotal.lock(), nullptr);
}

// Entered from segment 3 of mode 3, the back view has mode 3 + 3 + 7 = 13. Two different rows lead
// to that same mode, so whatever the first entry left in the view must be replaced by the second.
TEST_F(BackViewsTest, BackView13IsReusedAndNarrowedAnewForEachRow) {
    build({2, 1});
    enterProjects(3);
    state->SetBackMode(rowOf(sessions[0], 1));
    ModeState* back = state->GetCurrentState();
    EXPECT_EQ(state->Mode(), 13);
    EXPECT_EQ(back->SegmentedLabelState(), 7);
    EXPECT_EQ(names(view().Projects()), QStringLiteral("Alpha"));
    EXPECT_EQ(view().SubtotalKind(), 1);
    // The tree has not been rebuilt in between, so looking the row up again gives the same object.
    EXPECT_EQ(back->BackModeSubtotal.lock(), rowOf(sessions[0], 1));
    view().SetSubtotalKind(3);  // the user changed the back view's subtotals
    state->LeaveBackMode(true);
    EXPECT_EQ(state->Mode(), 3);

    // Counted from after BACK, so that the post of leaving is not taken for one of entering.
    const int before = delivered;
    state->SetBackMode(rowOf(sessions[1], 1));
    EXPECT_EQ(delivered - before, 1) << "one post per entry";
    // Because the state object is reused, the project list below would read "Alpha,Beta" or still
    // "Alpha" if the entry did not lay the narrowing afresh.
    EXPECT_EQ(state->GetCurrentState(), back) << "the same back view state";
    EXPECT_EQ(names(view().Projects()), QStringLiteral("Beta"));
    EXPECT_EQ(view().SubtotalKind(), 1) << "the row's subtotal kind is laid again";

    // The drilled row is held weakly: a killed tree is gone once the list lets go.
    std::weak_ptr<RowSubtotal> held = back->BackModeSubtotal;
    // Both steps come before the check because the list's master pointer owns the tree. The test
    // holds the row through a weak pointer only; a shared one kept in a local would keep it alive
    // and the check would fail.
    list->DeleteAllRowsSafely();
    list->MasterSubTotal.reset();
    EXPECT_TRUE(held.expired());
}

// A successful entry and return come first, so the failing one meets a back view state that
// already exists and an empty stack.
TEST_F(BackViewsTest, AFailingEntryLeavesTheWindowUnfrozenWhereItWas) {
    build({2, 1});
    ViewData& w = enterProjects(3);
    state->SetBackMode(rowOf(sessions[0], 1));
    ASSERT_EQ(stack(*state), QStringLiteral("[3]"));
    state->LeaveBackMode(false);

    // The history is cut at its present length below, so only text added by the call under test is
    // searched. The post count is likewise taken after LeaveBackMode, whatever that call delivers.
    const QString warnings = Debug::WarningHistory();
    const int before = delivered;
    // The row throws in the middle of the entry. The exception must not come out of SetBackMode:
    // it ends as a logged warning, and the checks below see that the stack, mode and freeze are as
    // before.
    state->SetBackMode(std::make_shared<FailingRow>());
    EXPECT_TRUE(Debug::WarningHistory().mid(warnings.size()).contains(QStringLiteral("UIState.SetBackMode")));
    EXPECT_FALSE(state->Freeze);
    EXPECT_EQ(stack(*state), QStringLiteral("[]")) << "the pushed back mode is popped again";
    EXPECT_EQ(state->Mode(), 3);
    EXPECT_EQ(&view(), &w) << "BACK has nothing to return to: the window stays on the view it showed";
    EXPECT_EQ(delivered, before);

    // The flag being false does not yet show that posts get through; one real update does.
    state->Update(true);
    EXPECT_EQ(delivered, before + 1) << "the next update is delivered";
}

// No tree is built because no row is needed. The mode, the freeze and the stack are checked to be
// as enterProjects left them.
TEST_F(BackViewsTest, ANullRowIsLoggedAndChangesNothing) {
    enterProjects(3);
    const QString warnings = Debug::WarningHistory();
    state->SetBackMode(nullptr);
    EXPECT_TRUE(Debug::WarningHistory().mid(warnings.size()).contains(QStringLiteral("UIState.SetBackMode")));
    EXPECT_FALSE(state->Freeze);
    EXPECT_FALSE(state->IsShowingBackMode());
    EXPECT_EQ(state->Mode(), 3);
}

// ---- drill-down narrowing ----

class DrillDownTest : public BackViewsTest {
public:
    // The narrowing of a fresh back view (all filters open, the given
    // dates) by the row, as one line of text.
    QString narrow(const std::shared_ptr<RowSubtotal>& row, const std::optional<Date>& low = std::nullopt,
                   const std::optional<Date>& high = std::nullopt, bool archived = false) {
        // Mode 99 serves as a scratch view shared by all calls, so it is opened up each time.
        // ShowAll comes before the dates and the archived switch, so it cannot undo what the
        // caller asked for.
        state->SetMode(99, false);
        ViewData& v = view();
        v.ShowAll();
        v.SetLowDate(low);
        v.SetHighDate(high);
        v.SetShowArchived(archived);
        // A row that was not found is reported here, and the empty text returned then fails the
        // caller's comparison too, without a null row being used.
        EXPECT_TRUE(row);
        if (!row)
            return {};
        // Calls the row directly, not through SetBackMode, so neither the back stack nor the
        // copying of the view left plays a part in the result.
        row->SetUIStateToShowOnlyThisRow(state.get());
        // Clients and categories stay in the view's own order, unlike projects, which names()
        // sorts. An expected "Design,Support" therefore fixes the order as well.
        QStringList clients, cats;
        for (const auto& c : v.Clients())
            clients << (c ? c->Name() : QStringLiteral("?"));
        for (const auto& c : v.Categories())
            cats << (c ? c->Name() : QStringLiteral("?"));
        // One arg() call with all five texts replaces the markers in a single pass, so a name
        // containing a percent sign and a digit would not be filled in again. "all" is printed
        // whenever the show-all switch is on, whatever the list holds.
        return QStringLiteral("clients=%1 projects=%2 cats=%3 %4 to %5")
            .arg(v.ShowAllClients() ? QStringLiteral("all") : clients.join(QLatin1Char(',')),
                 v.ShowAllProjects() ? QStringLiteral("all") : names(v.Projects()),
                 v.ShowAllCategories() ? QStringLiteral("all") : cats.join(QLatin1Char(',')), when(v.LowDate),
                 when(v.HighDate));
    }
    // With end set, the last second of the day, for use as an inclusive high bound.
    static Date day(int y, int m, int d, bool end = false) {
        return end ? Date::fromLocalFields(y, m, d, 23, 59, 59) : Date::fromLocalFields(y, m, d);
    }
};

// The rows above the drilled one narrow first, then the row itself. 1 April 2026 lies in the week
// of 29 March to 4 April: its month sets 1 to 30 April, and the week then only cuts the end,
// leaving 1 to 4 April. Under March the same week keeps its start and is cut at the 31st.
TEST_F(DrillDownTest, EachLevelNarrowsTheViewFromTheTopDown) {
    app->Prefs->WeekStartDay = 1;  // weeks from Sunday
    // Late March and early April fall in one week but in two months, which gives the week rows on
    // both sides of the month's end.
    auto lateMarch = sessionAt(beta, 2026, 3, 30, 9, 600, QStringLiteral("late March"));
    auto earlyApril = sessionAt(beta, 2026, 4, 1, 9, 600, QStringLiteral("early April"));
    auto leapFeb = sessionAt(beta, 2024, 2, 10, 9, 600, QStringLiteral("leap February"));
    sessions.push_back(lateMarch);
    sessions.push_back(earlyApril);
    sessions.push_back(leapFeb);
    // A copy made before any narrowing. Day bounds are derived from session dates, so a change
    // made in place would show against it.
    const Date kickoff = sessions[0]->TheDate();

    struct Row {
        const char* name;
        std::vector<int> kinds;
        std::function<QString()> run;
        const char* expected;
    };
    // A day replaces the given bounds, while a year, month or week only tightens them: a view of
    // March stays March under the year 2026. The row of projects without a client leaves the
    // client filter at all and narrows through its sessions' projects, here Beta.
    const Row rows[] = {
        {"client, then project, then day", {2, 12, 1, 4}, [&] { return narrow(rowOf(sessions[0], 3)); },
         "clients=Acme projects=Alpha cats=all 2026-03-10 00:00:00 to 2026-03-10 23:59:59"},
        {"a day sets both bounds outright", {2, 4},
         [&] { return narrow(rowOf(sessions[0], 1), day(2026, 1, 1), day(2026, 12, 31, true)); },
         "clients=all projects=all cats=all 2026-03-10 00:00:00 to 2026-03-10 23:59:59"},
        {"week begun in the month before, under its month", {2, 6, 5},
         [&] { return narrow(rowOf(earlyApril, 2)); },
         "clients=all projects=all cats=all 2026-04-01 00:00:00 to 2026-04-04 23:59:59"},
        {"week running past its month's end, under its month", {2, 6, 5},
         [&] { return narrow(rowOf(lateMarch, 2)); },
         "clients=all projects=all cats=all 2026-03-29 00:00:00 to 2026-03-31 23:59:59"},
        {"week under a project in a one-month view: only narrowed", {2, 1, 5},
         [&] { return narrow(rowOf(lateMarch, 2), day(2026, 3, 1), day(2026, 3, 31, true)); },
         "clients=all projects=Beta cats=all 2026-03-29 00:00:00 to 2026-03-31 23:59:59"},
        {"month of 31 days in a view without dates", {2, 6}, [&] { return narrow(rowOf(sessions[0], 1)); },
         "clients=all projects=all cats=all 2026-03-01 00:00:00 to 2026-03-31 23:59:59"},
        {"month of 28 days", {2, 6}, [&] { return narrow(rowOf(sessions[4], 1)); },
         "clients=all projects=all cats=all 2026-02-01 00:00:00 to 2026-02-28 23:59:59"},
        {"month of 29 days", {2, 6}, [&] { return narrow(rowOf(leapFeb, 1)); },
         "clients=all projects=all cats=all 2024-02-01 00:00:00 to 2024-02-29 23:59:59"},
        {"month of 30 days", {2, 6}, [&] { return narrow(rowOf(earlyApril, 1)); },
         "clients=all projects=all cats=all 2026-04-01 00:00:00 to 2026-04-30 23:59:59"},
        {"a year keeps a range inside it", {2, 8},
         [&] { return narrow(rowOf(sessions[0], 1), day(2026, 3, 1), day(2026, 3, 31, true)); },
         "clients=all projects=all cats=all 2026-03-01 00:00:00 to 2026-03-31 23:59:59"},
        {"the row of projects without a client", {2, 12}, [&] { return narrow(rowOf(sessions[1], 1)); },
         "clients=all projects=Beta cats=all none to none"},
        {"project, then client: the project above alone", {2, 1, 12},
         [&] { return narrow(rowOf(sessions[0], 2)); }, "clients=Acme projects=Alpha cats=all none to none"},
        {"category", {2, 3}, [&] { return narrow(rowOf(sessions[0], 1)); },
         "clients=all projects=all cats=Design none to none"},
    };
    // The lambdas look their rows up when run, so each works on the tree just built for its kinds.
    for (const Row& row : rows) {
        build(row.kinds);
        // Taken after build(), so a warning from making the tree is not charged to the narrowing.
        const QString warnings = Debug::WarningHistory();
        EXPECT_EQ(row.run(), QLatin1String(row.expected)) << row.name;
        EXPECT_FALSE(Debug::WarningHistory().mid(warnings.size()).contains(QStringLiteral("WARNING")))
            << row.name;
    }
    EXPECT_EQ(sessions[0]->TheDate(), kickoff) << "no session's own date was changed";
}

TEST_F(DrillDownTest, RenamedRecordsLetterCaseArchivedTimersAndKilledRows) {
    // An archived project without sessions. It must not turn up in any result, even where archived
    // projects are shown.
    auto old = newProject(QStringLiteral("Old"));
    old->SetArchived(true);
    struct Row {
        const char* name;
        std::vector<int> kinds;
        std::function<QString()> run;
        const char* expected;
        const char* warning;  // "" for none
    };
    const Row rows[] = {
        // A row stands for its sessions' records: renamed since the row was
        // made, they are still the ones it narrows to.
        {"a renamed client: the row's own client", {2, 12},
         [&] {
             // The row is fetched before the client is renamed, so the row was made under "Acme"
             // while the record now reads "Acme Ltd". The name is put back because the cases that
             // follow share the record.
             auto r = rowOf(sessions[0], 1);
             acme->SetName(QStringLiteral("Acme Ltd"));
             const QString out = narrow(r);
             acme->SetName(QStringLiteral("Acme"));
             return out;
         },
         "clients=Acme Ltd projects=Alpha,Gamma cats=all none to none", ""},
        {"a renamed project: the row's own project", {2, 1},
         [&] {
             auto r = rowOf(sessions[0], 1);
             alpha->SetName(QStringLiteral("Alpha Two"));
             const QString out = narrow(r);
             alpha->SetName(QStringLiteral("Alpha"));
             return out;
         },
         "clients=all projects=Alpha Two cats=all none to none", ""},
        {"letter case and blanks in names still find the records", {2, 12, 1, 3},
         [&] {
             // Only the names on the rows change, at levels 3, 2 and 1; the records keep theirs.
             // Nothing needs restoring, as the next case builds a new tree.
             auto r = rowOf(sessions[0], 3);
             r->Name = QStringLiteral("DESIGN");
             r->ParentRow.lock()->Name = QStringLiteral("  alpha ");
             r->ParentRow.lock()->ParentRow.lock()->Name = QStringLiteral("ACME");
             return narrow(r);
         },
         "clients=Acme projects=Alpha cats=Design none to none", ""},
        // Alpha's timer row holds a Design and a Support session.
        {"a timer row without archived projects", {2, 10}, [&] { return narrow(rowOf(sessions[0], 1)); },
         "clients=all projects=Alpha cats=Design,Support none to none", ""},
        // Showing archived projects lets an archived row project through;
        // it adds no other project to the row's own.
        {"a timer row with archived projects shown", {2, 10},
         [&] { return narrow(rowOf(sessions[0], 1), std::nullopt, std::nullopt, true); },
         "clients=all projects=Alpha cats=Design,Support none to none", ""},
        {"a project row keeps its one project whatever the archived switch", {2, 1},
         [&] { return narrow(rowOf(sessions[0], 1), std::nullopt, std::nullopt, true); },
         "clients=all projects=Alpha cats=all none to none", ""},
        {"a killed parent: the row's own level still narrows", {2, 12, 1},
         [&] {
             auto r = rowOf(sessions[0], 2);
             // Sets the flag alone instead of calling Kill(), so the rows below the parent stay as
             // they are. With a living parent the result would read clients=Acme; here the client
             // level drops out and the project remains.
             r->ParentRow.lock()->mKilled = true;
             const QString out = narrow(r);
             r->ParentRow.lock()->mKilled = false;
             return out;
         },
         "clients=all projects=Alpha cats=all none to none", ""},
    };
    for (const Row& row : rows) {
        build(row.kinds);
        const QString warnings = Debug::WarningHistory();
        EXPECT_EQ(row.run(), QLatin1String(row.expected)) << row.name;
        const QString logged = Debug::WarningHistory().mid(warnings.size());
        if (*row.warning)
            EXPECT_TRUE(logged.contains(QLatin1String(row.warning))) << row.name << "\n" << logged.toStdString();
        else
            EXPECT_FALSE(logged.contains(QStringLiteral("WARNING"))) << row.name << "\n" << logged.toStdString();
    }

    // A killed row narrows nothing, with an information line only.
    build({2, 1});
    // Held by a shared pointer, so the row can still be called after it is killed.
    auto row = rowOf(sessions[0], 1);
    row->Kill();
    // Starts after Kill(), so it catches only what the narrowing itself logs. The low date in the
    // result is the one narrow() set; the row added nothing.
    LogCapture log;
    EXPECT_EQ(narrow(row, day(2026, 3, 1)), QStringLiteral("clients=all projects=all cats=all 2026-03-01 00:00:00 to none"));
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("RowSubtotal.SetUIStateToShowOnlyThisRow but already dead.")));
}

namespace {

// Two records of one name, in any letter case, keep a row each, and each
// row narrows to its own record, never to the other or to the first of
// that name.
TEST_F(DrillDownTest, EachOfTwoRecordsOfOneNameNarrowsToItself) {
    // The text from narrow() reads "Beta" for either project, so each text check is followed by
    // one that compares the pointers, which tells the twins apart.
    auto betaTwin = newProject(QStringLiteral("Beta"));
    auto designTwin = newCategory(QStringLiteral("Design"), Currency::fromUnits(90));
    sessions.push_back(sessionAt(betaTwin, 2026, 3, 10, 11, 600, QStringLiteral("twin"), designTwin));
    build({2, 1});
    EXPECT_EQ(narrow(rowOf(sessions.back(), 1)), "clients=all projects=Beta cats=all none to none");
    EXPECT_EQ(view().Projects(), std::vector<std::shared_ptr<Project>>{betaTwin});
    EXPECT_NE(rowOf(sessions.back(), 1), rowOf(sessions[1], 1)) << "the twins share no row";
    build({2, 3});
    EXPECT_EQ(narrow(rowOf(sessions.back(), 1)), "clients=all projects=all cats=Design none to none");
    EXPECT_EQ(view().Categories(), std::vector<std::shared_ptr<Category>>{designTwin});
    // A timer row of project and category: the session of the other "Beta"
    // and "Design" has a row of its own, which narrows to those.
    sessions.push_back(sessionAt(beta, 2026, 3, 10, 12, 600, QStringLiteral("twin of twin"), design));
    // Kind 11 keeps a row for each pair of project and category. The last session is now one of
    // the first Beta and the first Design, the pair that sessions[4] has too.
    build({2, 11});
    EXPECT_EQ(narrow(rowOf(sessions.back(), 1)), "clients=all projects=Beta cats=Design none to none");
    EXPECT_EQ(view().Projects(), std::vector<std::shared_ptr<Project>>{beta});
    EXPECT_EQ(view().Categories(), std::vector<std::shared_ptr<Category>>{design});
    // Removed again, so the sessions for the team members' part are the fixture's five and the one
    // of the twins.
    sessions.pop_back();

    // Two team members of one name: each member's row narrows to that
    // member.
    QStringList uids;
    // The list copies the shared pointers, not the sessions, so SetEmployee below changes the
    // fixture's own sessions.
    for (const auto& at : {sessions[0], sessions[1]}) {
        auto dana = std::make_shared<cEmployee>();
        dana->FullName = QStringLiteral("Dana Lee");
        // The members share their name and differ in the UID, "E-DANA-1" and "E-DANA-2", which is
        // what the check below compares.
        dana->UID = QStringLiteral("E-DANA-%1").arg(uids.size() + 1);
        app->EmployeeKeeper->AddEmployee(dana);
        at->SetEmployee(dana);
        uids << dana->UID;
    }
    // Built after the members are assigned, since the rows are made from the sessions as they are
    // now.
    build({2, 7});
    for (int i = 0; i < 2; ++i) {
        // The returned text is not used because it says nothing about team members; those are read
        // from the view. Each call opens the view first, so the second pass does not inherit the
        // first member.
        narrow(rowOf(sessions[size_t(i)], 1));
        QStringList narrowed;
        for (const auto& m : view().Employees())
            narrowed << (m ? m->UID : QStringLiteral("?"));
        EXPECT_FALSE(view().ShowAllEmployees());
        EXPECT_EQ(narrowed, QStringList{uids[i]});
    }
}

}  // namespace
