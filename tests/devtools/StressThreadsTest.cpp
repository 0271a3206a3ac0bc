// The stress threads: their shared run, the kind draw and the picks, and each
// change kind with scripted draws.
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressThreads.h"
#include "devtools/TestWords.h"
#include "devtools/wCloudStressTest.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/devtools/ScriptedDraws.h"

#include <functional>

namespace {

// Change kinds that only count their calls, for the run and the kind draw.
class CountingThread : public BulkChangeThread {
public:
    void ChangeSession() override {
        ++sessions;
        if (onSession)
            onSession(*this);
    }
    void ChangeProject() override { ++projects; }
    void ChangeCategory() override { ++categories; }
    void ChangeClient() override { ++clients; }
    int total() const { return sessions + projects + categories + clients; }
    int sessions = 0, projects = 0, categories = 0, clients = 0;
    // Called from inside the step, after the counter has gone up. A test can therefore act at an
    // exact call, such as the fifth, and change the bound or stop the run in the middle of a step.
    std::function<void(CountingThread&)> onSession;
};

// Common ground for the tests of the threads. A test either starts a thread and waits for its end,
// and then holds it by shared_ptr, or makes one on the stack and calls its change methods
// directly. For exact results it replaces the thread's generator R with scripted draws.
class StressThreads : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        StressRandom::SetSeedForTests(5);
    }
    void TearDown() override {
        // A thread still running would reach into stores that the base fixture is about to take
        // down, so the end of every run is awaited first.
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 20000));
        DevThreadKeeper::ResetForTests();
        StressRandom::SetSeedForTests(std::nullopt);
        CloudRecordsFixture::TearDown();
    }
    // Gives the thread a new scripted generator and returns a reference for filling it. The
    // thread's R owns the object, so the reference is good only until the thread goes or R is
    // replaced.
    template <typename T>
    ScriptedDraws& script(T& thread) {
        auto r = std::make_unique<ScriptedDraws>();
        ScriptedDraws& ref = *r;
        thread.R = std::move(r);
        return ref;
    }
    // The sync log's texts without their time stamps.
    QStringList logLines() const {
        QStringList out;
        // Empty parts are skipped, so the last entry is the last line written and not the nothing
        // behind the final line break.
        for (const QString& l : syncLogText().split('\n', Qt::SkipEmptyParts))
            out << l.mid(20);
        return out;
    }
    // Position of the session in GetAllSessions, counted from 0. This is the number a script must
    // hold for the random pick to land on that session. The result is -1 once the session has left
    // the store, which the deletion check relies on.
    int64_t indexOf(const std::shared_ptr<Session>& s) const {
        const auto all = app->SessionKeeper->GetAllSessions();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == s)
                return int64_t(i);
        return -1;
    }
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but goes
    // on with its next line.
    void runToEnd(StressThread& t) {
        ASSERT_TRUE(t.Start());
        ASSERT_TRUE(waitUntil([&] { return !t.IsRunning(); }, 20000));
    }
    LogCapture logs;
};

}  // namespace

// ---------------------------------------------------------------- the run

TEST_F(StressThreads, RunsMakeMaxChangesChangesAndLogTheirEnds) {
    auto t = std::make_shared<CountingThread>();
    // With a bound of 0 or below the run makes no pass, yet it still writes its start line, with
    // the number as it was given, and its finish line.
    for (int64_t none : {0, -5}) {
        // The log is removed before each run, because the check below compares the whole list of
        // lines.
        QFile::remove(syncLogPath);
        t->MaxChanges = none;
        runToEnd(*t);
        EXPECT_EQ(t->total(), 0);
        EXPECT_EQ(t->StepCount.load(), 0);
        EXPECT_EQ(t->CurrentTask(), "All done!");
        EXPECT_EQ(logLines(), (QStringList{"Start stress test. " + QString::number(none) + " changes queued. ",
                                           "Finish stress test. "}));
    }
    // Compared by address. The tests that put a scripted generator into R before Start depend on
    // the run leaving it there.
    const StressRandom* first = t->R.get();
    t->MaxChanges = 3;
    t->SleepMilliseconds = 0;
    runToEnd(*t);
    EXPECT_EQ(t->total(), 3);
    EXPECT_EQ(t->StepCount.load(), 3);
    EXPECT_EQ(t->R.get(), first) << "a later run keeps its generator";
}

