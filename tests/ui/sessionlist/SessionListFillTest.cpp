// Applying a view state to the session list, filling it (reload and
// rebuild) under the update counter and the application's freeze, the
// categories segment's placeholders and the favourites mode.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsUID.h"
#include "ui/main/TimerKeeper.h"

#include <QSignalSpy>

#include <functional>

namespace {

// Builds a small store of two projects and three sessions and drives one list through state
// changes, reloads, rebuilds, holds and freezes. Alpha holds a1 and a2, Beta holds b1, and the
// tests rely on these totals. Work inside the list is measured through its debug messages, so a
// test reads the count before and after an act and compares the difference.
class SessionListFill : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        a1 = sessionAt(alpha, 2026, 3, 9, 9, 3600, QStringLiteral("a1"));
        a2 = sessionAt(alpha, 2026, 3, 10, 9, 1800, QStringLiteral("a2"));
        b1 = sessionAt(beta, 2026, 3, 10, 14, 600, QStringLiteral("b1"));
        list = makeList(true);
        // The vector starts with a null entry, so the real projects begin at index 1; the tests
        // below that replace it keep the same shape.
        list->myProjects = {nullptr, alpha, beta};
    }
    // Counts messages equal to the whole text, not those containing it. If the program's wording
    // changes, reloads() and rebuilds() stay at 0 and the expected differences fail.
    int count(const QString& msg) const { return int(log.msgs().count(msg)); }
    int reloads() const { return count(QStringLiteral("RELOAD Sessions")); }
    int rebuilds() const { return count(QStringLiteral("** CREATE MasterSubTotal **")); }

    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Session> a1, a2, b1;
    LogCapture log;
};

