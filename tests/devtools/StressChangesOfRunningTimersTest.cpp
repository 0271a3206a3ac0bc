// The bulk change thread's session changes on a session whose timer runs: a
// new duration counts from the change, not from the timer's start, and a
// deleted session is no longer among the running timers.
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressRandom.h"
#include "devtools/StressThreads.h"
#include "tests/devtools/ScriptedDraws.h"

namespace {

class StressRunningTimers : public CloudRecordsFixture {
protected:
    void TearDown() override {
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 20000));
        DevThreadKeeper::ResetForTests();
        CloudRecordsFixture::TearDown();
    }
    int64_t indexOf(const std::shared_ptr<Session>& s) const {
        const auto all = app->SessionKeeper->GetAllSessions();
        return std::find(all.begin(), all.end(), s) - all.begin();
    }
};

}  // namespace

// C17: a session timing for 600 s on top of its 60 s gets the drawn 100 s:
// right after the change it reads 100, and 30 s later 130.
TEST_F(StressRunningTimers, ANewDurationCountsFromTheChange) {
    const auto alpha = newProject("Alpha");
    const auto s = newSession(alpha, 60, "work");
    s->StartTiming(false);
    advance(600);
    ASSERT_EQ(s->GetTimeUnrounded(), 660);
    BulkChangeThread t;
    auto r = std::make_unique<ScriptedDraws>();
    r->numbers = {0.5};
    r->whole = {indexOf(s), 4, 100};
    t.R = std::move(r);
    t.ChangeSession();
    EXPECT_EQ(t.CurrentTask(), "Session duration: 660 Alpha work " + s->GetUID()) << "the running time shown";
    EXPECT_EQ(s->GetTimeUnrounded(), 100);
    advance(30);
    EXPECT_EQ(s->GetTimeUnrounded(), 130);
}

// C18: a timing (or paused) session deleted by the thread is no longer a
// running timer, and a later stop change stops the other one that still runs.
TEST_F(StressRunningTimers, ADeletedSessionIsNoLongerARunningTimer) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "timing");
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        const auto alpha = newProject("Alpha");
        const auto doomed = newSession(alpha, 60, "doomed");
        const auto other = newSession(alpha, 60, "other");
        doomed->StartTiming(false);
        if (paused)
            doomed->Pause(true, true);
        BulkChangeThread t;
        auto r = std::make_unique<ScriptedDraws>();
        ScriptedDraws& draws = *r;
        t.R = std::move(r);
        draws.numbers = {0.5};
        draws.whole = {indexOf(doomed), 10};
        t.ChangeSession();
        ASSERT_EQ(indexOf(doomed), int64_t(app->SessionKeeper->GetAllSessions().size())) << "deleted";
        for (const auto& running : app->SessionKeeper->GetTimingAndPausedSessions())
            EXPECT_NE(running, doomed);

        other->StartTiming(false);
        advance(120);
        draws.numbers = {0.5};
        draws.whole = {indexOf(other), 3};
        t.ChangeSession();
        EXPECT_FALSE(other->IsTiming());
        EXPECT_EQ(other->GetTimeUnrounded(), 180);
        EXPECT_TRUE(app->SessionKeeper->GetTimingAndPausedSessions().empty());
    }
}