TEST_F(StressThreads, StopEndsTheRunAtTheTopOfTheNextPass) {
    auto t = std::make_shared<CountingThread>();
    t->MaxChanges = 200;
    t->SleepMilliseconds = 30;
    t->R = std::make_unique<ScriptedDraws>();
    // DoChange uses one number per step, and the counting methods draw nothing themselves, so 200
    // entries would last for the whole run.
    static_cast<ScriptedDraws&>(*t->R).whole.assign(200, 1);  // session changes only
    // Stop comes from inside the fifth step, so that step is still completed and the check before
    // the sixth ends the run. The final text is not set then, which tells a stopped run from one
    // that reached its bound.
    t->onSession = [](CountingThread& self) {
        if (self.sessions == 5)
            self.Stop();
    };
    QFile::remove(syncLogPath);
    runToEnd(*t);
    EXPECT_EQ(t->StepCount.load(), 5);
    EXPECT_EQ(t->sessions, 5);
    EXPECT_EQ(t->CurrentTask(), "");
    EXPECT_EQ(logLines(), QStringList{"Start stress test. 200 changes queued. "}) << "no finish line";
}

TEST_F(StressThreads, TheBoundIsReadBeforeEveryPass) {
    auto t = std::make_shared<CountingThread>();
    t->MaxChanges = 10;
    // The first change raises the bound from 10 to 20, and the run then makes 20 steps. A bound
    // copied at the start would end it at 10.
    t->onSession = [](CountingThread& self) {
        if (self.sessions == 1)
            self.MaxChanges = 20;
    };
    t->R = std::make_unique<ScriptedDraws>();
    static_cast<ScriptedDraws&>(*t->R).whole.assign(40, 2);
    runToEnd(*t);
    EXPECT_EQ(t->StepCount.load(), 20);

    t->MaxChanges = 10;
    // The same object runs again: StepCount starts over while the sessions counter goes on from
    // 20, so this hook looks at StepCount. The count goes up before the change is made, so the
    // fifth change sees 5, lowers the bound to 3, and the next pass finds the run complete.
    t->onSession = [](CountingThread& self) {
        if (self.StepCount == 5)
            self.MaxChanges = 3;
    };
    t->R = std::make_unique<ScriptedDraws>();
    static_cast<ScriptedDraws&>(*t->R).whole.assign(40, 2);
    runToEnd(*t);
    EXPECT_EQ(t->StepCount.load(), 5);
    EXPECT_EQ(t->CurrentTask(), "All done!") << "a lowered bound ends the run normally";
}

TEST_F(StressThreads, FiveInEightChangesAreSessionChanges) {
    CountingThread t;
    // The fixed seed gives the same counts on each run, so the test cannot fail by chance. Of
    // 80000 draws about 50000 should be session changes and about 10000 should go to each of the
    // other three kinds.
    t.R = std::make_unique<StressRandom>(99);
    constexpr int kDraws = 80000;
    for (int i = 0; i < kDraws; ++i)
        t.DoChange();
    ASSERT_EQ(t.total(), kDraws);
    // Three standard deviations of the binomial counts are under 1 %.
    EXPECT_NEAR(double(t.sessions) / kDraws, 5.0 / 8, 0.01);
    for (int n : {t.projects, t.categories, t.clients})
        EXPECT_NEAR(double(n) / kDraws, 1.0 / 8, 0.01);
}

TEST_F(StressThreads, AStepWithoutADataFileIsSkipped) {
    auto t = std::make_shared<CountingThread>();
    t->MaxChanges = 2;
    t->R = std::make_unique<ScriptedDraws>();
    // The flag is changed before the run starts and put back only after it has ended, because the
    // steps read it while they run.
    File::FileLoaded = false;
    runToEnd(*t);
    File::FileLoaded = true;
    EXPECT_EQ(t->total(), 0);
    // A skipped step still counts toward the bound, so a run without a data file comes to its end
    // too.
    EXPECT_EQ(t->StepCount.load(), 2);
    EXPECT_EQ(logLines().count("Stress step skipped: no data file"), 2);
}

// ---------------------------------------------------------------- the picks

