// The view record: defaults by segment, the show flags' effects, the
// filters-active rule and the resets, subtotal keys and kinds, the column
// click, the record filters and the date range.
#include "tests/ui/controls/ViewDataFixture.h"

#include "tests/support/LogCapture.h"

#include <functional>

namespace {

// Renders a list of codes as text, {4, 1} as "[4, 1]" and an empty list as "[]", so that the
// tables can hold expected lists as string literals and a mismatch prints both sides readably.
QString codes(const std::vector<int64_t>& list) {
    QStringList out;
    for (int64_t c : list)
        out << QString::number(c);
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

// Each segment is selected on a fresh mode state, once per preference state, and the new view is
// compared with its row. The two preferences change the members and done-session flags and nothing
// else in the row, so one table serves both passes.
TEST_F(ViewDataFixture, EachSegmentStartsWithItsDefaultsUnderEitherPreference) {
    struct Row {
        int64_t segment;
        const char* name;
        bool subtotals, details, filters;
        // In the form codes() gives; the two dates below are in the form show() gives, "nil" for
        // an open end.
        const char* kinds;
        const char* low;
        const char* high;
    };
    // The timesheet's dates hang on the fixture's clock: with today at 16 December 2026 its range
    // runs from 1 September to the last second of December. Moving the clock in SetUp to another
    // month means working these two strings out again. The other segments start with both ends
    // open.
    const Row rows[] = {
        {1, "TIMESHEET", true, true, false, "[4]", "2026-09-01 00:00:00", "2026-12-31 23:59:59"},
        {2, "CLIENTS", true, false, false, "[12]", "nil", "nil"},
        {3, "PROJECTS", true, false, false, "[1]", "nil", "nil"},
        {4, "CATEGORIES", true, false, false, "[3]", "nil", "nil"},
        {5, "REPORTS", true, false, true, "[6, 1]", "nil", "nil"},
        {7, "Back", false, false, false, "[]", "nil", "nil"},
        {8, "Back", false, true, false, "[]", "nil", "nil"},
        {22, "Back", true, false, false, "[]", "nil", "nil"},
        {6, "", false, true, false, "[]", "nil", "nil"},
    };
    // Both preferences move together: the first pass shows every member and done session, the
    // second the current member alone with invoiced sessions hidden.
    for (const bool oneMember : {false, true}) {
        app->Prefs->ShowAllEmployeesInProjectWindow = !oneMember;
        app->Prefs->ProjectWinHideInvoicedSessions = oneMember;
        for (const Row& r : rows) {
            SCOPED_TRACE(QStringLiteral("segment %1, one member %2").arg(r.segment).arg(oneMember).toStdString());
            // Capturing has to begin before owner() runs, because the message looked for below is
            // logged while the segment is being selected.
            LogCapture log;
            auto state = owner(r.segment);
            ViewData& v = *state->ViewData();
            EXPECT_EQ(v.DisplayName, QString::fromLatin1(r.name));
            EXPECT_EQ(v.SegmentNumber, r.segment);
            // The view points back to the mode state that made it, so state stays in a local for
            // as long as v is used.
            EXPECT_EQ(v.MyModeState, state.get());
            EXPECT_EQ(v.ShowSubtotals, r.subtotals);
            EXPECT_EQ(v.ShowDetails(), r.details);
            EXPECT_EQ(v.ShowFilters, r.filters);
            EXPECT_EQ(codes(v.ReportSubtotals), QString::fromLatin1(r.kinds));
            EXPECT_EQ(show(v.LowDate), QString::fromLatin1(r.low));
            EXPECT_EQ(show(v.HighDate), QString::fromLatin1(r.high));
            // The timesheet alone starts with a named range. For the others the name is empty, not
            // "All Dates", which is what a reset puts there in the categories segment.
            EXPECT_EQ(v.DateRangeString(), r.segment == 1 ? QStringLiteral("Recent") : QString());
            // Holds in the one-member pass too: a view that shows one member because the
            // preference asks for it counts as unfiltered.
            EXPECT_FALSE(v.FiltersAreActive());
            EXPECT_EQ(v.SortColumnDetails, -1);
            EXPECT_TRUE(v.ShowZeroDurationSubtotals && v.ShowSessions() && v.ShowExpenses() && !v.ShowArchived());
            // Compares two booleans, so it checks both directions: segment 6 must log the message
            // and every other row must not.
            EXPECT_EQ(log.msgs().contains(QStringLiteral("no SegmentedLabelState + 6")), r.segment == 6);
            // The reports segment shows every member and done session
            // whatever the preferences say.
            const bool oneHere = oneMember && r.segment != 5;
            // In the second pass segment 3 gives true and segment 5 false, so the reports view is
            // expected to show everyone in both passes.
            EXPECT_EQ(v.ShowAllEmployees(), !oneHere);
            EXPECT_EQ(v.ShowComplete(), !oneHere);
            // With everyone shown the member list is empty rather than full: the flag carries the
            // meaning, and the list holds names when the flag is off.
            if (oneHere)
                EXPECT_EQ(v.Employees(), ViewData::EmployeeList{me()});
            else
                EXPECT_TRUE(v.Employees().empty());
        }
    }
}

// The setters differ in what they do when the value stays the same. Those for categories,
// complete, expenses and sessions ask for a reload even then; those for clients, members, projects
// and archived do so on a real change. The no-client and details flags ask for none in these rows,
// though no-client does once a client filter is set, as the record filter test shows.
TEST_F(ViewDataFixture, ShowFlagSettersHaveTheirOwnEffectsOnAChangeOrEvenWithout) {
    struct Row {
        const char* name;
        int64_t segment;
        // Setter and getter are held as functions so that one loop can drive every flag.
        std::function<void(ViewData&, bool)> set;
        std::function<bool(const ViewData&)> get;
        bool value;           // set to this; the first rows keep the value the view has
        bool reload;          // SessionReloadNeeded and SessionBoxReloadNeeded
        bool filtersActive;
        const char* kinds;    // ReportSubtotals afterwards
    };
    // The pairs below wrap a setter and its getter, the setter's name starting with s and the
    // getter's with g; a row picks its flag by naming one pair.
    auto sac = [](ViewData& v, bool b) { v.SetShowAllCategories(b); };
    auto gac = [](const ViewData& v) { return v.ShowAllCategories(); };
    auto scl = [](ViewData& v, bool b) { v.SetShowAllClients(b); };
    auto gcl = [](const ViewData& v) { return v.ShowAllClients(); };
    auto sem = [](ViewData& v, bool b) { v.SetShowAllEmployees(b); };
    auto gem = [](const ViewData& v) { return v.ShowAllEmployees(); };
    auto spr = [](ViewData& v, bool b) { v.SetShowAllProjects(b); };
    auto gpr = [](const ViewData& v) { return v.ShowAllProjects(); };
    auto sar = [](ViewData& v, bool b) { v.SetShowArchived(b); };
    auto gar = [](const ViewData& v) { return v.ShowArchived(); };
    auto sco = [](ViewData& v, bool b) { v.SetShowComplete(b); };
    auto gco = [](const ViewData& v) { return v.ShowComplete(); };
    auto sex = [](ViewData& v, bool b) { v.SetShowExpenses(b); };
    auto gex = [](const ViewData& v) { return v.ShowExpenses(); };
    auto sse = [](ViewData& v, bool b) { v.SetShowSessions(b); };
    auto gse = [](const ViewData& v) { return v.ShowSessions(); };
    auto snc = [](ViewData& v, bool b) { v.SetShowNoClient(b); };
    auto gnc = [](const ViewData& v) { return v.ShowNoClient(); };
    auto sde = [](ViewData& v, bool b) { v.SetShowDetails(b); };
    auto gde = [](const ViewData& v) { return v.ShowDetails(); };
    // The rows go in pairs, first the value a new view has, then the opposite. With the fixture's
    // preferences a clients view starts with everything on except archived, no-client and details,
    // which is why those three have false as their "same" value. The timesheet starts with details
    // on, so its pair is the other way round.
    const Row rows[] = {
        {"all categories, same", 2, sac, gac, true, true, false, "[12]"},
        {"all categories, other", 2, sac, gac, false, true, true, "[12]"},
        {"all clients, same", 2, scl, gcl, true, false, false, "[12]"},
        {"all clients, other", 2, scl, gcl, false, true, true, "[12]"},
        {"all members, same", 2, sem, gem, true, false, false, "[12]"},
        {"all members, other", 2, sem, gem, false, true, true, "[12]"},
        {"all projects, same", 2, spr, gpr, true, false, false, "[12]"},
        {"all projects, other", 2, spr, gpr, false, true, true, "[12]"},
        {"archived, same", 2, sar, gar, false, false, false, "[12]"},
        {"archived, other", 2, sar, gar, true, true, true, "[12]"},
        {"complete, same", 2, sco, gco, true, true, false, "[12]"},
        {"complete, other", 2, sco, gco, false, true, true, "[12]"},
        {"expenses, same", 2, sex, gex, true, true, false, "[12]"},
        {"expenses, other", 2, sex, gex, false, true, true, "[12]"},
        {"sessions, same", 2, sse, gse, true, true, false, "[12]"},
        {"sessions, other", 2, sse, gse, false, true, true, "[12]"},
        {"no client, same", 2, snc, gnc, false, false, false, "[12]"},
        {"no client, other", 2, snc, gnc, true, false, false, "[12]"},
        {"details, same, clients", 2, sde, gde, false, false, false, "[12]"},
        {"details, other, clients", 2, sde, gde, true, false, false, "[12]"},
        {"details, same, timesheet", 1, sde, gde, true, false, false, "[4]"},
        {"details, other, timesheet", 1, sde, gde, false, false, false, "[4, 1]"},
    };
    // Each row gets its own view, so no setter's effect carries over into the next row.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto state = owner(r.segment);
        ViewData& v = *state->ViewData();
        // Both reload marks are lowered after the segment is selected, so that a raised one below
        // can come from the tested setter alone.
        v.SetSessionReloadNeeded(false);
        v.SessionBoxReloadNeeded = false;
        r.set(v, r.value);
        EXPECT_EQ(r.get(v), r.value);
        EXPECT_EQ(v.SessionReloadNeeded(), r.reload);
        EXPECT_EQ(v.SessionBoxReloadNeeded, r.reload);
        EXPECT_EQ(v.FiltersAreActive(), r.filtersActive);
        // Hiding details in the timesheet appends kind 1 under the days, [4] becoming [4, 1]; in
        // the clients view the list stays [12] whichever way the flag goes.
        EXPECT_EQ(codes(v.ReportSubtotals), QString::fromLatin1(r.kinds));
    }

    // Details back on in the timesheet: days alone again.
    auto timesheet = owner(1);
    timesheet->ViewData()->SetShowDetails(false);
    timesheet->ViewData()->SetShowDetails(true);
    EXPECT_EQ(codes(timesheet->ViewData()->ReportSubtotals), QStringLiteral("[4]"));

    // The client flag carries its value to the project flag; on, it drops
    // the chosen clients.
    makeRecords();
    auto clients = owner(2);
    ViewData& v = *clients->ViewData();
    // Choosing clients narrows the projects as well, so the project flag goes off without being
    // set directly. That gives the next call something to turn back on.
    v.SetClients({clientA});
    EXPECT_FALSE(v.ShowAllProjects());
    v.SetShowAllClients(true);
    EXPECT_TRUE(v.ShowAllProjects());
    EXPECT_TRUE(v.Clients().empty());
}

// The flag means "differs from this segment's own unfiltered state", so the same change can count
// in one segment and not in another. Each row makes one kind of change and states whether it
// counts.
TEST_F(ViewDataFixture, FiltersAreActiveFollowsTheSegmentsUnfilteredState) {
    struct Row {
        const char* name;
        int64_t segment;
        std::function<void(ViewData&)> change;
        bool active;
    };
    // The members row counts because the fixture's preference is to show all members. For projects
    // one open-ended date is enough to count. Segments 7, 8 and 22 ignore dates, yet segment 7
    // still counts shown archived projects, so it does not ignore filters altogether.
    const Row rows[] = {
        {"timesheet as new", 1, [](ViewData&) {}, false},
        {"timesheet, members differ from the preference", 1, [](ViewData& v) { v.SetShowAllEmployees(false); }, true},
        {"timesheet, search text and no-client only", 1,
         [](ViewData& v) {
             // Neither search text nor the no-client flag counts by itself, so the two are set
             // together and the view must still read as unfiltered.
             v.SetSearchText(QStringLiteral("x"));
             v.SetShowNoClient(true);
         },
         false},
        {"timesheet, another named range", 1, [](ViewData& v) { v.SetDateByString(QStringLiteral("This Month")); }, true},
        {"timesheet, empty subtotals hidden", 1, [](ViewData& v) { v.ShowZeroDurationSubtotals = false; }, true},
        {"projects, low date only", 3, [](ViewData& v) { v.SetLowDate(at(2026, 1, 1)); }, true},
        {"projects, both dates open", 3, [](ViewData&) {}, false},
        {"reports, members filtered", 5, [](ViewData& v) { v.SetShowAllEmployees(false); }, true},
        {"reports, done sessions hidden", 5, [](ViewData& v) { v.SetShowComplete(false); }, true},
        {"back 7 with dates", 7, [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); }, false},
        {"back 8 with dates", 8, [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); }, false},
        {"back 22 with dates", 22, [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); }, false},
        {"back 7 archived shown", 7, [](ViewData& v) { v.SetShowArchived(true); }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto state = owner(r.segment);
        ViewData& v = *state->ViewData();
        r.change(v);
        // The flag is first forced to the wrong value. The setters in change() may already have
        // left the right one, and then a recalculation that did nothing would pass unnoticed.
        v.SetFiltersAreActive(!r.active);
        v.SetFiltersAreActiveAsNeeded();
        EXPECT_EQ(v.FiltersAreActive(), r.active);
    }
    // In the reports segment the preferences are not consulted.
    app->Prefs->ProjectWinHideInvoicedSessions = true;
    // This view shows done sessions while the preference now hides them. Measured against the
    // preference that would be a difference; for reports it must not make the filters active.
    auto reports = owner(5);
    reports->ViewData()->SetFiltersAreActiveAsNeeded();
    EXPECT_FALSE(reports->ViewData()->FiltersAreActive());
}