// The rows run in order on one list and one view, so each starts from what the one before left.
// The sort-only row sets no detail or subtotal flags and still expects
// SetColumnsSummaryAndDetails, because both flags are false from the row above it. Reordering or
// inserting rows can change the expected values.
TEST_F(SessionListFill, AViewStateSetsKindsColumnsAndReloadsOnlyWhenAsked) {
    struct Row {
        const char* name;
        std::function<void(ModeState&, ViewData&)> set;
        const char* columns;  // the layout asked for, "" for none
        // Compared only when a layout other than ShowBackMode is expected, so the values in the
        // last two rows are not checked. In the compared rows the list starts with 2, followed by
        // the report's kinds if subtotals are in play: {3, 1} becomes {2, 3, 1}, while details
        // alone drops {4, 1} and leaves {2}.
        std::vector<int> kinds;
        bool details;
        bool blankLinesFollow;
        int reloads;
        int rebuilds;
        // What SortNeeded must be after the pass: it is used up by a pass that rebuilds, but stays
        // set for the back segment, which does not rebuild.
        bool sortNeededAfter;
    };
    // Sets the two display flags and the kinds, then asks for a reload. Without that last wish the
    // pass would have no reload to count.
    const auto flags = [](ViewData& v, bool details, bool subtotals, std::vector<int64_t> kinds) {
        v.SetShowDetails(details);
        v.ShowSubtotals = subtotals;
        v.ReportSubtotals = std::move(kinds);
        v.SetSessionReloadNeeded(true);
    };
    const Row rows[] = {
        {"summary by project", [&](ModeState&, ViewData& v) { flags(v, false, true, {1}); },
         "SetColumnsSummaryWithBudget", {2, 1}, false, true, 1, 1, false},
        {"summary by category then project", [&](ModeState&, ViewData& v) { flags(v, false, true, {3, 1}); },
         "SetColumnsSummary", {2, 3, 1}, false, false, 1, 1, false},
        {"summary without kinds", [&](ModeState&, ViewData& v) { flags(v, false, true, {}); }, "SetColumnsSummary",
         {2}, false, false, 1, 1, false},
        {"details only", [&](ModeState&, ViewData& v) { flags(v, true, false, {4, 1}); }, "SetColumnsDetails", {2},
         true, false, 1, 1, false},
        {"summary and details", [&](ModeState&, ViewData& v) { flags(v, true, true, {4, 1}); },
         "SetColumnsSummaryAndDetails", {2, 4, 1}, true, false, 1, 1, false},
        {"neither details nor subtotals", [&](ModeState&, ViewData& v) { flags(v, false, false, {1}); },
         "SetColumnsSummaryAndDetails", {2, 1}, true, false, 1, 1, false},
        {"only a sort asked for: no reload",
         [&](ModeState&, ViewData& v) {
             // The reload wish is switched off and the sort wish on, which separates the two
             // counters: the lines are built again (1 rebuild) from the sessions already gathered
             // (0 reloads).
             v.ReportSubtotals = {1};
             v.SessionBoxReloadNeeded = false;
             v.SortNeeded = true;
         },
         "SetColumnsSummaryAndDetails", {2, 1}, true, false, 0, 1, false},
        {"nothing asked for: nothing at all",
         [&](ModeState&, ViewData& v) {
             // The kinds and the detail flag are changed on purpose while both wishes are off; the
             // list must still show session lines as before, since a pass without a wish does not
             // take the new values over.
             v.ReportSubtotals = {3};
             v.SetShowDetails(false);
             v.SessionBoxReloadNeeded = false;
             v.SortNeeded = false;
         },
         "", {2, 1}, true, false, 0, 0, false},
        {"a back segment keeps its sort wish",
         [&](ModeState& m, ViewData&) {
             // The segment is switched first and the view data is then asked from the mode again,
             // not taken from the parameter, which was fetched before the switch. The checks below
             // read mode.ViewData() afresh for the same reason.
             m.SetSegmentedLabelState(7);
             m.ViewData()->SetShowAllEmployees(true);
             m.ViewData()->SetShowComplete(true);
             m.ViewData()->SortNeeded = true;
         },
         "ShowBackMode", {}, true, false, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ModeState& mode = *state->GetCurrentState();
        // The row's settings are made before the recorded calls are cleared and the counts are
        // read, so whatever the setters themselves cause is not charged to SetStateFromUI.
        r.set(mode, view());
        list->Calls.clear();
        const int counter = list->OKToUpdate;
        const int reloadsBefore = reloads();
        const int rebuildsBefore = rebuilds();
        const QStringList before = listing(*list);
        list->SetStateFromUI(&mode);
        // Keeps the recorded calls that begin with SetColumns or ShowBack; other recorded calls,
        // such as sort settings, do not disturb the comparison. Joining them also makes a layout
        // applied twice fail.
        const QStringList layout = list->Calls.filter(QRegularExpression(QStringLiteral("^(SetColumns|ShowBack)")));
        EXPECT_EQ(layout.join(QLatin1Char(',')), QString::fromLatin1(r.columns));
        // The first character is zero for an empty text, so this skips the row that expects no
        // layout.
        if (*r.columns && QLatin1String(r.columns) != QLatin1String("ShowBackMode"))
            EXPECT_EQ(list->SubtotalList, r.kinds);
        if (QLatin1String(r.columns) != QLatin1String("ShowBackMode"))
            EXPECT_EQ(list->SubTotalShowDetails, r.details);
        if (*r.columns && QLatin1String(r.columns) != QLatin1String("ShowBackMode"))
            EXPECT_EQ(list->BlankLinesFollowUserDividers, r.blankLinesFollow);
        EXPECT_EQ(reloads() - reloadsBefore, r.reloads);
        EXPECT_EQ(rebuilds() - rebuildsBefore, r.rebuilds);
        EXPECT_EQ(mode.ViewData()->SortNeeded, r.sortNeededAfter);
        if (r.reloads)
            EXPECT_FALSE(mode.ViewData()->SessionReloadNeeded()) << "a pass that reloads consumes the wish";
        EXPECT_EQ(list->OKToUpdate, counter) << "the hold is given back";
        // With nothing asked for, the test demands more than equal counts: no recorded call of any
        // kind and the same listing as before.
        if (!*r.columns) {
            EXPECT_TRUE(list->Calls.isEmpty()) << list->Calls.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(listing(*list), before);
        }
    }
}

TEST_F(SessionListFill, SubtotalKeysAppendRemoveAndIgnoreLetterCase) {
    // Runs the act and returns a copy of the kinds. The list is not reset between the checks, so
    // each expected value builds on the last: {4, 4}, then {4}, then {4, 6}.
    const auto kinds = [&](std::function<void()> act) {
        act();
        return list->SubtotalList;
    };
    EXPECT_EQ(kinds([&] {
                  list->SetSubtotal(true, QStringLiteral("day"));
                  list->SetSubtotal(true, QStringLiteral("day"));
              }),
              (std::vector<int>{4, 4}));
    // Removing takes out one entry, not all equal ones: of {4, 4} one 4 remains.
    EXPECT_EQ(kinds([&] { list->SetSubtotal(false, QStringLiteral("day")); }), (std::vector<int>{4}));
    EXPECT_EQ(kinds([&] { list->SetSubtotal(true, QStringLiteral("Month")); }), (std::vector<int>{4, 6}));
    EXPECT_EQ(kinds([&] {
                  // A null argument empties the kinds, so {4, 6} does not reach into the next
                  // result. Of the three keys added afterwards timer is removed again, leaving 1
                  // for project and 11 for timerOneLine.
                  list->SetSubtotals(nullptr);
                  for (const char* k : {"project", "timer", "timerOneLine"})
                      list->SetSubtotal(true, QString::fromLatin1(k));
                  list->SetSubtotal(false, QStringLiteral("timer"));
              }),
              (std::vector<int>{1, 11}));
    EXPECT_EQ(list->Calls.filter(QStringLiteral("SetSortColumnDontSort")).first(),
              QStringLiteral("SetSortColumnDontSort %1").arg(list->ColumnList->StartEndTime));
    // The history is one growing text; cutting it at its earlier length leaves the warnings added
    // since. The two keys below produce one warning between them.
    const QString mark = Debug::WarningHistory();
    list->SetSubtotal(true, QStringLiteral("fortnight"));
    list->SetSubtotal(true, QStringLiteral("GrandTotal"));
    EXPECT_EQ(Debug::WarningHistory().mid(mark.size()).count(QStringLiteral("Sessionbox.setsubtotal given")), 1);
    EXPECT_FALSE(list->HasGrandTotal());
}

// A failure after the hold gives the count back: here a request to end the
// program arrives during the reload, which passes it on.
TEST_F(SessionListFill, AFailureWhileHeldGivesTheCountBack) {
    view().SetSessionReloadNeeded(true);
    const int counter = list->OKToUpdate;
    // The sink is called with the reload's own log message, so throwing there interrupts the pass
    // at a known point, after the hold was taken. The wish set above is needed, or no such message
    // would come.
    Debug::setMsgSink([](const QString& text) {
        if (text == QLatin1String("RELOAD Sessions"))
            throw EndException();
    });
    EXPECT_THROW(list->SetStateFromUI(state->GetCurrentState()), EndException);
    // The sink has to go before the list is filled again, or the next reload would throw too.
    Debug::setMsgSink({});
    EXPECT_EQ(list->OKToUpdate, counter);
    EXPECT_TRUE(list->SafetyLock.IsFree());
    // The list goes on: the next pass fills it.
    view().SetSessionReloadNeeded(true);
    // The wish was set again, so this pass reloads whatever the interrupted one left of it; the 3
    // sessions are a1, a2 and b1.
    list->SetStateFromUI(state->GetCurrentState());
    EXPECT_EQ(list->GetActiveSessions().size(), 3u);
}

// The update counter stands at 1 when the list is free; SetUpdate(false, ...) takes one off and
// SetUpdate(true, ...) gives one back. The nested part runs 1, 0, -1, 0, 1, and the reload comes
// only on reaching 1.
TEST_F(SessionListFill, TheCounterBatchesAndTheFreezeDefers) {
    list->SubtotalList = {1};
    list->UpdateSessions();
    const QStringList full = listing(*list);
    ASSERT_EQ(full.size(), 3);  // two project lines and the blank line between

    // Held: a reload only gathers; the old lines stay.
    list->SetUpdate(false, false, false);
    // Narrows the list to Beta while it is held. The gathered sessions and visible projects change
    // at once, the lines do not, so data and rows disagree until the thaw.
    list->myProjects = {nullptr, beta};
    list->ShowAllProjects = false;
    list->UpdateSessions();
    EXPECT_EQ(list->GetActiveSessions(), (std::vector<std::shared_ptr<Session>>{b1}));
    EXPECT_EQ(list->ProjectsVisible, (std::vector<std::shared_ptr<Project>>{beta}));
    EXPECT_EQ(listing(*list), full);
    list->SetUpdate(true, true, false);
    // Beta alone makes one project line, with no second group and so no blank line.
    EXPECT_EQ(listing(*list).size(), 1) << "thawed with an update: refilled";

    // Nested holds: only the last thaw reloads.
    list->SetUpdate(false, false, false);
    list->SetUpdate(false, false, false);
    int before = reloads();
    list->SetUpdate(true, true, false);
    EXPECT_EQ(list->OKToUpdate, 0);
    EXPECT_EQ(reloads(), before) << "back only to 0: no reload";
    list->SetUpdate(true, true, false);
    EXPECT_EQ(reloads(), before + 1);
    EXPECT_EQ(list->OKToUpdate, 1);

    // Frozen: reload and rebuild are noted, not done; a held list notes no
    // rebuild.
    app->Freeze = true;
    // The variable now holds the rebuild count, no longer the reload count from above.
    before = rebuilds();
    list->UpdateSessions();
    list->UpdateAllRows();
    EXPECT_TRUE(list->UpdateSessionCalledWhileFrozen);
    EXPECT_TRUE(list->UpdateAllRowsCalledWhileFrozen);
    EXPECT_EQ(rebuilds(), before);
    // Cleared by hand, because the next check must show that a held list leaves it false; the
    // earlier call had set it.
    list->UpdateAllRowsCalledWhileFrozen = false;
    // The third argument keeps cell painting allowed during the hold, as AllowCellPaint shows
    // below.
    list->SetUpdate(false, false, true);
    list->UpdateAllRows();
    EXPECT_FALSE(list->UpdateAllRowsCalledWhileFrozen) << "a held list notes nothing";
    EXPECT_TRUE(list->AllowCellPaint) << "kept painting";
    list->SetUpdate(true, false, false);
    // The flag is reset directly instead of through Unfreeze, so the explicit UpdateSessions that
    // follows is what clears the noted reload.
    app->Freeze = false;
    list->UpdateSessions();
    EXPECT_FALSE(list->UpdateSessionCalledWhileFrozen) << "cleared by the next reload";
}

// The rows listed while frozen: up to 21 are refreshed one by one when the
// freeze ends; more redraw every window instead.
TEST_F(SessionListFill, FrozenSubtotalsRefreshUpTo21RowsAndRedrawAboveThat) {
    std::vector<std::shared_ptr<Session>> sessions;
    // One session in each of 22 projects gives 22 subtotal rows, one more than the limit. The
    // numbers are padded to two digits (P00 to P21) so that order by name is also order by number.
    for (int i = 0; i < 22; ++i)
        sessions.push_back(sessionAt(newProject(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))), 2026, 3,
                                     10, 9, 60, QStringLiteral("s")));
    list->SubtotalList = {1};
    for (const int listed : {21, 22}) {
        SCOPED_TRACE(listed);
        // The rows are built anew for each limit, at 60 seconds or 0:01, and must be fetched again
        // afterwards because a rebuild replaces the tree.
        list->SetSessions(sessions);
        list->UpdateAllRows();
        std::vector<std::shared_ptr<RowSubtotal>> rows = list->MasterSubTotal->SubTotalsBelowUs.values();
        ASSERT_EQ(rows.size(), 22u);
        // Each session grows by a minute without telling anyone.
        for (const auto& s : sessions) {
            // The session's own freeze keeps SetTime from announcing the change. The rows
            // therefore still show 0:01 although the sessions hold 120 seconds, and only the
            // refresh under test can bring 0:02.
            s->Freeze = true;
            s->SetTime(120);
            s->Freeze = false;
        }
        QSignalSpy redraw(app.get(), &App::allWindowsUpdateRequested);
        app->Freeze = true;
        // While the application is frozen, Update puts the row on the waiting list instead of
        // rewriting its cells, so the count equals the rows touched and the cell keeps its old
        // text.
        for (int i = 0; i < listed; ++i)
            rows[size_t(i)]->Update(false);
        EXPECT_EQ(app->FrozenSubtotalCount(), listed);
        EXPECT_EQ(list->Cell(int(rows[0]->TheRow), int(list->ColumnList->Duration)), QStringLiteral("0:01"));
        app->Unfreeze(0);
        EXPECT_FALSE(app->Freeze.load());
        if (listed == 21) {
            EXPECT_EQ(redraw.count(), 0);
            EXPECT_EQ(list->Cell(int(rows[0]->TheRow), int(list->ColumnList->Duration)), QStringLiteral("0:02"));
        } else {
            EXPECT_EQ(redraw.count(), 1);
            EXPECT_EQ(list->Cell(int(rows[0]->TheRow), int(list->ColumnList->Duration)), QStringLiteral("0:01"))
                << "left to the redraw of the windows";
        }
        // Back to one minute, so the second pass starts from 0:01 as the first did.
        for (const auto& s : sessions)
            s->SetTime(60);
    }
}

