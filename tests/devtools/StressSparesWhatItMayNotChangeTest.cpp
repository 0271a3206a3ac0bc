// What the stress tools must leave alone: the sessions the random session
// changes may not pick, the hours a paused or running timer holds, a timer
// the user has running when "Session Test" is clicked, an archived category
// as a project's default, and the threads of a stress window that has been
// closed.
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressRandom.h"
#include "devtools/StressThreads.h"
#include "devtools/wCloudStressTest.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/devtools/ScriptedDraws.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <deque>

namespace {

// Answers its scripted whole numbers first, then the lower bound of every
// range asked (what the generator gives for an empty range).
class ScriptThenLow : public StressRandom {
public:
    explicit ScriptThenLow(std::deque<int64_t> script) : mScript(std::move(script)) {}
    int64_t InRange(int64_t low, int64_t high) override {
        if (mScript.empty())
            return low;
        const int64_t v = mScript.front();
        mScript.pop_front();
        EXPECT_TRUE(v >= low && v <= high) << v << " outside " << low << ".." << high;
        return v;
    }

private:
    std::deque<int64_t> mScript;
};

class StressSpares : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        StressRandom::SetSeedForTests(17);
        LoginLogoutThread::SetTestAccount(QString(), QString());
    }
    void TearDown() override {
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 20000));
        DevThreadKeeper::ResetForTests();
        StressRandom::SetSeedForTests(std::nullopt);
        CloudRecordsFixture::TearDown();
    }
    static ScriptedDraws& script(StressThread& t) {
        auto owned = std::make_unique<ScriptedDraws>();
        ScriptedDraws& r = *owned;
        t.R = std::move(owned);
        return r;
    }
    void runToEnd(StressThread& t) {
        ASSERT_TRUE(t.Start());
        ASSERT_TRUE(waitUntil([&] { return !t.IsRunning(); }, 20000));
    }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

}  // namespace

// S6: whatever the draws, the random session changes never start, stop,
// retime, reword or delete a session of an archived project or an invisible
// session.
TEST_F(StressSpares, SessionChangesNeverTouchArchivedOrInvisibleSessions) {
    const auto alpha = newProject("Alpha");
    for (int i = 0; i < 4; ++i)
        newSession(alpha, 60 * (i + 1), "plain " + QString::number(i));
    const auto parkedProject = newProject("Parked");
    const auto parked = newSession(parkedProject, 900, "parked");
    parkedProject->SetArchived(true);
    const auto hidden = Session::Create(alpha, QString(), true);
    hidden->SetTime(777);
    hidden->SetComment("hidden");
    const QString parkedUid = parked->GetUID(), hiddenUid = hidden->GetUID();

    for (const uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        BulkChangeThread t;
        t.R = std::make_unique<StressRandom>(seed);
        for (int i = 0; i < 200; ++i) {
            t.ChangeSession();
            advance(7);
        }
        flush();
        struct Kept {
            QString uid;
            int64_t seconds;
            QString comment;
            std::shared_ptr<Project> project;
        };
        for (const Kept& k : {Kept{parkedUid, 900, "parked", parkedProject}, Kept{hiddenUid, 777, "hidden", alpha}}) {
            const auto s = app->SessionKeeper->GetSession(k.uid);
            ASSERT_TRUE(s) << k.comment.toStdString() << " is still in the store";
            EXPECT_EQ(s->GetTimeUnrounded(), k.seconds) << k.comment.toStdString();
            EXPECT_EQ(s->Comment(), k.comment);
            EXPECT_FALSE(s->IsTiming()) << k.comment.toStdString();
            EXPECT_FALSE(s->IsPaused()) << k.comment.toStdString();
            EXPECT_EQ(s->myProject(), k.project) << k.comment.toStdString();
        }
        EXPECT_FALSE(app->DeletedItems->HaveUID(parkedUid));
        EXPECT_FALSE(app->DeletedItems->HaveUID(hiddenUid));
    }
    int reworded = 0;
    for (const auto& s : alpha->Sessions)
        if (s && !s->Invisible() && !s->Comment().startsWith("plain "))
            ++reworded;
    EXPECT_GT(reworded, 0) << "the draws reached the sessions they may change";
}

