// What a session block read leads to, and the writers' own rules.
#include "tests/support/LocalTimeText.h"
#include "tests/sync/datafile/CloudDataFileFixture.h"

#include <functional>

namespace {

// Fixture for reading and writing data file blocks by hand. Its one addition is a complete session
// block as a list of lines, in which a test changes a single value, so that a different outcome
// can come only from that value or from the state prepared before the read.
class BlockRules : public CloudDataFileFixture {
protected:
    // A current-layout session block with one value replaced.
    static QStringList block(int line = -1, const QString& value = {}) {
        // Positions count from the SESSION marker at 0. The tests below rely on 1 for the start, 7
        // for the category, 9 for the calendar UID, 10 for the sequence, 12 for the member, 14 for
        // the modification and 20 for the UID "S-read". Times are seconds since 1904: 3855988800
        // is 2026-03-10 12:00:00.
        QStringList l = {"SESSION", "3855988800", "600", "0", "note", "0", "0", "Nowhere", "False",
                         "CAL-1", "0", "False", "Ann Smith", "AS", "3855988800", "0", "True",
                         "Reserved", "False", "3855989400", "S-read", "True", "", "Reserved",
                         "Reserved", "Reserved"};
        // The default of -1 leaves the block as it is, so block() alone gives the plain one.
        if (line >= 0)
            l[line] = value;
        return l;
    }
};

// Each row starts from an empty session store and a new target project, prepares its state, reads
// one block and compares the result reported with what the store and the project then hold. Those
// two must agree: only R::Added may leave the session in either.
TEST_F(BlockRules, WhatASessionBlockReadLeadsTo) {
    using R = Session::ReadResult;
    // An hour after the block's modification (12:00 on the wall), a day
    // before the later one.
    clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(13, 0)));
    struct Row {
        const char* name;
        QStringList lines;
        // Runs after the target project is made and before the read, so it can change the import
        // style, the project or the signed-in user.
        std::function<void(ImportStyle&, const std::shared_ptr<Project>&)> prepare;
        R result;
        // Extra checks on the session returned; left null where the common checks say enough.
        std::function<void(const std::shared_ptr<Session>&)> check;
        // Text that must be among the warnings of the read. Null means that warnings are not
        // looked at, not that none may come.
        const char* warning;
    };
    // The loop calls prepare without testing it, and an empty std::function would throw, so rows
    // with nothing to prepare need this one.
    const auto none = [](ImportStyle&, const std::shared_ptr<Project>&) {};
    // Filled by one row's prepare and read by the same row's check. They are captured by
    // reference, so they have to be declared before the table and live as long as it.
    std::shared_ptr<Session> older;
    std::shared_ptr<Project> olderIn;
    const Row rows[] = {
        {"read and kept", block(), none, R::Added,
         [&](const std::shared_ptr<Session>& s) {
             // No category is called "Nowhere" here, so the session falls back to the store's "no
             // category" and is still kept.
             EXPECT_EQ(s->TheCategory(), app->CatKeeper->GetNoCategory());
         },
         "Bad category found on read in project Target"},
        {"a negative duration becomes 0", block(3, "-900"), none, R::Added,
         [](const std::shared_ptr<Session>& s) { EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 0); },
         "Session read negative duration note"},
        {"an empty calendar UID is made", block(9, ""), none, R::Added,
         [](const std::shared_ptr<Session>& s) { EXPECT_TRUE(s->iCalUID().startsWith("CAL-")); },
         nullptr},
        {"a start of exactly 0 (1904-01-01 00:00:00) is read, with a note", block(1, "0"), none, R::Added,
         [](const std::shared_ptr<Session>& s) { EXPECT_EQ(s->TheDate().TotalSeconds(), 0); },
         "Total seconds was zero!"},
        {"a sequence above 99000 is read", block(10, "99001"), none, R::Added,
         [](const std::shared_ptr<Session>& s) { EXPECT_EQ(s->Sequence, 99001); },
         "Sequence is > 99000!"},
        {"sessions not imported", block(),
         [](ImportStyle& st, const std::shared_ptr<Project>&) { st.DontImportSessions = true; },
         R::LeftOut, nullptr, nullptr},
        // The other file's archived projects are left out, sessions and all,
        // by the project store; a project archived here takes the merged work
        // that is still open in the other file, or its hours would be lost.
        {"a project archived here during a merge",
         block(),
         [](ImportStyle& st, const std::shared_ptr<Project>& p) {
             st.Style = 2;
             p->SetArchived(true);
         },
         R::Added, nullptr, nullptr},
        {"the store holds that UID, modified later",
         block(),
         [&](ImportStyle&, const std::shared_ptr<Project>& p) {
             // Made with the block's own UID while the clock stands at 13:00. The block was
             // modified at 12:00, an hour earlier, so the stored session wins.
             p->AddSession(Date::now(), 1, "newer", nullptr, Currency(), Currency(), "S-read", true,
                           false, nullptr, false, QString(), true, false);
         },
         R::LeftOut, nullptr, nullptr},
        {"the store holds that UID, modified earlier: the file's copy takes its place",
         block(14, "3856100000"),
         [&](ImportStyle&, const std::shared_ptr<Project>& p) {
             // The block says 3856100000 here, 111200 seconds or almost 31 hours after 12:00,
             // while this session is made at 13:00 on the first day. The file's copy is therefore
             // the later one.
             olderIn = p;
             older = p->AddSession(Date::now(), 1, "older", nullptr, Currency(), Currency(), "S-read", true,
                                   false, nullptr, false, QString(), true, false);
         },
         R::Added,
         [&](const std::shared_ptr<Session>& s) {
             // Both sessions have the same UID, so the comment and the object itself tell which of
             // them stayed: "note" is the file's, "older" the store's.
             EXPECT_EQ(s->Comment(), "note");
             EXPECT_FALSE(olderIn->HaveSession(older));
             EXPECT_TRUE(olderIn->HaveSession(s));
         },
         nullptr},
        {"every session to the user", block(12, "Someone Else"),
         [](ImportStyle& st, const std::shared_ptr<Project>&) { st.ReassignAllEmployees = true; },
         R::Added,
         [&](const std::shared_ptr<Session>& s) { EXPECT_EQ(s->Employee(), me()); }, nullptr},
        {"another member while cloud syncing",
         block(12, "Bob Jones"),
         [&](ImportStyle&, const std::shared_ptr<Project>&) {
             // Bob has to be made before the sign-in, as no local members are made once cloud sync
             // is on. He is then found but is not the signed-in user, which gives LeftOut; a name
             // that is not found gives NotRead in the next row.
             app->EmployeeKeeper->CreateNewEmployeeLocal("Bob Jones", "BJ");
             signInToTheCloud();
         },
         R::LeftOut, nullptr, nullptr},
        {"a member that can be neither found nor made", block(12, "Nobody Here"),
         [&](ImportStyle&, const std::shared_ptr<Project>&) { signInToTheCloud(); },
         R::NotRead, nullptr, "Could not get or make employee on session read"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share the UID "S-read". A session left from the row before would be compared
        // with the new block by its modification time and could change the result.
        app->SessionKeeper->EraseAll();
        auto target = newProject(QStringLiteral("Target"));
        ImportStyle style;
        row.prepare(style, target);
        // Called to drop the warnings gathered so far, so that the check below sees those of this
        // read only.
        newWarnings();
        DiskIO io;
        // The reader starts after the SESSION marker, hence mid(1). "NEXT" stands for whatever
        // follows the block in a real file.
        load(io, row.lines.mid(1) + QStringList{"NEXT"});
        Session::ReadResult result = R::NotRead;
        auto s = Session::ReadFromFile(target, io, 24, style, false, &result);
        // Ends the cloud sync that some rows turn on, before the checks and the next row.
        app->Prefs->WinPrefSyncCloud = false;
        EXPECT_FALSE(App::Quitting());
        // This holds for sessions left out or not read as well. A reader that stopped early would
        // leave the rest of the block to be taken for the next record.
        EXPECT_EQ(io.Get(true), "NEXT") << "the whole block is taken";
        EXPECT_EQ(result, row.result);
        EXPECT_FALSE(s->Freeze);
        // Compares the objects, not just the UID: where the stored session was modified later, the
        // store does hold "S-read", but not the one just read.
        const bool kept = app->SessionKeeper->GetSession("S-read") == s;
        EXPECT_EQ(kept, row.result == R::Added);
        EXPECT_EQ(target->HaveSession(s), row.result == R::Added);
        if (row.check)
            row.check(s);
        if (row.warning) {
            EXPECT_TRUE(newWarnings().contains(row.warning)) << row.warning;
        }
        // The other half of what signInToTheCloud() set; the next row must start without a
        // signed-in user.
        app->Dravik->CurrentUserID = 0;
    }
}

