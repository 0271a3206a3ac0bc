// A team member removed with their work while one of their sessions is
// running or paused: the session goes, and the project no longer shows a
// timer of it; the others' work and the project stay.
#include "tests/model/RecordsFixture.h"

namespace {

class RemovingAMemberWhoseTimerRuns : public RecordsFixture {};

// R6-23
TEST_F(RemovingAMemberWhoseTimerRuns, TheProjectShowsNoTimerOfTheRemovedWork) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        auto bo = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bo Ray"), QStringLiteral("BR"));
        ASSERT_TRUE(bo && bo != me());
        auto p = newProject(QStringLiteral("Site"));
        auto anns = newSession(p, 3600, QStringLiteral("ann"));
        auto bos = newSession(p, 0, QStringLiteral("bo"));
        bos->SetEmployeeField(bo);
        bos->StartTiming(false);
        advance(120);
        if (paused)
            bos->Pause(true, true);
        ASSERT_EQ(p->isTiming(), !paused);
        ASSERT_EQ(p->isPaused(), paused);

        p->RemoveEmployee(bo);
        flush();
        EXPECT_TRUE(bos->Deleted());
        EXPECT_FALSE(p->isTiming());
        EXPECT_FALSE(p->isPaused());
        EXPECT_EQ(p->GetTimingSession(), nullptr);
        EXPECT_TRUE(p->SessionsTiming.empty());
        EXPECT_FALSE(p->Deleted());
        std::vector<std::shared_ptr<Session>> visible;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible())  // the placeholder every project gets
                visible.push_back(s);
        EXPECT_EQ(visible, (std::vector<std::shared_ptr<Session>>{anns}));
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
    }
}

}  // namespace