// Every kind of setting is moved away from its start, filters and non-filters alike, and a single
// reset must then undo the first group and leave the second alone.
TEST_F(ViewDataFixture, ResetFiltersReturnsToTheSegmentsStateAndKeepsWhatIsNotAFilter) {
    makeRecords();
    // With the preference off, going back to the segment's state means the current member alone
    // and not everyone, so a reset that simply showed all members would fail in the segments other
    // than reports.
    app->Prefs->ShowAllEmployeesInProjectWindow = false;
    struct Row {
        int64_t segment;
        const char* low;
        const char* high;
        const char* range;
    };
    // All four rows set the dates to "Today" before the reset, and the table tells what becomes of
    // that. The timesheet goes back to "Recent" and categories to open dates named "All Dates",
    // while segments 5 and 7 keep today's range.
    const Row rows[] = {
        {1, "2026-09-01 00:00:00", "2026-12-31 23:59:59", "Recent"},
        {4, "nil", "nil", "All Dates"},
        {5, "2026-12-16 00:00:00", "2026-12-16 23:59:59", "Today"},
        {7, "2026-12-16 00:00:00", "2026-12-16 23:59:59", "Today"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.segment);
        auto state = owner(r.segment);
        ViewData& v = *state->ViewData();
        v.SetDateByString(QStringLiteral("Today"));
        v.SetClients({clientA});
        v.SetCategories({catX});
        v.SetShowExpenses(false);
        v.SetShowArchived(true);
        v.ShowZeroDurationSubtotals = false;
        v.SetShowNoClient(true);
        v.SetSearchText(QStringLiteral("notes"));
        // From here on come settings that are not filters: the open filter panel, the added
        // subtotal level and the clicked sort column must all outlive the reset.
        v.ShowFilters = true;
        v.SetSubtotal(true, QStringLiteral("year"));
        // Column 7 sorts subtotals and details alike, so it moves the detail column off its
        // starting -1 and gives the last check a value to find.
        v.ClickColumn(7);
        // A copy, taken after the level was added and before the reset, so that the comparison
        // below is not the list against itself.
        const auto kinds = v.ReportSubtotals;

        v.ResetFilters();
        EXPECT_FALSE(v.FiltersAreActive());
        EXPECT_TRUE(v.ShowAllClients() && v.ShowAllProjects() && v.ShowAllCategories());
        EXPECT_TRUE(v.ShowExpenses() && v.ShowSessions() && !v.ShowArchived() && v.ShowZeroDurationSubtotals);
        EXPECT_TRUE(v.Clients().empty() && v.Projects().empty() && v.Categories().empty());
        // The members follow the preference again: the current one alone.
        EXPECT_EQ(v.ShowAllEmployees(), r.segment == 5);
        // No entries where everyone is shown, one where the preference restricts the view.
        EXPECT_EQ(v.Employees().size(), r.segment == 5 ? 0u : 1u);
        EXPECT_EQ(show(v.LowDate), QString::fromLatin1(r.low));
        EXPECT_EQ(show(v.HighDate), QString::fromLatin1(r.high));
        EXPECT_EQ(v.DateRangeString(), QString::fromLatin1(r.range));
        // "No Client" is a client filter: kept, the client popup would tick
        // it beside every client shown and its next closing would narrow the
        // list to the projects without a client.
        EXPECT_FALSE(v.ShowNoClient());
        EXPECT_TRUE(v.ShowFilters);
        EXPECT_EQ(v.SearchText, QStringLiteral("notes"));
        EXPECT_EQ(v.ReportSubtotals, kinds);
        EXPECT_EQ(v.SortColumnDetails, 7);
    }
}