// The session is marked for the cloud under both styles, but its change is posted only when the
// style is not 0.
TEST_F(BlockRules, MergedSessionsAreRecordedForSavingAndTheCloud) {
    auto target = newProject(QStringLiteral("Target"));
    for (const int style : {0, 2}) {
        SCOPED_TRACE(style);
        app->SessionKeeper->EraseAll();
        clearRecorders();
        DiskIO io;
        load(io, block().mid(1));
        ImportStyle st;
        st.Style = style;
        Session::ReadResult result;
        auto s = Session::ReadFromFile(target, io, 24, st, false, &result);
        ASSERT_EQ(result, Session::Added);
        EXPECT_TRUE(s->UpdateForCloud());
        // What was posted is looked at only after the flush.
        flush();
        EXPECT_EQ(recorded.posted.contains("S-read"), style != 0);
    }
}

TEST_F(BlockRules, FormatTwentyTwoLeavesOutRatesAndReadsBack) {
    auto p = newProject(QStringLiteral("Old friend"));
    // The assignment inside the call gives the member an address and uses the same text as the key
    // of the rate. The project thus really has a rate for the old format to leave out.
    p->SetEmployeeRateByEmail(me()->Email = "ann@example.org", Currency::fromUnits(50), false);
    newSession(p, 120, "kept");
    DiskIO io;
    ASSERT_TRUE(p->WriteAsVersion1(io));
    const QStringList lines = io.Lines();
    const qsizetype last = lines.indexOf("###Number of sessions:");
    // indexOf gives -1 when the heading is missing. Stopping here also keeps last - 2 a valid
    // position for the next check.
    ASSERT_GT(last, 2);
    EXPECT_EQ(lines.mid(last - 2, 2), QStringList({"Reserved", "########"}))
        << "the fifth Reserved is followed by the end of the settings";
    EXPECT_FALSE(lines.contains("###EmployeeRates"));

    // Empties the stores, so that the project read back comes from the lines alone; p stays alive
    // through its pointer for the comparison.
    eraseStores();
    DiskIO in;
    load(in, lines);
    auto back = readProject(in, 22);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name(), "Old friend");
    EXPECT_EQ(back->UID(), p->UID());
    EXPECT_FALSE(back->EmployeeRates);
    // The list read back holds two sessions, and the one written is its last.
    ASSERT_EQ(back->GetAllSessions().size(), 2u);
    EXPECT_EQ(back->GetAllSessions().back()->Comment(), "kept");
}