TEST_F(StressThreads, PicksSkipWhatTheyMayNotChange) {
    BulkChangeThread t;
    ScriptedDraws& r = script(t);
    // No candidate: none, and no draw.
    EXPECT_EQ(t.GetRandomClient(), nullptr);
    EXPECT_EQ(t.GetRandomCategory(), nullptr);
    EXPECT_EQ(t.GetRandomProject(), nullptr);
    EXPECT_EQ(t.GetRandomSession(), nullptr);
    EXPECT_EQ(r.draws, 0);

    const auto archived = newCategory("Old", Currency());
    archived->SetArchived(true);
    const auto design = newCategory("Design", Currency());
    // Old is archived, and the list that is drawn from keeps an empty entry at index 0. Only index
    // 1 is left, so the draw is asked for in the range 1 to 1.
    r.whole = {1};
    EXPECT_EQ(t.GetRandomCategory(), design) << "archived categories are left out";
    EXPECT_EQ(r.asked.back(), std::make_pair(int64_t(1), int64_t(1)));

    const auto gone = newProject("Gone");
    const auto kept = newProject("Kept");
    kept->SetArchived(true);
    app->ProjectKeeper->Delete(gone);
    // The project draw counts from 1, and the deleted project takes no number, so 1 means Kept.
    r.whole = {1};
    EXPECT_EQ(t.GetRandomProject(), kept) << "archived projects count, deleted ones never";

    // Every session invisible (the stores' placeholders) or in an archived
    // project: ten draws, then the message with the tenth one's comment.
    const auto s = newSession(kept, 60, "parked");
    const auto all = app->SessionKeeper->GetAllSessions();
    ASSERT_GE(all.size(), 2u);
    r.draws = 0;
    // The script names the parked session ten times, because the pick gives up after ten draws and
    // does not search the list for a session it may use.
    r.whole.assign(10, indexOf(s));
    EXPECT_EQ(t.GetRandomSession(), nullptr);
    EXPECT_EQ(r.draws, 10);
    EXPECT_EQ(t.CurrentTask(), "No real session found : parked");
}

TEST_F(StressThreads, TheProjectNamedTestIsMadeOnce) {
    const auto made = BulkChangeThreadForOneProject::FindOrMakeTestProject();
    EXPECT_EQ(made->Name(), "Test");
    EXPECT_EQ(BulkChangeThreadForOneProject::FindOrMakeTestProject(), made);
    // The first project has to go, or the exact name would be found before the one with blanks
    // around it is tried.
    app->ProjectKeeper->EraseAll();
    const auto spaced = newProject(" Test ");
    EXPECT_EQ(BulkChangeThreadForOneProject::FindOrMakeTestProject(), spaced) << "white space around it counts";

    auto t = std::make_shared<BulkChangeThreadForOneProject>();
    t->MaxChanges = 4;
    QFile::remove(syncLogPath);
    runToEnd(*t);
    EXPECT_EQ(t->SingleProject(), spaced);
    EXPECT_EQ(t->StepCount.load(), 4);
    // Only the ends of the log are compared, since the four lines or more between them depend on
    // random draws.
    const QStringList lines = logLines();
    EXPECT_EQ(lines.first(), "Project Test stress starting. 4 changes queued. ");
    EXPECT_EQ(lines.last(), "Finish Project Stress testing. ");
    // Still one project after the run: the name with blanks was matched, and no second Test was
    // made beside it.
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), 1u);
}

// ---------------------------------------------------------------- session changes