// M1, M2, M3: the start and stop kinds count only the time a timer ran: a
// paused timer's pause is never billed, and a project deleted by the
// deletion kind leaves no timer running in it.
TEST_F(StressSpares, TimerKindsBillOnlyTheTimeThatRan) {
    const auto alpha = newProject("Alpha");
    struct Case {
        const char* name;
        int64_t kind;            // second draw: 1 start, 3 stop
        const char* stateAfter;  // of the paused session
        int64_t secondsAfter;    // 10 seconds after the change
    };
    // 60 stored, 30 run, then paused for 100 seconds.
    const Case cases[] = {
        {"a paused timer resumed", 1, "timing", 60 + 30 + 10},
        {"a paused timer stopped", 3, "stopped", 60 + 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = newSession(alpha, 60, "work");
        s->StartTiming(false);
        advance(30);
        s->Pause(true, true);
        advance(100);
        ASSERT_EQ(s->GetTimeUnrounded(), 90);
        BulkChangeThread t;
        ScriptedDraws& r = script(t);
        const auto all = app->SessionKeeper->GetAllSessions();
        r.numbers = {0.5};
        r.whole = {std::find(all.begin(), all.end(), s) - all.begin(), c.kind};
        t.ChangeSession();
        EXPECT_TRUE(r.used());
        advance(10);
        EXPECT_EQ(s->IsPaused() ? "paused" : s->IsTiming() ? "timing" : "stopped", std::string(c.stateAfter));
        EXPECT_EQ(s->GetTimeUnrounded(), c.secondsAfter);
        if (!s->isStopped())
            s->StopTiming(true, true);
    }

    // A running timer in a project the deletion kind takes.
    const auto beta = newProject("Beta");
    const auto running = newSession(beta, 0, "running");
    running->StartTiming(false);
    BulkChangeThread t;
    ScriptedDraws& r = script(t);
    const auto projects = app->ProjectKeeper->GetAllProjects();
    r.whole = {std::find(projects.begin(), projects.end(), beta) - projects.begin() + 1, 7};
    t.ChangeProject();
    ASSERT_EQ(t.CurrentTask(), "Project delete: Beta " + beta->UID());
    flush();
    for (const auto& s : app->SessionKeeper->GetTimingAndPausedSessions())
        EXPECT_FALSE(s->myProject() && s->myProject()->Deleted()) << s->Comment().toStdString();
    EXPECT_FALSE(running->IsTiming()) << "no timer goes on in a deleted project";
}

// X4: "Session Test" starts its own timer as the user's preference says for
// a new start, and loses none of the time of the timer that was running.
TEST_F(StressSpares, SessionTestTreatsARunningTimerAsTheUsersPreferenceSays) {
    const auto alpha = newProject("Alpha");
    wCloudStressTest window;
    window.UpdateThreadStatusTimer->stop();
    struct Case {
        int64_t stopOthers;
        const char* state;
    };
    const Case cases[] = {{0, "timing"}, {1, "paused"}, {2, "stopped"}};
    const auto stateOf = [](const Session& s) {
        return s.IsPaused() ? "paused" : s.IsTiming() ? "timing" : "stopped";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopOthers);
        app->Prefs->StopOthers = c.stopOthers;
        const auto other = newSession(alpha, 60, "running");
        other->StartTiming(false);
        advance(30);
        window.PushButton1->click();
        flush();
        const auto made = alpha->Sessions.back();
        ASSERT_NE(made, other);
        EXPECT_EQ(made->Comment(), "Test session!");
        EXPECT_FALSE(made->IsTiming());
        EXPECT_EQ(made->GetTimeUnrounded(), 500) << "the clock stood still";
        EXPECT_STREQ(stateOf(*other), c.state);
        EXPECT_EQ(other->GetTimeUnrounded(), 90) << "60 seconds and the 30 that ran";
        if (other->IsTiming())
            other->StopTiming(true, true);
    }
}

// P6: with no category left that is not archived, the one-project thread's
// default-category change keeps the project's default and never gives it an
// archived one.
TEST_F(StressSpares, TheDefaultCategoryChangeWithOnlyArchivedCategories) {
    app->CatKeeper->EraseAll();
    const auto old = newCategory("Old", Currency());
    const auto test = newProject("Test");
    old->SetArchived(true);
    const auto before = test->DefaultCategoryField();
    ASSERT_NE(before, old);
    auto t = std::make_shared<BulkChangeThreadForOneProject>();
    t->MaxChanges = 0;
    runToEnd(*t);
    ASSERT_EQ(t->SingleProject(), test);
    t->R = std::make_unique<ScriptThenLow>(std::deque<int64_t>{7});
    t->ChangeProject();
    EXPECT_EQ(test->DefaultCategoryField(), before);
    EXPECT_NE(t->CurrentTask(), "EXCEPTION ERROR: BulkChangeThreadForOneProject.ChangeProject");
}

// W7: a stress window made after the last one was closed starts afresh: new
// idle threads, empty labels and the fields' first texts, while what the old
// window's run did stays with its own threads.
TEST_F(StressSpares, AWindowMadeAgainStartsWithNewIdleThreads) {
    newProject("Alpha");
    QPointer<wCloudStressTest> first = wCloudStressTest::OpenFromTestBench();
    ASSERT_TRUE(first);
    first->UpdateThreadStatusTimer->stop();
    first->tfSeconds->setText("0");
    first->tfChanges->setText("3");
    first->PushButton2->click();
    const auto oldOne = first->ChangeThreadOneProject;
    const auto oldBulk = first->ChangeThread;
    const auto oldLogin = first->ThreadLoginLogout;
    ASSERT_TRUE(waitUntil([&] { return !oldOne->IsRunning(); }));
    dialogs.answers << UserDialogs::Answer::Yes;
    first->pbStart->click();
    ASSERT_TRUE(waitUntil([&] {
        first->UpdateThreadStatusTimer_Action();
        return !oldBulk->IsRunning();
    }));
    first->UpdateThreadStatusTimer_Action();
    first->close();  // deletes itself
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));

    QPointer<wCloudStressTest> second = wCloudStressTest::OpenFromTestBench();
    ASSERT_TRUE(second);
    second->UpdateThreadStatusTimer->stop();
    EXPECT_EQ(second->tfSeconds->text(), "0.5");
    EXPECT_EQ(second->tfChanges->text(), "200");
    EXPECT_EQ(second->tfCurrentTask->text(), "");
    EXPECT_EQ(second->lblIterationcount->text(), "");
    EXPECT_NE(second->ChangeThread, oldBulk);
    EXPECT_NE(second->ChangeThreadOneProject, oldOne);
    EXPECT_NE(second->ThreadLoginLogout, oldLogin);
    for (StressThread* t : {static_cast<StressThread*>(second->ChangeThread.get()),
                            static_cast<StressThread*>(second->ChangeThreadOneProject.get()),
                            static_cast<StressThread*>(second->ThreadLoginLogout.get())}) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->IsRunning());
        EXPECT_EQ(t->StepCount.load(), 0);
        EXPECT_EQ(t->CurrentTask(), "");
    }
    EXPECT_EQ(oldOne->StepCount.load(), 3);
    EXPECT_EQ(oldBulk->CurrentTask(), "All done!");
    delete second.data();
}