TEST_F(BlockRules, DeletedProjectsWriteNothingAndASessionWithoutMemberFailsTheProject) {
    auto gone = newProject(QStringLiteral("Gone"));
    gone->DeleteMe(true);
    DiskIO io;
    // Writing a deleted project counts as a success with no lines, so it does not look like a
    // failed save.
    EXPECT_TRUE(gone->Write(io));
    EXPECT_TRUE(gone->WriteAsVersion1(io));
    EXPECT_TRUE(io.Lines().isEmpty());

    auto p = newProject(QStringLiteral("Broken"));
    newSession(p, 60)->SetEmployeeField(nullptr);
    newWarnings();
    EXPECT_FALSE(p->Write(io));
    const QString warnings = newWarnings();
    // Both levels warn: the session names its own failure, and the project reports that it failed
    // because of it.
    EXPECT_TRUE(warnings.contains("Session.Write"));
    EXPECT_TRUE(warnings.contains("Project: Write failed because session.write failed"));
}

}  // namespace

namespace {

TEST_F(BlockRules, ACategoryModifiedMoreThanAWeekAheadTakesTheMomentOfReading) {
    const double now = Date::now().TotalSeconds();
    const double day = 86400;
    // Six days ahead (518400 seconds) keeps the file's time; one second over seven days (604801)
    // is replaced by the current time.
    for (const auto& [ahead, kept] : {std::pair{6 * day, true}, std::pair{7 * day + 1, false}}) {
        SCOPED_TRACE(ahead);
        app->CatKeeper->EraseAll();
        DiskIO io;
        // The first value is the number of categories. Thirteen values follow for each, with the
        // modification fifth and the UID seventh.
        load(io, {"1", "Ahead", "0", "0", "True", QString::number(qint64(now + ahead)), "1", "C-ahead",
                  "False", "True", "False", "Reserved", "Reserved", "Reserved"});
        ASSERT_TRUE(app->CatKeeper->Read(io, 24, ImportStyle{}));
        auto cat = app->CatKeeper->FindCategoryByUID("C-ahead");
        ASSERT_TRUE(cat);
        // An exact comparison: it needs the clock to stand still on a whole second, as the time
        // was written to the block without fractions.
        EXPECT_EQ(cat->LastModified().TotalSeconds(), kept ? now + ahead : now);
    }
}

}  // namespace

