// A bulk stress run changes sessions, projects, categories and clients while
// the main window shows every session: after each change, and when a run has
// ended, the window's list shows exactly what a fresh build of it shows.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressRandom.h"
#include "devtools/StressThreads.h"
#include "model/category/Category.h"
#include "tests/devtools/ScriptedDraws.h"

#include <functional>

namespace {

// Runs the bulk stress changes against a real main window and compares the window's session list,
// as text, with a rebuild of the same list. Each test pass makes and reopens a small file, builds
// the list, changes records, delivers the pending posts and takes a listing, then rebuilds and
// takes another. One test lets a seeded thread make the changes; the other calls single change
// operations with scripted draws. The listing after a change must be read before the rebuild, or a
// missed notice would go unseen.
class StressRunReachesWindows : public MainWindowProgram {
protected:
    void TearDown() override {
        // An assertion that fails mid-run leaves the thread going, so its end is awaited before
        // the keeper, the seed and the program under it are taken down.
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 20000));
        DevThreadKeeper::ResetForTests();
        StressRandom::SetSeedForTests(std::nullopt);
        MainWindowProgram::TearDown();
    }
    // Projects North (of client Acme) and South, categories Build and Talk, eight sessions
    // over two days, saved and opened as the program opens a file.
    void openFile() {
        // The default locale is process-wide; setting it keeps text formatted through it
        // independent of the machine.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        std::vector<std::shared_ptr<Project>> projects;
        for (const char* name : {"North", "South"}) {
            projects.push_back(std::make_shared<Project>(QString::fromLatin1(name), QString()));
            app->ProjectKeeper->AddNewProject(projects.back(), true, false);
        }
        // The two vectors are indexed by the session loop below, so the order of the names decides
        // which session gets which project and category.
        std::vector<std::shared_ptr<Category>> categories;
        for (const char* name : {"Build", "Talk"}) {
            categories.push_back(
                Category::make(QString::fromLatin1(name), Currency::fromUnits(90), 0x446688, QString()));
            app->CatKeeper->AddNewCategory(categories.back(), true);
        }
        // Only North has a client, so a list grouped by client also has to place South's sessions,
        // which have none.
        projects[0]->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Acme")));
        app->AfterDataCreated();
        app->Prefs->ShowDurationAs = 0;
        // Dividing i by 2 for the category gives both projects both categories. For i = 5: South,
        // 10 March at 10:00, 2700 seconds, notes "n5", category Build.
        for (int i = 0; i < 8; ++i)
            projects[size_t(i % 2)]->AddSession(Date::fromLocalFields(2026, 3, 9 + i / 4, 9 + i % 4),
                                                900 * (1 + i % 3), QStringLiteral("n%1").arg(i),
                                                categories[size_t(i / 2 % 2)], Currency(), Currency(), QString(),
                                                true, false, nullptr, false, QString(), true, false);
        ASSERT_TRUE(File::SaveFile());
        // Closing and reopening makes the window show records read from the file. Later code finds
        // them again by name or notes, not through the pointers made here.
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
    // The draw that picks this record (projects and categories come after
    // an empty entry).
    int64_t pickOf(const std::shared_ptr<Project>& p) const {
        // A project missing from the list would give its size plus one, so callers must pass one
        // that the open file holds.
        const auto all = app->ProjectKeeper->GetAllProjects();
        return std::find(all.begin(), all.end(), p) - all.begin() + 1;
    }
    int64_t pickOf(const std::shared_ptr<Category>& c) const {
        std::vector<std::shared_ptr<Category>> all;
        // The position in the filled list is used as it is, without the one added for projects.
        app->CatKeeper->GetAll(all, std::nullopt);
        return std::find(all.begin(), all.end(), c) - all.begin();
    }
    int64_t pickOf(const std::shared_ptr<Session>& s) const {
        const auto all = app->SessionKeeper->GetAllSessions();
        return std::find(all.begin(), all.end(), s) - all.begin();
    }
    // Relies on each session's notes being unique, as "n0" to "n7" are; returns null when none
    // match.
    std::shared_ptr<Session> session(const QString& notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == notes)
                return s;
        return nullptr;
    }
    void deliver() { deliverPosts(*app); }
};

}  // namespace

