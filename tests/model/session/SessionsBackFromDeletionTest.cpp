// A session deleted and brought back (the session list's undo), and timers
// moved or deleted: the session lands where a save finds it, and the lists of
// running timers hold exactly the sessions that run.
#include "tests/model/datafile/DataFileFixture.h"

#include <algorithm>

namespace {

class SessionsBackFromDeletion : public DataFileFixture {
protected:
    bool inTimers(const std::shared_ptr<Session>& s) const {
        const auto all = app->SessionKeeper->GetTimingAndPausedSessions();
        return std::count(all.begin(), all.end(), s) == 1;
    }
    static bool listedIn(const std::shared_ptr<Project>& p, const std::shared_ptr<Session>& s) {
        return std::find(p->Sessions.begin(), p->Sessions.end(), s) != p->Sessions.end();
    }
};

// Case B3: deleting a running timer stops it with its time, and undoing the
// deletion gives back a stopped session with that time.
TEST_F(SessionsBackFromDeletion, ARunningTimerDeletedAndBroughtBackKeepsItsTime) {
    auto p = newProject(QStringLiteral("Acme"));
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "timing");
        auto s = newSession(p, 0, QStringLiteral("draft"));
        s->StartTiming(false);
        advance(600);
        if (paused)
            s->Pause(true, true);
        s->Delete(true, nullptr, true, false);
        EXPECT_TRUE(s->isStopped());
        EXPECT_FALSE(inTimers(s));
        s->UnDelete();
        EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s);
        EXPECT_TRUE(listedIn(p, s));
        EXPECT_TRUE(s->isStopped());
        EXPECT_FALSE(inTimers(s));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 600);
    }
}

// A running timer moved to another project stays one timer: it leaves the
// first project's timers and is listed once, under the second.
TEST_F(SessionsBackFromDeletion, ARunningTimerMovedToAnotherProjectIsListedOnce) {
    auto a = newProject(QStringLiteral("Acme"));
    auto b = newProject(QStringLiteral("Beta"));
    auto s = newSession(a, 0);
    s->StartTiming(false);
    advance(120);
    s->SetProject(b, false);
    EXPECT_TRUE(inTimers(s));
    EXPECT_EQ(std::count(a->SessionsTiming.begin(), a->SessionsTiming.end(), s), 0);
    EXPECT_EQ(std::count(b->SessionsTiming.begin(), b->SessionsTiming.end(), s), 1);
    s->StopTiming(true, true);
    EXPECT_FALSE(inTimers(s));
    EXPECT_EQ(s->GetTimeUnrounded(), 120);
}

}  // namespace