TEST_F(StressThreads, SessionChangesAsATable) {
    const auto alpha = newProject("Alpha");
    BulkChangeThread t;
    ScriptedDraws& r = script(t);

    // A new session: first draw under 0.25.
    r.numbers = {0.2499};
    r.whole = {1, 20000};
    clearRecorders();
    t.ChangeSession();
    auto made = alpha->Sessions.back();
    EXPECT_EQ(made->GetTimeUnrounded(), 20000);
    EXPECT_FALSE(made->Invisible());
    EXPECT_EQ(t.CurrentTask(), "New session: Alpha " + made->GetUID());
    EXPECT_EQ(logLines().last(), t.CurrentTask());
    // The record shows up among the posted ones after this flush. The recorders were cleared
    // before the change, so what the new project had caused cannot be mistaken for it.
    flush();
    EXPECT_TRUE(recorded.posted.contains(made->GetUID())) << "recorded for the cloud";

    const auto s = newSession(alpha, 60, "work");
    const QString uid = s->GetUID();
    const QString tail = " Alpha work " + uid;
    struct Kind {
        int64_t k;
        QString line;
    };
    // 0.25 itself changes an existing session.
    r.numbers = {0.25};
    r.whole = {indexOf(s), 2};
    t.ChangeSession();
    EXPECT_EQ(t.CurrentTask(), "Session start:" + tail);
    EXPECT_TRUE(s->IsTiming());

    // Stop: the first timing session stops, here another one.
    const auto other = newSession(alpha, 0, "other");
    // The first timer is stopped so that other is the only one running. The draw still picks s, so
    // the announced line names s while other is the session that stops.
    s->StopTiming(true, true);
    other->StartTiming(false);
    r.numbers = {0.9};
    r.whole = {indexOf(s), 3};
    t.ChangeSession();
    EXPECT_EQ(t.CurrentTask(), "Session stop:" + tail);
    EXPECT_FALSE(other->IsTiming()) << "the timing session stops";
    EXPECT_EQ(logLines().last(), t.CurrentTask());

    r.numbers = {0.5};
    r.whole = {indexOf(s), 5, 999};
    // Read before the change, because the line announces the old duration while the session
    // already holds the new one, 999.
    const int64_t before = s->GetTimeUnrounded();
    t.ChangeSession();
    EXPECT_EQ(t.CurrentTask(), "Session duration: " + QString::number(before) + tail);
    EXPECT_EQ(s->GetTimeUnrounded(), 999);

    r.numbers = {0.5};
    // After the index and kind 8 come the draws for the text: 0 and 5 give "id5", 590 picks the
    // word and 998 is the number put behind it.
    r.whole = {indexOf(s), 8, 0, 5, 590, 998};
    t.ChangeSession();
    EXPECT_EQ(t.CurrentTask(), "Session comment:" + tail);
    EXPECT_EQ(s->Comment(), "id5 Realbuzz998");

    r.numbers = {0.5};
    r.whole = {indexOf(s), 10};
    t.ChangeSession();
    EXPECT_EQ(t.CurrentTask(), "Session delete: Alpha id5 Realbuzz998  " + uid) << "two blanks before the UID";
    EXPECT_EQ(indexOf(s), -1);
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], "Deleted session " + uid) << "the record's own line comes first";
    EXPECT_EQ(lines.last(), t.CurrentTask());
}

TEST_F(StressThreads, SessionChangeFailures) {
    BulkChangeThread t;
    ScriptedDraws& r = script(t);
    // Nothing to change: the text only, no line of its own.
    r.numbers = {0.5};
    t.ChangeSession();
    EXPECT_EQ(t.CurrentTask(), "Couldn't find a sesson to change");
    EXPECT_FALSE(syncLogText().contains("sesson"));

    // A new session with no project: the failure before any session is made.
    r.numbers = {0.1};
    t.ChangeSession();
    EXPECT_EQ(t.CurrentTask(), "EXCEPTION BulkChangeThread.ChangeSession");
    EXPECT_TRUE(app->SessionKeeper->GetAllSessions().empty());
    EXPECT_TRUE(syncLogText().contains("BulkChangeThread.ChangeSession"));

    // A session without a project fails before it changes.
    const auto loose = Session::Create(nullptr, QString(), false);
    loose->SetComment("loose");
    r.numbers = {0.5};
    // Kind 1 starts a timer, so IsTiming would give away a change made before the failure.
    r.whole = {indexOf(loose), 1};
    t.ChangeSession();
    EXPECT_EQ(t.CurrentTask(), "EXCEPTION BulkChangeThread.ChangeSession");
    EXPECT_FALSE(loose->IsTiming());
}

// ---------------------------------------------------------------- project changes

TEST_F(StressThreads, ProjectChangesOfTheWholeStore) {
    const auto p = newProject("Alpha");
    const QString uid = p->UID();
    BulkChangeThread t;
    ScriptedDraws& r = script(t);
    struct Case {
        std::vector<int64_t> draws;
        QString line;  // "" : nothing announced
    };
    p->SetMenuOrder(7);
    p->SetIconColor(0x0a0b0c);
    // Each list holds the project, counted from 1, the kind and a value where one is needed. The
    // rows work on one project in this order, and each name change adds a "!". Name and menu order
    // lines show the value before the change: the first row announces "Alpha" although the project
    // is "Alpha!" by then, and the third shows 7 while 999 is set. The budget line shows the new
    // value.
    const Case cases[] = {
        {{1, 1}, "Project name: Alpha " + uid},
        {{1, 3}, "Project name: Alpha! " + uid},
        {{1, 4, 999}, "Project Alpha!! menuOrder: 7 " + uid},
        {{1, 6}, "Project Alpha!! icon: #0A0B0C " + uid},
        {{1, 12, 42}, "Project Alpha!! Budget hours to 42"},
        {{1, 5}, ""},
        {{1, 11}, ""},
    };
    for (const Case& c : cases) {
        r.whole.assign(c.draws.begin(), c.draws.end());
        // A known text is put in first, so that a kind which announces nothing can be told from
        // one that does.
        t.SetCurrentTask("before");
        t.ChangeProject();
        EXPECT_EQ(t.CurrentTask(), c.line.isEmpty() ? "before" : c.line) << c.draws[1];
        EXPECT_TRUE(r.whole.empty());
    }
    EXPECT_EQ(p->Name(), "Alpha!!");
    EXPECT_EQ(p->MenuOrder(), 999);
    // The new colour is not in the script, so the check is only that it differs from the old one.
    EXPECT_NE(p->IconColor(), 0x0a0b0cu);
    EXPECT_EQ(p->BudgetedHours(), 42);

    r.whole = {1, 7};
    t.ChangeProject();
    EXPECT_EQ(t.CurrentTask(), "Project delete: Alpha!! " + uid);
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(uid), nullptr);

    // No project left: only the warning.
    app->ProjectKeeper->EraseAll();
    t.ChangeProject();
    EXPECT_TRUE(syncLogText().contains("BulkChangeThread.ChangeProject Nil project"));
}

