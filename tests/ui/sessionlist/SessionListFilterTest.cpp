// The session list's filter, date bounds, project/category/team-member sets
// and the record selectors' messages. After every row the list's lock must
// be free again.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "core/diagnostics/Debug.h"
#include "tests/support/LocalTimeText.h"
#include "ui/main/Updater.h"

#include <QSet>

#include <functional>

namespace {

// Drives a live session list through tables of rows: a row changes the list or the view, or sends
// a message, and the loop below the table compares the sets, sessions, reloads and warnings with
// what the row expects. The admission table starts each row from reset(), while the tables for
// sets and messages let a row begin where the one before it ended, so their order matters. Reloads
// come from the captured log and warnings from the growing history, both read as a difference from
// a value taken just before the action. Tests that need a list without a view state build their
// own SessionBox_o next to the shared one.
class SessionListFilter : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        design = newCategory(QStringLiteral("Design"), Currency());
        travel = newCategory(QStringLiteral("Travel"), Currency());
        // Has to be off before ProjectAdd, because an add does nothing while all projects are
        // shown. Beta is left out of the set here, so a test that wants its sessions must pick it
        // or show all projects.
        list->ShowAllProjects = false;
        list->ProjectAdd(alpha, false);
    }

    // A session of the project starting at that local moment.
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, const Date& start,
                                const QString& notes = QStringLiteral("work"),
                                const std::shared_ptr<Category>& cat = nullptr,
                                const std::shared_ptr<cEmployee>& member = nullptr, bool ticked = false,
                                bool expense = false) {
        // The expense argument feeds both the amount (12 units, otherwise an empty Currency) and
        // the closing flag, so the two can't disagree. The ticked flag is what makes a session
        // count as done in the rows below.
        return p->AddSession(start, 600, notes, cat, expense ? Currency::fromUnits(12) : Currency(),
                             Currency(), QString(), true, false, member, ticked, QString(), true, expense);
    }
    // That wall-clock time of March 2026 at the offset of its own day.
    static Date day(int d, int h = 12, int mi = 0, int se = 0) {
        // The offset must be looked up for each day, because March can hold a clock change: in US
        // zones it falls on 8 March 2026, so day(4) and day(10) differ by an hour there. One fixed
        // offset would push the 00:00:00 and 23:59:59 boundary cases into a neighbouring day.
        return wallClockDate(QDate(2026, 3, d), QTime(h, mi, se));
    }

    // Back to a view and list that admit every session of alpha.
    void reset() {
        // The segment is switched before the view's flags are set, so the flags are set with the
        // tested segment current. The rows that move to segment 4 set both flags again after their
        // own switch for the same result.
        state->GetCurrentState()->SetSegmentedLabelState(1);
        view().SetShowAllEmployees(true);
        view().SetShowComplete(true);
        view().SearchText.clear();
        list->HideSessions = list->HideExpenses = list->ShowArchived = false;
        // Empties the optional directly. This is not the same as SetLowDate(std::nullopt), which
        // stores the zero date, as the bounds test checks.
        list->LowDate.reset();
        list->HighDate.reset();
        list->RejectedHiddenSessions = false;
        // Cats itself is not emptied here. While this flag is true CatHave answers yes for every
        // category, so whatever a previous row left in the set has no effect.
        list->CatsHaveAll = true;
        list->ShowAllProjects = false;
        // Slot 0 of the set is a null placeholder and real projects start at index 1, which is why
        // the loops over myProjects and Cats in these tests begin at 1. Writing the vector
        // directly also goes round ProjectAdd and its reload.
        list->myProjects = {nullptr, alpha};
        list->Employees.clear();
    }
    // What the warnings since the mark say.
    static QString warningsSince(const QString& mark) { return Debug::WarningHistory().mid(mark.size()); }
    // Counts log entries equal to the whole text, not entries that merely contain it. The result
    // is a running total for the test, so callers take it before an action and subtract.
    int reloads() const { return int(log.msgs().count(QStringLiteral("RELOAD Sessions"))); }

    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Category> design, travel;
    LogCapture log;
};