// The categories segment gives each category a row through invisible
// placeholders; they leave the session store with their tree.
TEST_F(SessionListFill, CategoryPlaceholdersLeaveTheStoreWithTheirTree) {
    // Design gets a session and Travel gets none, so a row for Travel can come only from a
    // placeholder.
    auto design = newCategory(QStringLiteral("Design"), Currency());
    auto travel = newCategory(QStringLiteral("Travel"), Currency());
    a1->SetTheCategory(design);
    state->GetCurrentState()->SetSegmentedLabelState(4);
    view().SetShowAllEmployees(true);
    view().SetShowComplete(true);
    view().SetDateByString(QStringLiteral("All Dates"));
    view().ShowZeroDurationSubtotals = true;
    list->SubtotalList = {3};
    list->UpdateSessions();
    // Read after the first build, so it already includes one set of placeholders. Ten further
    // rebuilds keep it constant only if every old set leaves as the new one enters.
    const int64_t stored = app->SessionKeeper->GetSessionCount();
    for (int i = 0; i < 10; ++i)
        list->UpdateAllRows();
    EXPECT_EQ(app->SessionKeeper->GetSessionCount(), stored) << "ten rebuilds add nothing to the store";
    QStringList names;
    for (const auto& row : list->MasterSubTotal->SubTotalsBelowUs.values())
        names << row->Name;
    EXPECT_TRUE(names.contains(QStringLiteral("Travel"))) << "a category without sessions has its row";
    // The placeholders: one per category, in the store while their tree
    // stands, in no project, and forgotten by the store with the tree.
    const auto noProject = app->ProjectKeeper->GetNoProject();
    std::vector<std::shared_ptr<Session>> placeholders;
    // A placeholder is told from a real session by three signs together: it is invisible, it names
    // the "No Project" record as its project, and that record does not list it.
    for (const auto& s : list->MasterSubTotal->GetSessions())
        if (s->Invisible() && s->myProject() == noProject && !noProject->Sessions.contains(s.get()))
            placeholders.push_back(s);
    EXPECT_EQ(placeholders.size(), app->CatKeeper->GetAll(false).size());
    for (const auto& s : placeholders)
        EXPECT_EQ(app->SessionKeeper->GetSession(s->GetUID()), s);
    // The vector still owns the placeholders here, so they outlive the tree and their UIDs can be
    // read. Their absence from the store therefore comes from the tree's removal, not from the
    // session objects being destroyed.
    list->DeleteAllRowsSafely();
    for (const auto& s : placeholders) {
        EXPECT_FALSE(app->SessionKeeper->GetSession(s->GetUID()));
        EXPECT_FALSE(app->SessionKeeper->GetDeletedSession(s->GetUID())) << "forgotten, not deleted";
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            EXPECT_FALSE(p->Sessions.contains(s.get())) << p->Name().toStdString();
    }

    // With a search text, no placeholders.
    view().SearchText = QStringLiteral("a1");
    list->UpdateSessions();
    // Only a1 matches the text, and it belongs to Design, so one row is left; a placeholder for
    // Travel would make it two.
    EXPECT_EQ(list->MasterSubTotal->SubTotalsBelowUs.size(), 1);
}