// C19 (a window that doesn't hear): several seeds, so that every kind of
// change comes up, under a list by project and under one by category.
TEST_F(StressRunReachesWindows, TheMainWindowsListEqualsAFreshBuildAfterARun) {
    // In kinds the outermost grouping comes first: 1 is by project, 3 by category, 12 by client.
    const struct {
        const char* name;
        std::vector<int> kinds;
    } kindLists[] = {{"by project", {1}}, {"by category, then project", {3, 1}}, {"by client, then project", {12, 1}}};
    for (const auto& k : kindLists)
        for (const uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << k.name << ", seed " << seed);
            // A fatal failure inside openFile returns only from openFile; this wrapper ends the
            // test as well.
            ASSERT_NO_FATAL_FAILURE(openFile());
            MainWindow* main = nullptr;
            SessionBox_o* list = mainListOfAllSessions(*app, main, k.kinds, true);
            ASSERT_NE(list, nullptr);
            list->UpdateSessions();
            deliver();
            const QString before = listing(*list);

            // Set before the run is made, so the seed named in the trace is enough to repeat its
            // draws.
            StressRandom::SetSeedForTests(seed);
            auto run = std::make_shared<BulkChangeThread>();
            run->MaxChanges = 60;
            run->SleepMilliseconds = 0;
            ASSERT_TRUE(run->Start());
            ASSERT_TRUE(waitUntil([&] { return !run->IsRunning(); }, 20000));
            // IsRunning turning false doesn't tell why the run ended; this text does.
            EXPECT_EQ(run->CurrentTask(), QStringLiteral("All done!"));
            deliver();
            const QString after = listing(*list);
            // Without this check, a run that changed nothing visible would pass the comparison
            // below.
            EXPECT_NE(after.toStdString(), before.toStdString()) << "the run reached the list";
            list->UpdateSessions();
            deliver();
            EXPECT_EQ(after.toStdString(), listing(*list).toStdString());
            closeWindows();
            // The changed records are dropped, and the next pass makes its file anew.
            File::CloseWithoutSaving(false);
        }
}


// C19: each kind of change, made once through the thread's own change
// operation, under the subtotals that show what it changes.
TEST_F(StressRunReachesWindows, EachKindOfChangeReachesTheMainWindowsList) {
    struct Draw {
        std::deque<double> numbers;
        std::deque<int64_t> whole;
    };
    struct Case {
        const char* name;
        std::vector<int> kinds;
        // Fills the script before calling the operation, which takes its draws as it goes. It is
        // called after openFile, so its lookups find the records of its own case's file.
        std::function<void(BulkChangeThread&, ScriptedDraws&)> change;
    };
    const auto category = [&](const char* name) { return app->CatKeeper->FindCategory(name, true); };
    const auto project = [&](const char* name) { return app->ProjectKeeper->FindProject(name, true); };
    const Case cases[] = {
        {"a category renamed", {3, 1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             // The first whole number picks the record, the second the kind of change.
             r.whole = {pickOf(category("Build")), 1};
             t.ChangeCategory();
         }},
        {"a category renamed twice", {3, 1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             // Looked up once, because after the first rename no category is called "Build". The
             // second pick relies on the rename leaving the category's position unchanged.
             const int64_t build = pickOf(category("Build"));
             r.whole = {build, 1, build, 2};
             t.ChangeCategory();
             t.ChangeCategory();
         }},
        {"a category moved to the menu's top", {3, 1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             // This change takes a third draw beyond record and kind.
             r.whole = {pickOf(category("Build")), 3, 0};
             t.ChangeCategory();
         }},
        {"a client renamed", {12, 1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             // The pick is a plain 0, not a lookup: Acme is the one client openFile creates.
             r.whole = {0, 2};
             t.ChangeClient();
         }},
        {"a client deleted", {12, 1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             r.whole = {0, 3};
             t.ChangeClient();
         }},
        {"a project renamed", {1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             r.whole = {pickOf(project("North")), 1};
             t.ChangeProject();
         }},
        {"a project deleted", {1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             r.whole = {pickOf(project("South")), 7};
             t.ChangeProject();
         }},
        {"a new comment", {3, 1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             // The fraction chooses the branch: 0.5 here leads to an existing session, 0.1 in the
             // last case to a new one.
             r.numbers = {0.5};
             r.whole = {pickOf(session("n2")), 7, 0, 0, 590, 998};
             t.ChangeSession();
         }},
        {"a session deleted", {3, 1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             r.numbers = {0.5};
             // n3 is 900 seconds of South under Talk, so both of those subtotals must fall.
             r.whole = {pickOf(session("n3")), 10};
             t.ChangeSession();
         }},
        {"a new session", {1},
         [&](BulkChangeThread& t, ScriptedDraws& r) {
             r.numbers = {0.1};
             // For a new session the first whole number picks the project, not a session.
             r.whole = {pickOf(project("South")), 4000};
             t.ChangeSession();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openFile());
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, c.kinds, true);
        ASSERT_NE(list, nullptr);
        list->UpdateSessions();
        deliver();
        const QString before = listing(*list);
        // Never started: the operation runs directly on the test's own thread.
        BulkChangeThread t;
        auto draws = std::make_unique<ScriptedDraws>();
        // Taken before the move; the object stays where it is while t.R owns it, so the script can
        // still be filled and checked.
        ScriptedDraws& r = *draws;
        t.R = std::move(draws);
        c.change(t, r);
        // Draws left over would mean the operation took another path than the case names.
        EXPECT_TRUE(r.used()) << t.CurrentTask().toStdString();
        deliver();
        const QString after = listing(*list);
        EXPECT_NE(after.toStdString(), before.toStdString()) << "the change reached the list";
        list->UpdateSessions();
        deliver();
        EXPECT_EQ(after.toStdString(), listing(*list).toStdString());
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}