// Each row isolates one reason to admit or refuse a session. RejectedHiddenSessions is expected
// only where being done is the deciding reason, so it also tells in which order the reasons are
// weighed.
TEST_F(SessionListFilter, DecidesEachSessionByViewSetsAndBounds) {
    auto other = cEmployee::makeLocal(QStringLiteral("Bob Other"), QStringLiteral("BO"));
    auto client = std::make_shared<Client>(QStringLiteral("Big ABC Corp"));
    auto abcJob = newProject(QStringLiteral("The abc job"));
    auto clientJob = newProject(QStringLiteral("Client job"));
    clientJob->SetClient(client);
    auto archivedCat = newCategory(QStringLiteral("Old stuff"), Currency());
    archivedCat->SetArchived(true);
    auto abcCat = newCategory(QStringLiteral("ABC work"), Currency());
    auto shelved = newProject(QStringLiteral("Shelved"));
    shelved->SetArchived(true);
    // Limits the list to 10 March with both ends included. The times already have the form the
    // setters keep, minute 0 for a start and minute 59 for an end, so normalising does not move
    // them. The next second after the upper bound, 00:00:00 on the 11th, is therefore out.
    const auto bounds = [&] {
        list->SetLowDate(day(10, 0), false);
        list->SetHighDate(day(10, 23, 59, 59), false);
    };
    // Replaces the whole set and keeps the null placeholder in front. Alpha drops out, so a row
    // using this must create its session in one of the projects it passes.
    const auto setIn = [&](std::initializer_list<std::shared_ptr<Project>> projects) {
        list->myProjects = {nullptr};
        list->myProjects.insert(list->myProjects.end(), projects);
    };

    // make is a function because it must run after reset(): it changes the view or list first and
    // then adds the session. Building the sessions in the table itself would apply every row's
    // settings at once, and reset() would wipe them.
    struct Row {
        const char* name;
        std::function<std::shared_ptr<Session>()> make;
        bool admitted;
        bool rejectedHidden;
    };
    const Row rows[] = {
        {"starts at the lower bound 00:00:00", [&] { bounds(); return at(alpha, day(10, 0)); }, true, false},
        {"starts at the upper bound 23:59:59", [&] { bounds(); return at(alpha, day(10, 23, 59, 59)); }, true, false},
        {"one second past the upper bound", [&] { bounds(); return at(alpha, day(11, 0)); }, false, false},
        {"one second before the lower bound", [&] { bounds(); return at(alpha, day(9, 23, 59, 59)); }, false, false},
        {"a done session while done sessions are hidden",
         [&] {
             // The session passes every other test, so being done is what refuses it and the list
             // records that it held back a hidden session.
             view().SetShowComplete(false);
             return at(alpha, day(10), QStringLiteral("done"), nullptr, nullptr, true);
         },
         false, true},
        {"a done session while they are shown", [&] { return at(alpha, day(10), QStringLiteral("d"), nullptr, nullptr, true); },
         true, false},
        {"another member's done session, refused earlier",
         [&] {
             // Two reasons apply here: the session is done, and its member is not in the set,
             // which holds only me(). The member decides first, so the flag for hidden done
             // sessions must stay false; showing done sessions would not bring this one back.
             view().SetShowComplete(false);
             view().SetShowAllEmployees(false);
             list->EmployeeAdd(me(), false, true);
             return at(alpha, day(10), QStringLiteral("theirs"), nullptr, other, true);
         },
         false, false},
        {"a deleted done session, refused earlier",
         [&] {
             view().SetShowComplete(false);
             auto s = at(alpha, day(10), QStringLiteral("gone"), nullptr, nullptr, true);
             // Deleted after it was created, so the record still exists and can be handed to the
             // filter. Deletion outranks being done, hence no hidden-session flag.
             s->Delete(false, nullptr, false, false);
             return s;
         },
         false, false},
        {"an archived category in the categories segment",
         [&] {
             state->GetCurrentState()->SetSegmentedLabelState(4);
             view().SetShowAllEmployees(true);
             view().SetShowComplete(true);
             return at(alpha, day(10), QStringLiteral("work"), archivedCat);
         },
         false, false},
        {"an archived category there with a search text it matches",
         [&] {
             state->GetCurrentState()->SetSegmentedLabelState(4);
             view().SetShowAllEmployees(true);
             view().SetShowComplete(true);
             // Matches \"Old stuff\", the category's own name, since the notes are \"work\" and
             // the project is Alpha. A matching search lifts the refusal that the previous row
             // gets for the same category in the same segment.
             view().SearchText = QStringLiteral("stuff");
             return at(alpha, day(10), QStringLiteral("work"), archivedCat);
         },
         true, false},
        {"an archived category in another segment", [&] { return at(alpha, day(10), QStringLiteral("w"), archivedCat); },
         true, false},
        {"\"abc\" in the notes",
         [&] {
             // Lower case against \"ABC\" in the notes, so the match must ignore letter case. The
             // next three rows keep the notes at \"work\" and put the text in one other name each,
             // so only that name can produce the match.
             view().SearchText = QStringLiteral("abc");
             return at(alpha, day(10), QStringLiteral("fix the ABC bug"));
         },
         true, false},
        {"\"abc\" in the project's name",
         [&] {
             view().SearchText = QStringLiteral("abc");
             setIn({abcJob});
             return at(abcJob, day(10));
         },
         true, false},
        {"\"abc\" in the category's name",
         [&] {
             view().SearchText = QStringLiteral("abc");
             return at(alpha, day(10), QStringLiteral("work"), abcCat);
         },
         true, false},
        {"\"abc\" in the client's name",
         [&] {
             view().SearchText = QStringLiteral("abc");
             setIn({clientJob});
             return at(clientJob, day(10));
         },
         true, false},
        {"no match, and the project has no client",
         [&] {
             // Neither \"other things\", \"Alpha\" nor \"Design\" contains the text, so the search
             // gets as far as the client, and this project has none. The filter must cope with
             // that and answer no.
             view().SearchText = QStringLiteral("abc");
             return at(alpha, day(10), QStringLiteral("other things"), design);
         },
         false, false},
        {"an expense while expenses are hidden",
         [&] {
             list->HideExpenses = true;
             return at(alpha, day(10), QStringLiteral("taxi"), nullptr, nullptr, false, true);
         },
         false, false},
        {"an expense while time sessions are hidden",
         [&] {
             // The two hide switches are independent: this one drops time sessions only and leaves
             // the expense in the list.
             list->HideSessions = true;
             return at(alpha, day(10), QStringLiteral("taxi"), nullptr, nullptr, false, true);
         },
         true, false},
        {"a time session while time sessions are hidden",
         [&] {
             list->HideSessions = true;
             return at(alpha, day(10));
         },
         false, false},
        // A set of projects is what the user chose: one archived since stays.
        {"an archived project in the set while archived ones are hidden",
         [&] {
             setIn({shelved});
             return at(shelved, day(10));
         },
         true, false},
        {"an archived project with all projects while archived ones are hidden",
         [&] {
             list->ShowAllProjects = true;
             return at(shelved, day(10));
         },
         false, false},
        {"an archived project shown and in the set",
         [&] {
             list->ShowArchived = true;
             setIn({shelved});
             return at(shelved, day(10));
         },
         true, false},
        {"an archived project shown but not in the set",
         [&] {
             // Showing archived projects does not widen the set. It still holds only alpha, so the
             // session of the shelved project is refused until the project is added or all
             // projects are shown.
             list->ShowArchived = true;
             return at(shelved, day(10));
         },
         false, false},
        {"an archived project shown with all projects",
         [&] {
             list->ShowArchived = true;
             list->ShowAllProjects = true;
             return at(shelved, day(10));
         },
         true, false},
        {"a category outside the category set",
         [&] {
             // reset() has just made the list admit every category, so these two calls must
             // between them end that state. Otherwise travel would be admitted although only
             // design was added.
             list->CatRemoveAll(false);
             list->CatAdd(design, false);
             return at(alpha, day(10), QStringLiteral("w"), travel);
         },
         false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        reset();
        const auto s = r.make();
        // Cleared a second time because make() changes bounds, members and sessions, and the list
        // may run its own filter meanwhile. Only the call below should be able to raise the flag
        // that is compared.
        list->RejectedHiddenSessions = false;
        EXPECT_EQ(list->isSessionValid(s), r.admitted);
        EXPECT_EQ(list->RejectedHiddenSessions, r.rejectedHidden);
        EXPECT_TRUE(list->SafetyLock.IsFree());
    }
}

// A list without a view state (the report and version-1 windows) shows what
// its own sets and bounds admit: all members, done sessions, no search.
TEST_F(SessionListFilter, AListWithoutAViewStateShowsWhatItsSetsAdmit) {
    auto other = cEmployee::makeLocal(QStringLiteral("Bob Other"), QStringLiteral("BO"));
    auto done = at(alpha, day(10), QStringLiteral("done"), design, other, true);
    auto elsewhere = at(beta, day(10));
    SessionBox_o bare(headings());
    bare.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    bare.ProjectAdd(alpha, false);
    // The history only grows, so its present text serves as a mark: warningsSince() cuts off as
    // many characters as the mark has and returns the rest.
    const QString mark = Debug::WarningHistory();
    EXPECT_TRUE(bare.isSessionValid(done));
    EXPECT_FALSE(bare.isSessionValid(elsewhere));
    bare.SubtotalList = {1};
    bare.UpdateSessions();
    // The session is done and belongs to another member, and is still listed, because no view
    // state is there to hide either. The one in beta is missing since beta is not in this list's
    // own set.
    EXPECT_EQ(bare.GetActiveSessions(), (std::vector<std::shared_ptr<Session>>{done}));
    ASSERT_EQ(bare.ListCount(), 1) << "one project line, no session line without details";
    EXPECT_EQ(warningsSince(mark), QString()) << "no warning per candidate";
    // The report window's team-member popup: a choice of members narrows the
    // list, a choice of all widens it again.
    auto mine = at(alpha, day(11), QStringLiteral("mine"), design, me());
    // The message is returned as a pointer to the base type because the list is given every kind
    // of selection through Updater. DataList is filled through the pointer the message already
    // holds.
    const auto members = [](int64_t action, NamedDataList items) {
        auto m = std::make_shared<UpdaterEmployees>();
        m->Action = action;
        *m->DataList = std::move(items);
        return std::shared_ptr<Updater>(m);
    };
    bare.UpdateByEmployees(members(Updater::kItems, {me()}));
    EXPECT_TRUE(bare.isSessionValid(mine));
    EXPECT_FALSE(bare.isSessionValid(done)) << "another member's session";
    bare.UpdateByEmployees(members(Updater::kAll, {}));
    EXPECT_TRUE(bare.isSessionValid(done));
}

// Checks the stored bound on a bare list first, then what the view receives, when a changed bound
// reloads, and what the list answers when it has no bound at all.
TEST_F(SessionListFilter, BoundsAreNormalisedToTheirDayAndPassedToTheView) {
    struct Row {
        const char* name;
        bool high;
        Date given;
        Date stored;
        const char* warning;
    };
    // Only the minute decides. An end of 14:59:30 and a start of 05:00:40 are kept with their odd
    // seconds, while 14:30 becomes 23:59:59 and 05:10 becomes 00:00:00 of the same day, each with
    // a warning.
    const Row rows[] = {
        {"an end at minute 59 is kept", true, day(12, 14, 59, 30), day(12, 14, 59, 30), nullptr},
        {"an end at another minute ends its day", true, day(12, 14, 30), day(12, 23, 59, 59),
         "EVENT: End dates should end in 23:59.59"},
        {"a start at minute 0 is kept", false, day(5, 5, 0, 40), day(5, 5, 0, 40), nullptr},
        {"a start at another minute starts its day", false, day(5, 5, 10), day(5, 0),
         "NOTE: Start dates should start with 00:00:00"},
    };
    // The list's own normalising, on a list without a view state (the
    // view's setters normalise once more and warn on their own).
    SessionBox_o bare(headings());
    bare.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString mark = Debug::WarningHistory();
        if (r.high) {
            bare.SetHighDate(r.given, false);
            // Asserted and not just expected, because the next line dereferences the optional.
            ASSERT_TRUE(bare.HighDate);
            EXPECT_EQ(*bare.HighDate, r.stored);
        } else {
            bare.SetLowDate(r.given, false);
            ASSERT_TRUE(bare.LowDate);
            EXPECT_EQ(*bare.LowDate, r.stored);
        }
        // A row without a warning is checked for the words both warnings share, \"dates should\",
        // so neither the start nor the end message can slip through. Other text in the history
        // does not fail the row.
        const QString warnings = warningsSince(mark);
        if (r.warning)
            EXPECT_TRUE(warnings.contains(QString::fromLatin1(r.warning))) << warnings.toStdString();
        else
            EXPECT_FALSE(warnings.contains(QStringLiteral("dates should"))) << warnings.toStdString();
    }
    // The view follows the list's bounds.
    list->SetHighDate(day(12, 14, 30), false);
    EXPECT_EQ(view().HighDate, list->HighDate);
    EXPECT_EQ(*view().HighDate, day(12, 23, 59, 59));

    // The same end again reloads nothing, whatever reload says; another does.
    const int before = reloads();
    // The bound given earlier was 14:30 and was stored as 23:59:59, so this value equals the
    // stored one although it differs from what was passed then. An equal bound must not reload
    // even with the reload argument true.
    list->SetHighDate(day(12, 23, 59, 59), true);
    EXPECT_EQ(reloads(), before);
    list->SetHighDate(day(13, 23, 59, 59), true);
    EXPECT_EQ(reloads(), before + 1);

    // No start bound: the zero date, and GetLowDate answers the earliest
    // session instead (ticked ones only when asked).
    auto early = at(alpha, day(2), QStringLiteral("early"), nullptr, nullptr, true);
    auto later = at(alpha, day(4));
    list->SetLowDate(std::nullopt, false);
    ASSERT_TRUE(list->LowDate);
    EXPECT_EQ(list->LowDate->TotalSeconds(), 0);
    // Removes the end of 13 March as well, so that GetHighDate has to answer from the sessions and
    // not from a bound.
    list->SetHighDate(std::nullopt, false);
    // Both setters were told not to reload, so the list is brought up to date here before it is
    // questioned. With ticked sessions counted the earliest is 2 March, without them 4 March, and
    // the latest is 4 March.
    list->UpdateSessions();
    EXPECT_EQ(list->GetLowDate(true), early->TheDate());
    EXPECT_EQ(list->GetLowDate(false), later->TheDate());
    EXPECT_EQ(list->GetHighDate(true), later->TheDate());
    EXPECT_TRUE(list->SafetyLock.IsFree());
}