TEST_F(StressThreads, ProjectChangesOfTheProjectNamedTest) {
    const auto test = newProject("Test");
    const QString uid = test->UID();
    const auto design = newCategory("Design", Currency());
    BulkChangeThreadForOneProject t;
    ScriptedDraws& r = script(t);
    t.SetCurrentTask("before");
    // This thread was never started, and the project is looked up at the start of a run, so it has
    // none to change even though Test is in the store.
    t.ChangeProject();  // no project yet: a warning only
    EXPECT_EQ(t.CurrentTask(), "before");
    EXPECT_TRUE(syncLogText().contains("BulkChangeThreadForOneProject.ChangeProject Nil project"));

    // Fixes its project as a run does.
    auto runner = std::make_shared<BulkChangeThreadForOneProject>();
    // A run of no changes still looks up its project and keeps it, after which ChangeProject can
    // be called by hand.
    runner->MaxChanges = 0;
    runToEnd(*runner);
    ASSERT_EQ(runner->SingleProject(), test);

    ScriptedDraws& rr = script(*runner);
    // The project is fixed, so no number is spent on picking it and the script begins with the
    // kind. Kind 3 flips the archived state, so drawing it twice brings the project back.
    rr.whole = {3};
    runner->ChangeProject();
    EXPECT_EQ(runner->CurrentTask(), "Project Test archive: True " + uid);
    EXPECT_TRUE(test->Archived());
    rr.whole = {3};
    runner->ChangeProject();
    EXPECT_EQ(runner->CurrentTask(), "Project Test archive: False " + uid);
    EXPECT_FALSE(test->Archived());

    // The line names the category that is replaced, so its name has to be read before the change.
    const QString oldCategory = test->DefaultCategory() ? test->DefaultCategory()->Name() : QString();
    std::vector<std::shared_ptr<Category>> unarchived;
    app->CatKeeper->GetAll(unarchived, std::nullopt);
    // The draw is an index into this same list. Its entry 0 is empty, which is why the range asked
    // for below begins at 1.
    const int64_t designAt = std::find(unarchived.begin(), unarchived.end(), design) - unarchived.begin();
    rr.whole = {7, designAt};
    runner->ChangeProject();
    EXPECT_EQ(runner->CurrentTask(), "Project Test category: " + oldCategory + " " + uid);
    EXPECT_EQ(rr.asked.back(), std::make_pair(int64_t(1), int64_t(unarchived.size()) - 1)) << "never the empty entry";
    EXPECT_EQ(test->DefaultCategory(), design);

    // No client: nothing announced.
    runner->SetCurrentTask("kept");
    rr.whole = {8};
    runner->ChangeProject();
    EXPECT_EQ(runner->CurrentTask(), "kept");
    const auto acme = app->ClientKeeper->CreateClient("Acme");
    // The client draw counts from 0, so 0 is Acme. Unlike the category line, this one names the
    // new value.
    rr.whole = {8, 0};
    runner->ChangeProject();
    EXPECT_EQ(runner->CurrentTask(), "Project Test Client: Acme " + uid);
    EXPECT_EQ(test->Client(), acme);

    rr.whole = {9, 100};
    runner->ChangeProject();
    EXPECT_EQ(runner->CurrentTask(), "Project Test Budget hours to 100");
    // The generator r belongs to the thread without a project, whose only change ended before any
    // draw.
    EXPECT_EQ(r.draws, 0);
}