// Two ways of laying out levels: SetSubtotal switches one level by its key and edits the list in
// place, while SetSubtotalKind takes a code and replaces the whole list along with the details and
// subtotals flags.
TEST_F(ViewDataFixture, SubtotalKeysAndKindsLayTheLevels) {
    auto state = owner(2);
    ViewData& v = *state->ViewData();
    struct Key {
        std::vector<int64_t> before;
        bool on;
        const char* key;
        const char* after;
        bool warns;
    };
    // Keys match in any letter case. Switching on appends without looking for a duplicate, so
    // "week" on [5] gives [5, 5]. Switching off removes the first match alone, so [5, 1, 5]
    // becomes [1, 5], and a key that is not in the list changes nothing. An unknown key leaves the
    // list as it was and is logged.
    const Key keys[] = {
        {{}, true, "Month", "[6]", false},
        {{}, true, "month", "[6]", false},
        {{5}, true, "week", "[5, 5]", false},
        {{5, 1, 5}, false, "WEEK", "[1, 5]", false},
        {{1}, false, "year", "[1]", false},
        {{}, true, "day", "[4]", false},
        {{}, true, "project", "[1]", false},
        {{}, true, "Client", "[12]", false},
        {{}, true, "category", "[3]", false},
        {{}, true, "employee", "[7]", false},
        {{4}, true, "hour", "[4]", true},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        // One view serves all the rows, so the list is replaced outright before each call.
        v.ReportSubtotals = k.before;
        // logSince() cuts the history at this length, so the mark has to be taken right before the
        // call for earlier messages to stay out.
        const QString mark = Debug::WarningHistory();
        v.SetSubtotal(k.on, QString::fromLatin1(k.key));
        EXPECT_EQ(codes(v.ReportSubtotals), QString::fromLatin1(k.after));
        EXPECT_EQ(logSince(mark).contains(QStringLiteral("EVENT: Sessionbox.setsubtotal given hour")), k.warns);
        // Stricter than the check above: a known key may log nothing whatever, not merely no
        // message about "hour".
        EXPECT_EQ(logSince(mark).isEmpty(), !k.warns);
    }
    // Row classes go through their setters.
    v.SetSubtotal(false, QStringLiteral("Sessions"));
    // These keys name kinds of rows and not levels. They switch the show flags, and through those
    // setters the filters become active.
    v.SetSubtotal(false, QStringLiteral("expenses"));
    EXPECT_FALSE(v.ShowSessions() || v.ShowExpenses());
    EXPECT_TRUE(v.FiltersAreActive());
    auto timesheet = owner(1);
    // Goes the same way as SetShowDetails(false), hence the project level that appears under the
    // days.
    timesheet->ViewData()->SetSubtotal(false, QStringLiteral("details"));
    EXPECT_EQ(codes(timesheet->ViewData()->ReportSubtotals), QStringLiteral("[4, 1]"));

    struct Kind {
        int64_t code;
        const char* kinds;
        bool details, subtotals;
    };
    // The code kept and the list laid out can differ: 12 and 11 both lay out [1] and differ in
    // whether details show. Codes 8 and 2 lay out no level at all and switch subtotals off.
    const Kind kinds[] = {
        {12, "[1]", false, true}, {1, "[1]", true, true}, {8, "[]", true, false},
        {2, "[]", true, false},   {6, "[6]", true, true}, {11, "[1]", true, true},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.code);
        auto back = owner(8);  // details on, subtotals off
        ViewData& b = *back->ViewData();
        // A leftover list that no row expects, so the check fails if the new kind is appended
        // instead of replacing it.
        b.ReportSubtotals = {3, 3};
        b.SetSessionReloadNeeded(false);
        b.SetSubtotalKind(k.code);
        EXPECT_EQ(b.SubtotalKind(), k.code);
        EXPECT_EQ(codes(b.ReportSubtotals), QString::fromLatin1(k.kinds));
        EXPECT_EQ(b.ShowDetails(), k.details);
        EXPECT_EQ(b.ShowSubtotals, k.subtotals);
        // For codes 8 and 2 both flags end as they began in this view, so the emptied list and
        // this mark are what show that the call took effect.
        EXPECT_TRUE(b.SessionReloadNeeded());
        // The same kind again changes nothing at all.
        b.ReportSubtotals = {9};
        b.SetSessionReloadNeeded(false);
        // The [9] set above is a list no kind lays out. If the call applied its kind a second
        // time, the list would be overwritten and the reload mark raised.
        b.SetSubtotalKind(k.code);
        EXPECT_EQ(codes(b.ReportSubtotals), QStringLiteral("[9]"));
        EXPECT_FALSE(b.SessionReloadNeeded());
    }
}