// The sets and what each operation reloads. describe() sums the list up.
TEST_F(SessionListFilter, SetsChangeAsTheirOperationsSay) {
    auto shelved = newProject(QStringLiteral("Shelved"));
    shelved->SetArchived(true);
    at(alpha, day(10), QStringLiteral("a"), design);
    at(beta, day(10), QStringLiteral("b"), travel);
    auto bob = cEmployee::makeLocal(QStringLiteral("Bob Other"), QStringLiteral("BO"));
    // A star means that everything is admitted, whatever the count says. \"P2* C0* E0 S2\" reads
    // as two projects in the set with all shown, no category held but each one admitted, no
    // member, and two active sessions.
    const auto describe = [&] {
        return QStringLiteral("P%1%2 C%3%4 E%5 S%6")
            .arg(list->GetTotalProjects())
            .arg(list->ShowAllProjects ? QStringLiteral("*") : QString())
            .arg(list->GetTotalCats())
            .arg(list->CatsHaveAll ? QStringLiteral("*") : QString())
            .arg(list->Employees.size())
            .arg(list->GetActiveSessions().size());
    };
    // The text in after is compared as a prefix, so a row can leave out the session count. A null
    // logged means that messages are not checked for that row.
    struct Row {
        const char* name;
        std::function<void()> act;
        const char* after;
        int reloads;
        const char* logged;
    };
    // A list just set up admits every category and gathers no project.
    SessionBox_o fresh(headings());
    fresh.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(fresh.GetTotalProjects(), 0);
    EXPECT_EQ(fresh.GetTotalCats(), 0);
    EXPECT_FALSE(fresh.HaveProject(alpha));
    // The category set is empty, yet design is admitted, because a new list stands for all
    // categories. Projects work the other way round: an empty set holds none.
    EXPECT_TRUE(fresh.CatHave(design));
    EXPECT_EQ(fresh.OKToUpdate, 1);
    EXPECT_TRUE(fresh.Employees.isEmpty());
    ASSERT_TRUE(fresh.LowDate);
    EXPECT_EQ(fresh.LowDate->TotalSeconds(), 0) << "the zero date: no start bound";
    EXPECT_FALSE(fresh.HighDate);

    // Rows build on each other. Emptying the set drops the sessions at once, and S0 then lasts
    // through the next two rows because neither reloads; \"one project\" brings alpha's session
    // back. Project duplicates are kept while category duplicates are folded into one. C3* shows
    // the store holding three categories, and removing design leaves C2 without the star, so the
    // set no longer stands for all.
    const Row rows[] = {
        {"all projects leave the archived out of the set", [&] { list->AddAllProjects(); }, "P2* C0* E0 S2", 1,
         nullptr},
        {"adding while all are shown does nothing", [&] { list->ProjectAdd(beta, true); }, "P2* C0* E0 S2", 0,
         nullptr},
        {"emptying the set forgets the sessions", [&] { list->RemoveAllProjects(false); }, "P0 C0* E0 S0", 0,
         nullptr},
        {"a project given twice counts twice", [&] { list->SetProjects({alpha, alpha}); }, "P2* C0* E0 S0", 0,
         nullptr},
        {"removing a project not in the set", [&] { list->RemoveProject(beta, true); }, "P2* C0* E0 S0", 0,
         nullptr},
        {"one project", [&] { list->SetProject(alpha); }, "P1 C0* E0 S1", 2, nullptr},
        {"a category given twice counts once", [&] { list->SetCategories({design, design}); }, "P1 C1 E0 S1", 0,
         nullptr},
        {"every category of the store", [&] { list->SetCategories(app->CatKeeper->GetAll(true)); }, "P1 C3* E0", 0,
         nullptr},
        {"removing one clears all", [&] { list->CatRemove(design, false); }, "P1 C2 E0", 0, nullptr},
        {"removing a category not in the set reloads anyway", [&] { list->CatRemove(design, false); }, "P1 C2 E0", 1,
         "Internal error: Couldn't find Design to remove from the session box"},
        {"removing all categories under the lock reloads inside it", [&] { list->CatRemoveAll(true); },
         "P1 C0 E0 S0", 1, nullptr},
        {"a member", [&] { list->EmployeeAdd(me(), false, false); }, "P1 C0 E1 S0", 0, nullptr},
        {"the same member again replaces it", [&] { list->EmployeeAdd(me(), false, false); }, "P1 C0 E1 S0", 0,
         nullptr},
        {"another member after clearing", [&] { list->EmployeeAdd(bob, true, true); }, "P1 C0 E1 S0", 1, nullptr},
        {"no member", [&] { list->EmployeeAdd(nullptr, true, false); }, "P1 C0 E1 S0", 0,
         "SessionBox.Employee add given a nil employee!"},
        {"a member's new UID", [&] { list->EmployeeIDChanged(bob->GetUID(), QStringLiteral("E-NEW")); },
         "P1 C0 E1 S0", 0, nullptr},
        {"an unknown old UID", [&] { list->EmployeeIDChanged(QStringLiteral("E-NONE"), QStringLiteral("E-X")); },
         "P1 C0 E1 S0", 0, "SessionBox_o.EmployeeIDChanged oldID not found E-NONE"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int before = reloads();
        const QString mark = Debug::WarningHistory();
        r.act();
        EXPECT_TRUE(describe().startsWith(QString::fromLatin1(r.after))) << describe().toStdString();
        EXPECT_EQ(reloads() - before, r.reloads);
        if (r.logged) {
            // A message may arrive as a warning or as a log entry, so both are searched. The
            // warnings start at this row's mark but the log is taken from its beginning, so a new
            // row needs a text that no earlier row has logged.
            const QString all = warningsSince(mark) + log.msgs().join(QLatin1Char('\n'));
            EXPECT_TRUE(all.contains(QString::fromLatin1(r.logged))) << all.toStdString();
        }
        EXPECT_TRUE(list->SafetyLock.IsFree());
    }
    // Members are keyed by UID, so a changed UID has to move the entry to a new key. The next
    // check wants the old key gone, and its second half covers the case where bob's record itself
    // now carries the new UID.
    EXPECT_TRUE(list->Employees.contains(QStringLiteral("E-NEW")));
    EXPECT_FALSE(list->Employees.contains(bob->GetUID()) && bob->GetUID() != QStringLiteral("E-NEW"));
    // While the view shows all members the count is the store's.
    view().SetShowAllEmployees(true);
    // The set holds only bob at this point, so the count comes from the store while all members
    // are shown and drops to 1 as soon as they are not.
    EXPECT_EQ(list->GetTotalEmployees(), app->EmployeeKeeper->GetNumberOfEmployees());
    view().SetShowAllEmployees(false);
    EXPECT_EQ(list->GetTotalEmployees(), 1);
    // CatHave answers every category while the set stands for all.
    list->CatsHaveAll = true;
    EXPECT_TRUE(list->CatHave(travel));
    EXPECT_TRUE(list->SafetyLock.IsFree());
}

// Sends each selection through ReceiveBC, the entry a real message takes, and not through the
// list's own operations. An unusable message must still be reported as handled, and must leave the
// list in a defined state with its lock released.
TEST_F(SessionListFilter, SelectorMessagesReplaceOrWidenASetAndReloadOnce) {
    list = makeList(true);
    // The list was just replaced, so the settings made in SetUp are gone with the old one and have
    // to be repeated.
    list->ShowAllProjects = false;
    list->ProjectAdd(alpha, false);
    at(alpha, day(10), QStringLiteral("a"), design);
    at(beta, day(10), QStringLiteral("b"), travel);
    auto bob = cEmployee::makeLocal(QStringLiteral("Bob Other"), QStringLiteral("BO"));
    // A selection message as the record selectors post it: the records by
    // their shared face, whatever their kind.
    const auto message = [](auto kind, int64_t action, NamedDataList items) {
        // kind is passed only for its type: decltype picks the message class, so one lambda serves
        // projects, categories and members.
        auto m = std::make_shared<decltype(kind)>();
        m->Action = action;
        *m->DataList = std::move(items);
        // A QVariant remembers the exact type it was given, so the pointer is converted to the
        // base type before it is wrapped for ReceiveBC.
        return std::shared_ptr<Updater>(m);
    };
    const auto projects = [&](int64_t action, NamedDataList items) {
        return message(UpdaterProjects(), action, std::move(items));
    };
    const auto categories = [&](int64_t action, NamedDataList items) {
        return message(UpdaterCategories(), action, std::move(items));
    };
    const auto members = [&](int64_t action, NamedDataList items) {
        return message(UpdaterEmployees(), action, std::move(items));
    };
    const auto describe = [&] {
        QStringList cats;
        for (size_t i = 1; i < list->Cats.size(); ++i)
            cats << list->Cats[i]->Name();
        return QStringLiteral("P%1%2 C[%3]%4 E%5 S%6")
            .arg(list->GetTotalProjects())
            .arg(list->ShowAllProjects ? QStringLiteral("*") : QString())
            .arg(cats.join(QLatin1Char(',')))
            .arg(list->CatsHaveAll ? QStringLiteral("*") : QString())
            .arg(list->Employees.size())
            .arg(list->GetActiveSessions().size());
    };
    struct Row {
        const char* name;
        std::shared_ptr<Updater> message;
        const char* after;
        int reloads;
        const char* logged;
    };
    // As the rows show, action 0 replaces a set, 1 refreshes, 3 means all and 2 is ignored. State
    // carries over from row to row. A wrong record stops the update where it stands: from beta and
    // design, beta is already in, hence P1, with no reload and no sessions. A failing member list
    // keeps its earlier sessions instead, S2. \"All\" ignores the records sent for projects but
    // takes them for categories, which is why those appear by name without a star.
    const Row rows[] = {
        {"projects picked", projects(0, {alpha, beta}), "P2 C[]* E0 S2", 1, nullptr},
        {"projects refreshed: nothing", projects(1, {}), "P2 C[]* E0 S2", 0, nullptr},
        {"all projects, whatever the list says", projects(3, {alpha}), "P2* C[]* E0 S2", 1, nullptr},
        {"projects with an unknown action", projects(2, {beta}), "P2* C[]* E0 S2", 0, nullptr},
        {"a category among the projects", projects(0, {beta, design}), "P1 C[]* E0 S0", 0,
         "SessionBox_o.UpdateByProjects"},
        {"all projects again", projects(3, {}), "P2* C[]* E0 S2", 1, nullptr},
        {"two categories picked", categories(0, {design, travel}), "P2* C[Design,Travel] E0 S2", 1, nullptr},
        {"categories refreshed", categories(1, {}), "P2* C[Design,Travel] E0 S2", 1, nullptr},
        {"no category picked", categories(0, {}), "P2* C[] E0 S0", 1, nullptr},
        {"a category that is none", categories(0, {design, nullptr}), "P2* C[Design] E0 S0", 0,
         "SessionBox_o.UpdateByCategories exception"},
        {"a project among the categories", categories(0, {travel, alpha}), "P2* C[Travel] E0 S0", 0,
         "SessionBox_o.UpdateByCategories exception"},
        {"all categories", categories(3, {design, travel}), "P2* C[Design,Travel] E0 S2", 1, nullptr},
        {"members picked", members(0, {me(), bob}), "P2* C[Design,Travel] E2 S2", 1, nullptr},
        {"members refreshed", members(1, {}), "P2* C[Design,Travel] E2 S2", 1, nullptr},
        {"a member that is none", members(0, {bob, nullptr}), "P2* C[Design,Travel] E1 S2", 0,
         "SessionBox_o.UpdatebyEmployee exception."},
        {"members with an unknown action", members(2, {me()}), "P2* C[Design,Travel] E1 S2", 0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int before = reloads();
        const QString mark = Debug::WarningHistory();
        EXPECT_TRUE(list->ReceiveBC(QVariant::fromValue(r.message))) << "handled";
        EXPECT_EQ(describe(), QString::fromLatin1(r.after));
        EXPECT_EQ(reloads() - before, r.reloads);
        if (r.logged)
            EXPECT_TRUE(warningsSince(mark).contains(QString::fromLatin1(r.logged))) << warningsSince(mark).toStdString();
        EXPECT_TRUE(list->SafetyLock.IsFree());
    }
}

// A selector keeps the message it last posted and posts it again (a report's
// drawer, a popup after a rebuild). Meanwhile its records may have been merged
// away, once or twice, or deleted: the list then shows what stands for them
// now, never the sessions of a record that is gone (an empty list would say
// the hours are not there).
TEST_F(SessionListFilter, AHeldSelectionShowsTheRecordsThatStandForItsRecordsNow) {
    list = makeList(true);
    list->ShowAllProjects = false;
    struct Row {
        const char* name;
        // Builds the records, posts nothing; returns the message a selector
        // held before the store changed, after changing it.
        std::function<std::shared_ptr<Updater>()> held;
        const char* projects;  // the list's project set by name
        const char* cats;      // the list's category set by name
        int sessions;
    };
    // A null beyond slot 0 is written as \"nil\", so a record that was not resolved shows up as a
    // failed comparison and not as a crash.
    const auto names = [&] {
        QStringList ps, cs;
        for (size_t i = 1; i < list->myProjects.size(); ++i)
            ps << (list->myProjects[i] ? list->myProjects[i]->Name() : QStringLiteral("nil"));
        for (size_t i = 1; i < list->Cats.size(); ++i)
            cs << (list->Cats[i] ? list->Cats[i]->Name() : QStringLiteral("nil"));
        return std::pair{ps.join(QLatin1Char(',')), cs.join(QLatin1Char(','))};
    };
    const Row rows[] = {
        {"a project merged once",
         [&] {
             auto gone = newProject(QStringLiteral("Gone1"));
             auto kept = newProject(QStringLiteral("Kept1"));
             at(gone, day(11), QStringLiteral("g"));
             at(kept, day(12), QStringLiteral("k"));
             auto m = std::make_shared<UpdaterProjects>();
             // The message must take the record before the merge, since the case under test is a
             // selection older than the change in the store.
             m->SetData(gone);
             app->ProjectKeeper->MergeProjects(kept, gone);
             return std::shared_ptr<Updater>(m);
         },
         "Kept1", "", 2},
        {"a project merged twice, beside a live one",
         [&] {
             auto gone = newProject(QStringLiteral("Gone2"));
             auto mid = newProject(QStringLiteral("Mid2"));
             auto kept = newProject(QStringLiteral("Kept2"));
             at(gone, day(13), QStringLiteral("g"));
             at(beta, day(13), QStringLiteral("b"));
             auto m = std::make_shared<UpdaterProjects>();
             m->SetDataMultiple(std::make_shared<NamedDataList>(NamedDataList{gone, beta}));
             // Two merges in a row, so the held record leads to Mid2, which is itself gone. The
             // list has to follow both steps to Kept2 and keep the order of the selection. The two
             // sessions are the merged one and beta's.
             app->ProjectKeeper->MergeProjects(mid, gone);
             app->ProjectKeeper->MergeProjects(kept, mid);
             return std::shared_ptr<Updater>(m);
         },
         "Kept2,Beta", "", 2},
        {"a project merged into one picked beside it",
         [&] {
             auto gone = newProject(QStringLiteral("Gone3"));
             auto kept = newProject(QStringLiteral("Kept3"));
             at(gone, day(14), QStringLiteral("g"));
             auto m = std::make_shared<UpdaterProjects>();
             // Both records now lead to Kept3, which must appear once in the set, and its single
             // session must be counted once.
             m->SetDataMultiple(std::make_shared<NamedDataList>(NamedDataList{gone, kept}));
             app->ProjectKeeper->MergeProjects(kept, gone);
             return std::shared_ptr<Updater>(m);
         },
         "Kept3", "", 1},
        {"a project deleted beside a live one",
         [&] {
             auto gone = newProject(QStringLiteral("Gone4"));
             at(gone, day(15), QStringLiteral("g"));
             auto m = std::make_shared<UpdaterProjects>();
             m->SetDataMultiple(std::make_shared<NamedDataList>(NamedDataList{gone, alpha}));
             // Nothing stands for a deleted project, so it drops out and alpha remains. Alpha has
             // no session yet in this test, hence the count of 0.
             gone->DeleteMe(false);
             return std::shared_ptr<Updater>(m);
         },
         "Alpha", "", 0},
        {"a category deleted into another",
         [&] {
             // Names the project set outright, so the row does not depend on what the row before
             // it left. The session created below is alpha's only one, and it is found under Kept5
             // once its category has been deleted into that one.
             list->myProjects = {nullptr, alpha};
             auto gone = newCategory(QStringLiteral("Gone5"), Currency());
             auto kept = newCategory(QStringLiteral("Kept5"), Currency());
             at(alpha, day(16), QStringLiteral("g"), gone);
             auto m = std::make_shared<UpdaterCategories>();
             m->SetData(gone);
             EXPECT_TRUE(app->CatKeeper->DeleteCategory(gone, kept));
             return std::shared_ptr<Updater>(m);
         },
         "Alpha", "Kept5", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A category message narrows the set, which would hide uncategorised sessions from a row
        // that follows it, so every row starts with all categories admitted.
        list->CatsHaveAll = true;
        const auto message = r.held();
        EXPECT_TRUE(list->ReceiveBC(QVariant::fromValue(message)));
        const auto [ps, cs] = names();
        EXPECT_EQ(ps, QString::fromLatin1(r.projects));
        // An empty cats text means that the category set is not compared in this row.
        if (*r.cats)
            EXPECT_EQ(cs, QString::fromLatin1(r.cats));
        EXPECT_EQ(int(list->GetActiveSessions().size()), r.sessions);
        EXPECT_TRUE(list->SafetyLock.IsFree());
    }
}

}  // namespace

// A report window tells its list that the store's projects changed with a
// refresh message: the list follows the projects it holds to what stands for
// them now, reloading once when that changed its set and not at all when it
// did not, and a set whose every project is gone is left empty.
TEST_F(SessionListFilter, AProjectRefreshFollowsTheSetToWhatStandsForItNow) {
    list = makeList(true);
    list->ShowAllProjects = false;
    auto gamma = newProject(QStringLiteral("Gamma"));
    auto delta = newProject(QStringLiteral("Delta"));
    at(alpha, day(10), QStringLiteral("a"));
    at(beta, day(10), QStringLiteral("b"));
    // The set is written directly, which gathers no sessions, so UpdateSessions() follows to start
    // the table with both sessions in the list.
    list->myProjects = {nullptr, alpha, beta};
    list->UpdateSessions();
    struct Row {
        const char* name;
        std::function<void()> meanwhile;
        const char* projects;  // the set afterwards, by name
        int reloads;
        int sessions;
    };
    // The rows follow one chain of changes and cannot be reordered. After the second merge in the
    // third row both sessions belong to Beta, so the set shrinks to one project while the count
    // stays 2. Renaming keeps the same record, so the new name shows without a reload. Deleting
    // the last project leaves the set empty and costs one reload.
    const Row rows[] = {
        {"nothing changed", [] {}, "Alpha,Beta", 0, 2},
        {"Alpha merged into Gamma", [&] { app->ProjectKeeper->MergeProjects(gamma, alpha); }, "Gamma,Beta", 1, 2},
        {"Gamma merged into Delta, Delta into Beta",
         [&] {
             // Delta must take over Gamma before it is merged itself, so that the list has to
             // follow a chain. Each merge changes the set and reloads once, which makes the 2 of
             // this row; the refresh afterwards adds none.
             app->ProjectKeeper->MergeProjects(delta, gamma);
             app->ProjectKeeper->MergeProjects(beta, delta);
         },
         "Beta", 2, 2},
        {"Beta renamed in letter case", [&] { EXPECT_TRUE(app->ProjectKeeper->RenameProject(beta, "BETA")); }, "BETA",
         0, 2},
        {"Beta deleted", [&] { app->ProjectKeeper->Delete(beta); }, "", 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The sessions a merge moves are announced at once, and the list
        // follows its set then; a deletion waits for the refresh.
        const int before = reloads();
        // The reload count was taken before this call, so the expected number covers the change in
        // the store and the refresh together.
        r.meanwhile();
        auto refresh = std::make_shared<UpdaterProjects>();
        refresh->Action = Updater::kRefresh;
        EXPECT_TRUE(list->ReceiveBC(QVariant::fromValue(std::shared_ptr<Updater>(refresh))));
        QStringList names;
        for (size_t i = 1; i < list->myProjects.size(); ++i)
            names << list->myProjects[i]->Name();
        EXPECT_EQ(names.join(QLatin1Char(',')), QString::fromLatin1(r.projects));
        EXPECT_EQ(reloads() - before, r.reloads);
        EXPECT_EQ(int(list->GetActiveSessions().size()), r.sessions);
        EXPECT_TRUE(list->SafetyLock.IsFree());
    }
}