// The one-project run holds its project for the whole run, while a sync from
// another copy (or the user) may delete it or merge it away: each change goes
// to the project that stands for it now, at the end of its merges, and a
// deleted one is changed no more.
TEST_F(StressThreads, TheOneProjectRunFollowsItsProjectThroughMergesAndLetsADeletedOneBe) {
    struct Case {
        const char* name;
        int merges;  // 0: deleted
    } cases[] = {{"deleted", 0}, {"merged once", 1}, {"merged twice", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->ProjectKeeper->EraseAll();
        const auto test = newProject("Test");
        auto runner = std::make_shared<BulkChangeThreadForOneProject>();
        runner->MaxChanges = 0;
        runToEnd(*runner);
        ASSERT_EQ(runner->SingleProject(), test);

        std::shared_ptr<Project> live;
        if (c.merges == 0) {
            ASSERT_TRUE(app->ProjectKeeper->Delete(test, std::nullopt, true));
        } else {
            // Each merge moves the live end one project further. With two merges Test goes into
            // "Into 1" and that into "Into 2", while the runner still holds Test, so it has to
            // follow two links to reach the project it may change.
            live = test;
            for (int i = 1; i <= c.merges; ++i) {
                const auto into = newProject("Into " + QString::number(i));
                app->ProjectKeeper->MergeProjects(into, live);
                live = into;
            }
        }
        // Creating, merging and deleting have effects of their own to record. They are flushed and
        // cleared here, so that what is posted later comes from the change under test.
        flush();
        clearRecorders();
        ScriptedDraws& rr = script(*runner);
        // Kind 3 flips the archived state, which shows on either project which one was changed.
        rr.whole = {3};
        runner->SetCurrentTask("before");
        runner->ChangeProject();
        flush();
        EXPECT_FALSE(test->Archived()) << "the project it held is no longer changed";
        EXPECT_FALSE(recorded.posted.contains(test->UID()));
        if (live) {
            EXPECT_TRUE(live->Archived());
            EXPECT_EQ(runner->CurrentTask(), "Project " + live->Name() + " archive: True " + live->UID());
            EXPECT_TRUE(recorded.posted.contains(live->UID()));
        } else {
            EXPECT_EQ(runner->CurrentTask(), "before");
            EXPECT_TRUE(syncLogText().contains("BulkChangeThreadForOneProject.ChangeProject Nil project"));
        }
    }
}

// ---------------------------------------------------------------- category and client changes

TEST_F(StressThreads, CategoryChangesAsATable) {
    const auto design = newCategory("Design", Currency());
    const QString uid = design->UID();
    BulkChangeThread t;
    ScriptedDraws& r = script(t);
    struct Case {
        std::vector<int64_t> draws;
        QString line;
    };
    // The lists hold the category, counted from 1, the kind and a value where one is needed. Kinds
    // 1 and 2 each add a "!", and the lines show the new name, not the old one as for projects.
    // The rows build on each other: the divider is set by the fourth and cleared by the fifth.
    const Case cases[] = {
        {{1, 1}, "Cat name: Design! " + uid},
        {{1, 2}, "Cat name: Design!! " + uid},
        {{1, 3, 2000}, "Menu order: Design!! " + uid},
        {{1, 4}, "Divider follows: True Design!! " + uid},
        {{1, 5}, "Divider follows: False Design!! " + uid},
    };
    for (const Case& c : cases) {
        r.whole.assign(c.draws.begin(), c.draws.end());
        t.ChangeCategory();
        EXPECT_EQ(t.CurrentTask(), c.line);
        EXPECT_EQ(logLines().last(), c.line);
        EXPECT_TRUE(r.whole.empty());
    }
    EXPECT_EQ(design->MenuOrder(), 2000);
    EXPECT_FALSE(design->DividerFollows());

    // The two kinds the run never draws.
    r.whole = {0, 7, 250};
    t.ChangeCategoryKind(design, 6);
    const auto made = app->CatKeeper->FindCategory("id7 Cat", true);
    ASSERT_TRUE(made);
    EXPECT_EQ(t.CurrentTask(), "New Category:  id7 Cat " + made->UID());
    // Entry 1 is Design itself, which is about to go, and entry 2 is the category just made.
    r.whole = {2};  // the replacement pick
    t.ChangeCategoryKind(design, 8);
    EXPECT_EQ(t.CurrentTask(), "Delete Category:  Design!! " + uid + "Replace with id7 Cat " + made->UID());
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(uid), nullptr);

    app->CatKeeper->EraseAll();
    t.SetCurrentTask("kept");
    t.ChangeCategory();
    EXPECT_EQ(t.CurrentTask(), "kept");
    EXPECT_TRUE(syncLogText().contains("BulkChangeThread.ChangeCategory Nil category"));
}