// Subtotals and details have a sort column and a direction each. A click moves one or both,
// depending on the column, the first subtotal kind, whether subtotals show and whether the user
// has ordered the underlying list by hand.
TEST_F(ViewDataFixture, ColumnClicksMoveTheSortAsAStateTable) {
    struct State {
        int64_t subColumn, detColumn;
        bool revSub, revDet;
        // Compares all four members, so a step is checked as a whole; the message at the check
        // spells the values out, since the type has no printing of its own.
        bool operator==(const State&) const = default;
    };
    struct Row {
        const char* name;
        std::vector<int64_t> kinds;
        bool subtotals;
        bool projectsUserSorted, catsUserSorted;
        State start;
        std::vector<int64_t> clicks;
        // Must hold as many states as there are clicks, because the loop indexes both with the
        // same number.
        std::vector<State> after;  // one per click
    };
    // Columns 7 and 9 set both sorts and flip each direction on its own: from false/true, money
    // gives true/false. Column 6 moves the subtotals and puts the details on column 0 with their
    // direction untouched. Column 2 changes the details alone. Column 4 on a hand-ordered project
    // list goes round in three clicks: not reversed, reversed, then back to column 0. A plain list
    // has no order of its own to return to, so there it just flips.
    const Row rows[] = {
        {"duration toggles both", {4}, true, false, false, {0, -1, false, false}, {7, 7},
         {{7, 7, true, true}, {7, 7, false, false}}},
        {"money", {4}, true, false, false, {0, -1, false, true}, {9}, {{9, 9, true, false}}},
        {"budget leaves the detail direction", {4}, true, false, false, {0, 3, false, true}, {6},
         {{6, 0, true, true}}},
        {"another column sorts details", {4}, true, false, false, {5, 3, true, false}, {2}, {{5, 2, true, true}}},
        {"project column, projects, plain list", {1}, true, false, false, {0, -1, false, false}, {4, 4},
         {{4, -1, true, false}, {4, -1, false, false}}},
        {"project column, projects, user-sorted", {1}, true, true, false, {0, -1, false, false}, {4, 4, 4},
         {{4, -1, false, false}, {4, -1, true, false}, {0, -1, false, false}}},
        {"user-sorted from another column", {1}, true, true, false, {6, -1, false, false}, {4},
         {{4, -1, true, false}}},
        {"project column, projects, no subtotals", {1}, false, true, false, {0, -1, false, false}, {4},
         {{0, 4, true, true}}},
        {"project column, categories, user-sorted", {3}, false, false, true, {0, -1, false, false}, {4, 4, 4},
         {{4, -1, false, false}, {4, -1, true, false}, {0, -1, false, false}}},
        {"project column, categories, plain list", {3}, false, false, false, {0, -1, false, false}, {4},
         {{4, -1, true, false}}},
        {"project column under days", {4, 1}, true, false, false, {0, -1, false, false}, {4},
         {{4, 0, true, true}}},
        {"project column, empty list, no subtotals", {}, false, false, false, {0, -1, false, false}, {4},
         {{0, 4, true, true}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // These two flags belong to the shared stores and not to the view, so each row sets both;
        // otherwise a row would inherit the order settings of the one before it.
        app->ProjectKeeper->ProjectListIsUserSorted = r.projectsUserSorted;
        app->CatKeeper->CatListIsUserSorted = r.catsUserSorted;
        // A view without a mode state is enough here, as its sort fields and kinds are all filled
        // in from the row.
        ViewData v;
        v.ReportSubtotals = r.kinds;
        v.ShowSubtotals = r.subtotals;
        v.SetSortColumnSubtotals(r.start.subColumn);
        v.SortColumnDetails = r.start.detColumn;
        v.ReverseSortSubtotals = r.start.revSub;
        v.ReverseSortDetails = r.start.revDet;
        // The clicks build on each other: the state is not put back in between, which is how the
        // three-click round gets tested.
        for (size_t i = 0; i < r.clicks.size(); ++i) {
            // Lowered before every click, so that each one has to raise it again, including the
            // click that returns to column 0.
            v.SortNeeded = false;
            v.ClickColumn(r.clicks[i]);
            const State s{v.SortColumnSubtotals, v.SortColumnDetails, v.ReverseSortSubtotals, v.ReverseSortDetails};
            EXPECT_EQ(s, r.after[i]) << "click " << i + 1 << ": " << s.subColumn << " " << s.detColumn << " "
                                     << s.revSub << " " << s.revDet;
            EXPECT_TRUE(v.SortNeeded);
        }
    }
}

// A row brings a new view to a starting state, makes one call and checks the project list, both
// "all" flags, the reload marks and the active flag together. The rules at stake are how the
// project list is derived from clients, when a choice made by hand stands, and what archived and
// clientless projects add.
TEST_F(ViewDataFixture, RecordFiltersChooseDeriveAndFollowTheArchivedSetting) {
    makeRecords();
    // These two clients get no projects, which lets a row filter by clients and end with an empty
    // list that matches nothing, as opposed to showing everything.
    auto clientC = std::make_shared<Client>(QStringLiteral("Cobalt"));
    auto clientD = std::make_shared<Client>(QStringLiteral("Dune"));
    app->ClientKeeper->AddClient(clientC);
    app->ClientKeeper->AddClient(clientD);
    struct Row {
        const char* name;
        std::function<void(ViewData&)> start;
        std::function<void(ViewData&)> call;
        // As names() prints it; an empty string is an empty list, which means "no project" or "not
        // used" depending on allProjects.
        const char* projects;  // the chosen list afterwards
        bool allProjects, allClients, reload, active;
    };
    auto none = [](ViewData&) {};
    // In SetProjects the second argument appends to the choice and the third keeps the list
    // exactly as given. With both false the archived setting is applied: shown, {a1} grows to a1
    // a3 n2; hidden, {a3} shrinks to nothing. Appending {n1, nil, b1, n1} to b1 yields b1 n1,
    // since the nil is logged and the repeats are skipped.
    const Row rows[] = {
        {"clients derive their regular projects", none, [&](ViewData& v) { v.SetClients({clientA}); }, "a1 a2",
         false, false, true, true},
        {"archived shown: the client's archived too", [](ViewData& v) { v.SetShowArchived(true); },
         [&](ViewData& v) { v.SetClients({clientA}); }, "a1 a2 a3", false, false, true, true},
        {"derived order: clients in order, then the clientless", [](ViewData& v) { v.SetShowNoClient(true); },
         [&](ViewData& v) { v.SetClients({clientB, clientA}); }, "b1 a1 a2 n1", false, false, true, true},
        {"the same set in another order is no change",
         [&](ViewData& v) {
             // Choosing the client derives a1 a2, and the next line puts the same two in reverse.
             // The refresh compares them as sets, so it finds no change, keeps a2 a1 and asks for
             // no reload.
             v.SetClients({clientA});
             v.SetProjects({a2, a1}, false, true);
         },
         [](ViewData& v) { v.RefreshProjectsFromClients(); }, "a2 a1", false, false, false, true},
        {"no-client on re-derives", [&](ViewData& v) { v.SetClients({clientA}); },
         [](ViewData& v) { v.SetShowNoClient(true); }, "a1 a2 n1", false, false, true, true},
        {"add: another client's project is refused", [&](ViewData& v) { v.SetClients({clientA}); },
         [&](ViewData& v) { v.AddProject(b1); }, "a1 a2", false, false, false, true},
        {"add: a clientless project is refused under a client filter",
         [&](ViewData& v) {
             // No-client is on before the client is chosen, so n1 would belong to the derived
             // list; the list is then cut to a1. Adding n1 is refused even so, because a client
             // filter is set and n1 has no client.
             v.SetShowNoClient(true);
             v.SetClients({clientA});
             v.SetProjects({a1}, false, true);
         },
         [&](ViewData& v) { v.AddProject(n1); }, "a1", false, false, false, true},
        {"add: a chosen project changes nothing", [&](ViewData& v) { v.SetClients({clientA}); },
         [&](ViewData& v) { v.AddProject(a1); }, "a1 a2", false, false, false, true},
        {"add: the client's project joins", [&](ViewData& v) {
             // Choosing the client brings in a1 and a2, and the next line leaves a2 alone, so that
             // a1 is missing and can be added. It joins at the end, giving a2 a1.
             v.SetClients({clientA});
             v.SetProjects({a2}, false, true);
         },
         [&](ViewData& v) { v.AddProject(a1); }, "a2 a1", false, false, true, true},
        {"projects with archived shown add every archived one", [](ViewData& v) { v.SetShowArchived(true); },
         [&](ViewData& v) { v.SetProjects({a1}, false, false); }, "a1 a3 n2", false, true, true, true},
        {"projects with archived hidden drop an archived choice", none,
         [&](ViewData& v) { v.SetProjects({a3}, false, false); }, "", false, true, true, true},
        {"an empty list kept as given matches no project", none,
         [](ViewData& v) { v.SetProjects({}, false, true); }, "", false, true, true, true},
        {"a drill-down keeps an archived project alone", none,
         [&](ViewData& v) { v.SetProjects({a3}, false, true); }, "a3", false, true, true, true},
        {"appending while all projects show only marks a reload", none,
         [&](ViewData& v) { v.SetProjects({a1}, true, false); }, "", true, true, true, false},
        {"appending skips what is chosen and reports a nil",
         [&](ViewData& v) { v.SetProjects({b1}, false, true); },
         [&](ViewData& v) { v.SetProjects({n1, nullptr, b1, n1}, true, false); }, "b1 n1", false, true, true, true},
        {"no clients again: every client, every project, the list as it was",
         [&](ViewData& v) { v.SetClients({clientA}); }, [](ViewData& v) { v.SetClients({}); }, "a1 a2", true, true,
         true, true},
        {"two clients without projects: nothing matches", none,
         [&](ViewData& v) { v.SetClients({clientC, clientD}); }, "", false, false, true, true},
        {"removing archived empties an all-archived list", [&](ViewData& v) { v.SetProjects({a3, n2}, false, true); },
         [](ViewData& v) { v.AddRemoveArchivedProjects(false); }, "", false, true, false, true},
        {"archived on under a client filter adds the client's", [&](ViewData& v) { v.SetClients({clientA}); },
         [](ViewData& v) { v.SetShowArchived(true); }, "a1 a2 a3", false, false, true, true},
        {"No Client alone: the projects without a client", [](ViewData& v) { v.SetShowNoClient(true); },
         [](ViewData& v) { v.SetClients({}); }, "n1", false, false, true, true},
        {"No Client alone with archived shown: the archived ones without a client too",
         [](ViewData& v) {
             // Archived is switched on first, so both flags stand when the empty client list
             // arrives. With no-client on, an empty list means "no client" and not "every client",
             // so ShowAllClients stays off.
             v.SetShowArchived(true);
             v.SetShowNoClient(true);
         },
         [](ViewData& v) { v.SetClients({}); }, "n1 n2", false, false, true, true},
        {"No Client off with no client chosen: every client again",
         [](ViewData& v) {
             // Builds the state in which the clientless projects alone are shown. Switching
             // no-client off then leaves nothing to filter by, so both "all" flags come on; the
             // list still holds n1 but no longer restricts anything.
             v.SetShowNoClient(true);
             v.SetClients({});
         },
         [](ViewData& v) { v.SetShowNoClient(false); }, "n1", true, true, true, false},
        {"a project given to a chosen client joins at the next read",
         [&](ViewData& v) { v.SetClients({clientA}); },
         [&](ViewData& v) {
             // The project is made after the filter, so the derived list is out of date until
             // GetProjects() derives it again, appends a4 and marks the reload.
             project("a4", "P-a4", clientA, false);
             v.GetProjects();
         },
         "a1 a2 a4", false, false, true, true},
        {"a project choice under a client filter is not widened",
         [&](ViewData& v) {
             // Cutting the derived list to a1 turns it into a choice of its own, which later reads
             // must not widen.
             v.SetClients({clientA});
             v.SetProjects({a1}, false, false);
         },
         [&](ViewData& v) {
             // The stores are shared by all the rows, so a4 and a5 stay once made. Rows that add
             // projects therefore belong at the end: a later row deriving the list for clientA
             // would find a4 and a5 in it too.
             project("a5", "P-a5", clientA, false);
             v.GetProjects();
         },
         "a1", false, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto state = owner(2);
        ViewData& v = *state->ViewData();
        r.start(v);
        // Cleared after start(), which may itself have asked for a reload, so that the marks
        // report on call() alone; the log mark is taken at this point for the same reason.
        v.SetSessionReloadNeeded(false);
        v.SessionBoxReloadNeeded = false;
        const QString mark = Debug::WarningHistory();
        r.call(v);
        // Reads the stored list through Projects(). GetProjects() would refill or re-derive it and
        // so change what is being checked.
        EXPECT_EQ(names(v.Projects()), QString::fromLatin1(r.projects));
        EXPECT_EQ(v.ShowAllProjects(), r.allProjects);
        EXPECT_EQ(v.ShowAllClients(), r.allClients);
        EXPECT_EQ(v.SessionReloadNeeded(), r.reload);
        EXPECT_EQ(v.SessionBoxReloadNeeded, r.reload);
        EXPECT_EQ(v.FiltersAreActive(), r.active);
        // The expectation is read from the row's name: a name containing "nil" must log the
        // message and every other must not. Mind this when naming or renaming a row.
        EXPECT_EQ(logSince(mark).contains(QStringLiteral("ViewData.SetProjects nil project")),
                  QString::fromLatin1(r.name).contains(QStringLiteral("nil")));
    }
}

// The Get calls answer with records, and some also write them into the view's own list, so reading
// can change the view. This pins down which lists fill and what the filled list means afterwards.
TEST_F(ViewDataFixture, GetOperationsFillTheListWhileTheShowAllFlagIsOn) {
    makeRecords();
    auto state = owner(2);
    ViewData& v = *state->ViewData();
    EXPECT_EQ(v.GetClients(), (ViewData::ClientList{clientA, clientB}));
    EXPECT_TRUE(v.Clients().empty()) << "the client list never fills";
    EXPECT_TRUE(v.Projects().empty());
    // Archived projects come along although the view does not show archived ones, unlike the
    // categories below, where the archived one is left out.
    EXPECT_EQ(names(v.GetProjects()), QStringLiteral("a1 a2 a3 b1 n1 n2")) << "archived ones too";
    EXPECT_EQ(names(v.Projects()), QStringLiteral("a1 a2 a3 b1 n1 n2")) << "the view's own list filled";
    // Archived before the categories are first read, so that the fill itself has to leave it out.
    catY->SetArchived(true);
    EXPECT_EQ(v.GetCategories(), app->CatKeeper->GetAll(false));
    EXPECT_EQ(std::count(v.Categories().begin(), v.Categories().end(), catY), 0);
    EXPECT_EQ(v.GetEmployees(), app->EmployeeKeeper->GetAllEmployees());

    // Turned off without a Set, the filled list stays the filter.
    v.SetShowAllProjects(false);
    EXPECT_EQ(names(v.GetProjects()), QStringLiteral("a1 a2 a3 b1 n1 n2"));

    // Set with an empty list: everything again; categories still count as
    // a filter, team members as the rule says.
    v.SetCategories({});
    EXPECT_TRUE(v.ShowAllCategories());
    EXPECT_TRUE(v.FiltersAreActive());
    // A fresh view is needed: in v the project flag is off by now, which makes the filters active
    // by itself and would hide the effect of the members.
    auto other = owner(3);
    ViewData& w = *other->ViewData();
    w.SetEmployees({});
    EXPECT_TRUE(w.ShowAllEmployees());
    EXPECT_FALSE(w.FiltersAreActive());
    // Handed its own list, the view keeps it.
    w.SetEmployees({me()});
    // Here the argument comes from the list being set. Were the setter to empty its list before
    // reading the argument, the choice would arrive empty, and an empty choice means everyone; the
    // two checks below rule that out.
    w.SetEmployees(w.Employees());
    EXPECT_EQ(w.Employees(), ViewData::EmployeeList{me()});
    EXPECT_FALSE(w.ShowAllEmployees());
}

// The chosen records stand for what the stores have since made of them: a
// merged record for the one it went into (chosen once), a deleted one for
// nothing. A list the stores left alone keeps its order and repeats.
TEST_F(ViewDataFixture, ChosenRecordsFollowMergesAndDropDeletedOnes) {
    makeRecords();
    auto state = owner(3);
    ViewData& v = *state->ViewData();

    // Kept as given, so the repeated n1 stays. It shows first that an untouched list is not
    // tidied, and then that a merge reduces the repeats to one.
    v.SetProjects({n1, n1, a1}, false, true);
    EXPECT_EQ(names(v.GetProjects()), QStringLiteral("n1 n1 a1")) << "untouched";
    // The first argument is the project that remains. Both n1 entries now stand for a1, which is
    // chosen already, so three entries become one.
    app->ProjectKeeper->MergeProjects(a1, n1);
    EXPECT_EQ(names(v.GetProjects()), QStringLiteral("a1"));
    // Now the project that took in n1 is itself merged away, which makes the chain n1, a1, b1; the
    // view must end at b1 and not stop at a1.
    app->ProjectKeeper->MergeProjects(b1, a1);
    EXPECT_EQ(names(v.GetProjects()), QStringLiteral("b1")) << "to the end of the chain";
    // Replacing or dropping entries must not turn the choice back into "all projects".
    EXPECT_FALSE(v.ShowAllProjects());

    v.SetCategories({catY, catX});
    // After the deletion catX must be there once, not twice, and catY must be gone.
    app->CatKeeper->DeleteCategory(catY, catX);
    EXPECT_EQ(v.GetCategories(), ViewData::CategoryList{catX});

    v.SetClients({clientA, clientB});
    // Clients have no merge in this test; the deleted one just leaves the choice, and clientA
    // stays as the filter.
    app->ClientKeeper->Delete(clientB);
    EXPECT_EQ(v.GetClients(), ViewData::ClientList{clientA});
}