// A session store that refuses: the categories segment's placeholders are
// given the UID of a session the store already holds, so the store turns
// each of them away. The rebuild logs under its own context, the update
// counter and the lock come back balanced, the held session stays, and the
// list goes on: the next rebuild and a later change are followed.
TEST_F(SessionListFill, ASessionStoreThatRefusesThePlaceholders) {
    newCategory(QStringLiteral("Design"), Currency());
    state->GetCurrentState()->SetSegmentedLabelState(4);
    view().SetShowAllEmployees(true);
    view().SetShowComplete(true);
    view().SetDateByString(QStringLiteral("All Dates"));
    view().ShowZeroDurationSubtotals = true;
    list->SubtotalList = {3};
    list->UpdateSessions();
    // The store without the tree's placeholders (the first build also made
    // the "No Project" record, which stays).
    list->DeleteAllRowsSafely();
    const int64_t stored = app->SessionKeeper->GetSessionCount();
    // Puts the placeholders back, and the assertion on the count proves it; otherwise the refusal
    // below would have nothing to refuse.
    list->UpdateAllRows();
    ASSERT_TRUE(list->HaveSession(a1));
    ASSERT_GT(app->SessionKeeper->GetSessionCount(), stored);
    const QString held = a1->GetUID();
    ASSERT_TRUE(held.startsWith(QStringLiteral("S-")));

    // The prefix is cut off because the UID is built as "S-" plus the source's text: for a held
    // "S-xyz" the source returns "xyz" and the new UID equals the held one.
    Utils::detail::SetUuidSourceForTests([held] { return held.mid(2); });
    const QString mark = Debug::WarningHistory();
    list->UpdateAllRows();
    // An empty function ends the override. It must go before the later session is made, which
    // would otherwise get a1's UID as well.
    Utils::detail::SetUuidSourceForTests({});
    const QString warnings = Debug::WarningHistory().mid(mark.size());
    EXPECT_TRUE(warnings.contains(QStringLiteral("Session.Constructor couldn't add session to sessionkeeper")))
        << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("SessionBox_o.CreateMasterSubtotal"))) << warnings.toStdString();
    EXPECT_TRUE(list->SafetyLock.IsFree());
    EXPECT_EQ(list->OKToUpdate, 1);
    EXPECT_EQ(app->SessionKeeper->GetSession(held), a1) << "the held session stays";
    // Equal to the count without any placeholders: the earlier ones left with the old tree and the
    // refused ones did not get in.
    EXPECT_EQ(app->SessionKeeper->GetSessionCount(), stored) << "no placeholder, earlier or refused, stays";

    list->UpdateAllRows();
    EXPECT_TRUE(list->HaveSession(a1));
    EXPECT_TRUE(list->HaveSession(b1));
    auto later = sessionAt(alpha, 2026, 3, 11, 9, 60, QStringLiteral("later"));
    // The test empties the session's own queue and then the broadcaster's by hand, so the news of
    // the new session has reached the list before the check.
    later->Bus()->ProcessQueue(true);
    app->SessionBroadcaster->ProcessQueue(true);
    EXPECT_TRUE(list->HaveSession(later)) << "a later session is followed";
}