TEST_F(StressThreads, ClientChangesAsATable) {
    BulkChangeThread t;
    ScriptedDraws& r = script(t);
    // An empty store always adds, whatever the kind draw.
    r.whole = {3, 137, 7};
    t.ChangeClient();
    ASSERT_EQ(app->ClientKeeper->GetAll().size(), 1u);
    const auto c = app->ClientKeeper->GetAll().front();
    EXPECT_EQ(c->Name(), "Skippad7 Ltd.");
    EXPECT_EQ(t.CurrentTask(), "Client add: Skippad7 Ltd. " + c->UID());
    EXPECT_TRUE(c->UID().startsWith("CL"));

    // Now that there is a client, the first number is its index, counted from 0, and the kind
    // comes second. Kind 2 adds a "!" to the name.
    r.whole = {0, 2};
    t.ChangeClient();
    EXPECT_EQ(t.CurrentTask(), "Client name: Skippad7 Ltd.! " + c->UID());

    const auto p = newProject("Alpha");
    p->SetClient(c);
    p->SetArchived(true);
    r.whole = {0, 3};
    t.ChangeClient();
    EXPECT_EQ(t.CurrentTask(), "Client delete: Skippad7 Ltd.! " + c->UID());
    EXPECT_TRUE(app->ClientKeeper->GetAll().empty());
    EXPECT_EQ(p->Client(), nullptr) << "archived projects lose the client too";
    EXPECT_EQ(logLines().last(), t.CurrentTask());
}

// ---------------------------------------------------------------- single-shot tests

TEST_F(StressThreads, SingleShotTests) {
    // The fixture of these tests has no scripted dialogs, so the test brings its own. They are
    // declared before the window and therefore outlive it.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    wCloudStressTest window;
    window.UpdateThreadStatusTimer->stop();
    const auto alpha = newProject("Alpha");
    // Removed after the project was made, so that the log holds only what the click writes.
    QFile::remove(syncLogPath);
    const size_t before = app->SessionKeeper->GetAllSessions().size();
    window.PushButton1->click();
    const auto all = app->SessionKeeper->GetAllSessions();
    ASSERT_EQ(all.size(), before + 1);
    const auto s = alpha->Sessions.back();
    EXPECT_EQ(s->Comment(), "Test session!");
    EXPECT_FALSE(s->IsTiming());
    EXPECT_GE(s->GetTimeUnrounded(), 500);
    // One second of leeway, in case the clock moves on between the start and the stop of the
    // timer.
    EXPECT_LE(s->GetTimeUnrounded(), 501);
    EXPECT_EQ(logLines(), QStringList{"New session: Alpha " + s->GetUID()}) << "one line of its own";

    // The project named "Test" is made by the first click, which flips it.
    window.PushButton3->click();
    const auto test = app->ProjectKeeper->FindProject("Test");
    ASSERT_TRUE(test);
    EXPECT_TRUE(test->Archived());
    window.PushButton3->click();
    EXPECT_FALSE(test->Archived());
    window.PushButton4->click();
    EXPECT_TRUE(test->dividerFollows());
    window.PushButton4->click();
    EXPECT_FALSE(test->dividerFollows());

    window.PushButton5->click();
    EXPECT_EQ(dialogs.asked, QStringList{"Please create at least one client"});
    const auto only = app->ClientKeeper->CreateClient("Only");
    window.PushButton5->click();
    EXPECT_EQ(test->Client(), only) << "one client is always drawn";
    app->ClientKeeper->CreateClient("Two");
    app->ClientKeeper->CreateClient("Three");
    window.PushButton5->click();
    // With three clients the draw is left free, so the check is only that the project has one.
    EXPECT_TRUE(test->Client());
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), 2u) << "later clicks find the same project";
}