namespace {

// The file's "design" matches the store's "Design" whatever its letter case, so it brings in
// neither its rate of 99 nor its UID. "Travel" is unknown to the store and is added unless
// categories are not imported.
TEST_F(BlockRules, MergingCategoriesKeepsTheStoresOwn) {
    auto mine = newCategory(QStringLiteral("Design"), Currency::fromUnits(40));
    const QStringList entries = {"2",
                                 "design", "99", "0", "True", "3855000000", "1", "C-theirs", "False",
                                 "True", "False", "Reserved", "Reserved", "Reserved",
                                 "Travel", "10", "0", "True", "3855000000", "2", "C-travel", "False",
                                 "True", "False", "Reserved", "Reserved", "Reserved"};
    struct Row {
        const char* name;
        ImportStyle style;
        bool travelAdded;
        bool dividerBeforeMerged;
    };
    ImportStyle reportsOnly;
    reportsOnly.Style = 1;
    ImportStyle skip;
    skip.Style = 2;
    skip.DontImportCategories = true;
    const Row rows[] = {
        {"a merge shown in reports only", reportsOnly, true, true},
        {"categories not imported", skip, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The store's category is shared by both rows, and the first one sets its divider.
        mine->SetDividerFollows(false);
        // The first row adds Travel. Left in place, it would make the second row find a category
        // that its own read did not bring.
        if (auto travel = app->CatKeeper->FindCategoryByUID("C-travel"))
            app->CatKeeper->DeleteCategory(travel, nullptr);
        const int before = app->CatKeeper->CountCats();
        DiskIO io;
        load(io, entries + QStringList{"NEXT"});
        ASSERT_TRUE(app->CatKeeper->Read(io, 24, row.style));
        // Categories that are not imported must still be read past.
        EXPECT_EQ(io.Get(true), "NEXT");
        EXPECT_EQ(app->CatKeeper->FindCategory("design", false), mine);
        EXPECT_EQ(mine->Rate(), Currency::fromUnits(40)) << "the store keeps its own values";
        EXPECT_FALSE(app->CatKeeper->FindCategoryByUID("C-theirs"));
        auto travel = app->CatKeeper->FindCategoryByUID("C-travel");
        EXPECT_EQ(travel != nullptr, row.travelAdded);
        EXPECT_EQ(app->CatKeeper->CountCats(), before + (row.travelAdded ? 1 : 0));
        if (travel) {
            EXPECT_FALSE(travel->OnRegularMenu) << "reports only";
        }
        // The divider separates the store's own categories from merged ones, so it is expected
        // only where one was added.
        EXPECT_EQ(mine->DividerFollows(), row.dividerBeforeMerged);
    }
}

}  // namespace