TEST_F(SessionListFill, FavouritesShowTheRecentTimersAndTakeTheirSets) {
    app->TimerKeeper = std::make_shared<TimerKeeper>();
    auto design = newCategory(QStringLiteral("Design"), Currency());
    auto gamma = newProject(QStringLiteral("Gamma"));
    auto recent = Session::Create(gamma, QString(), true);
    recent->SetTheCategory(design);
    app->TimerKeeper->AddTimer(recent);
    // The mode is switched before view() is used, so that the settings below go to the view data
    // in force during the reload.
    state->SetMode(2, false);
    view().SetShowAllEmployees(true);
    view().SetShowComplete(true);
    view().ShowZeroDurationSubtotals = true;
    // The list is narrowed to Alpha and told not to show all categories. Gamma and Design can then
    // pass the checks below only if the favourites reload brings in the timers' own projects and
    // categories.
    list->ShowAllProjects = false;
    list->CatsHaveAll = false;
    list->myProjects = {nullptr, alpha};
    list->SubtotalList = {1};
    list->UpdateSessions();
    EXPECT_TRUE(list->HaveProject(gamma));
    EXPECT_TRUE(list->CatHave(design));
    // The sessions of Alpha and Beta stay out, even though Alpha was the project given to the
    // list.
    ASSERT_EQ(list->mySessions.size(), 1u) << "only the recent timers";
    EXPECT_EQ(list->mySessions[0], recent);
    EXPECT_EQ(list->OKToUpdate, 1);
    EXPECT_TRUE(list->SafetyLock.IsFree());
}

}  // namespace