TEST_F(StressThreads, AnErrorInAChangeIsReportedAndTheStepReturns) {
    // One record of each sort, because a pick from an empty store makes no draw and the scripted
    // error is raised by a draw.
    const auto alpha = newProject("Alpha");
    newCategory("Design", Currency());
    newSession(alpha, 60);
    app->ClientKeeper->CreateClient("Acme");
    BulkChangeThread t;
    ScriptedDraws& r = script(t);
    r.raise = [] { throw RuntimeException(QStringLiteral("draw failed")); };
    struct Case {
        std::function<void()> change;
        QString task;     // CurrentTask afterwards
        bool announced;   // the task also went to the sync log
    };
    // The session change sets its error text without announcing it, while the project and client
    // changes also write theirs to the sync log. The warning itself is logged for all three.
    const Case cases[] = {
        {[&] { t.ChangeSession(); }, "EXCEPTION BulkChangeThread.ChangeSession", false},
        {[&] { t.ChangeProject(); }, "EXCEPTION ERROR: BulkChangeThread.ChangeProject", true},
        {[&] { t.ChangeClient(); }, "EXCEPTION ERROR: BulkChangeThread.ChangeClient", true},
    };
    for (const Case& c : cases) {
        QFile::remove(syncLogPath);
        c.change();
        EXPECT_EQ(t.CurrentTask(), c.task);
        const QStringList lines = logLines();
        EXPECT_EQ(lines.contains(c.task), c.announced) << c.task.toStdString();
        // The last word of the task is the method's name, such as BulkChangeThread.ChangeProject,
        // and the warning carries that name.
        EXPECT_TRUE(syncLogText().contains("EVENT: " + c.task.section(' ', -1))) << "the warning reaches the sync log";
    }
    // The category change has no handler of its own: DoChange reports it.
    r.raise = {};
    r.whole = {7};  // the category kind
    std::vector<std::shared_ptr<Category>> cats;
    app->CatKeeper->GetAll(cats, std::nullopt);
    r.whole.push_back(1);
    t.SetCurrentTask("kept");
    QFile::remove(syncLogPath);
    bool raised = false;
    // Throws at the third draw only: 7 chooses a category change, 1 picks the category, and the
    // draw for its kind then fails. The flag keeps it to a single throw.
    r.raise = [&] {
        if (r.draws == 3 && !raised) {
            raised = true;
            throw RuntimeException(QStringLiteral("kind draw failed"));
        }
    };
    // Reset because the condition above counts draws from this call on.
    r.draws = 0;
    t.DoChange();
    EXPECT_TRUE(syncLogText().contains("EVENT: BulkChangeThread.DoChange")) << syncLogText().toStdString();
    // The text is unchanged because DoChange logs the error without touching CurrentTask, unlike
    // the handlers inside the other change methods.
    EXPECT_EQ(t.CurrentTask(), "kept");

    // The signals that end a thread pass through every handler.
    r.raise = [] { throw ThreadEndException(); };
    // A handler that swallowed this exception would keep a thread going that has been told to end.
    EXPECT_THROW(t.DoChange(), ThreadEndException);
    EXPECT_THROW(t.ChangeSession(), ThreadEndException);
    EXPECT_THROW(t.ChangeClient(), ThreadEndException);
}

// The one-project run has no handler around its change: an error ends the
// run where it is and reaches the handler of unhandled errors on the main
// thread; the program goes on.
TEST_F(StressThreads, AnErrorLeavingTheOneProjectRunReachesTheMainThreadsHandler) {
    class Failing : public BulkChangeThreadForOneProject {
    public:
        void ChangeProject() override { throw RuntimeException(QStringLiteral("project change failed")); }
    };
    QList<bool> onMain;
    QStringList texts;
    // The handler writes to local variables by reference, so it has to be taken out again before
    // the test returns.
    DevThreadKeeper::SetUnhandledErrorHandlerForTests([&](const std::exception_ptr& e) {
        onMain << (QThread::currentThread() == qApp->thread());
        try {
            // An exception_ptr does not show its type, so the error is thrown again here to reach
            // its message.
            std::rethrow_exception(e);
        } catch (const RuntimeException& r) {
            texts << r.Message();
        } catch (...) {
        }
    });
    auto t = std::make_shared<Failing>();
    t->MaxChanges = 5;
    QFile::remove(syncLogPath);
    runToEnd(*t);
    // The report is waited for separately, because the run's end does not mean that the main
    // thread has handled the error yet.
    ASSERT_TRUE(waitUntil([&] { return !onMain.isEmpty(); }));
    DevThreadKeeper::SetUnhandledErrorHandlerForTests({});
    EXPECT_EQ(onMain, QList<bool>{true});
    EXPECT_EQ(texts, QStringList{"project change failed"});
    // The count goes up before the change is made, so the failing first step is counted, and none
    // of the other four is tried.
    EXPECT_EQ(t->StepCount.load(), 1);
    EXPECT_EQ(t->CurrentTask(), "");
    EXPECT_EQ(logLines(), QStringList{"Project Test stress starting. 5 changes queued. "}) << "no finish line";
}
