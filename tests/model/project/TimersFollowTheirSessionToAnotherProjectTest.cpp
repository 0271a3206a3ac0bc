// A running or paused session given another project (the main window's
// project menu while the timer runs, a change arriving from another copy)
// takes its timer along: the project it left shows no timer of it, the one
// it joined shows it as running or paused, whatever else either holds, and
// each session is listed once however often it moves.
#include "tests/model/RecordsFixture.h"

namespace {

class TimersFollowTheirSession : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        app->Prefs->StopOthers = 0;  // timers of one member run side by side
        a = newProject(QStringLiteral("Alpha"));
        b = newProject(QStringLiteral("Beta"));
    }
    // "timing", "paused" or "idle", and the sessions listed as timing.
    static std::string state(const std::shared_ptr<Project>& p) {
        std::string out = p->isTiming() ? "timing" : p->isPaused() ? "paused" : "idle";
        for (const auto& s : p->SessionsTiming)
            out += " " + s->Comment().toStdString();
        return out;
    }
    std::shared_ptr<Project> a, b;
};

enum class Kept { Running, Paused };

}  // namespace

TEST_F(TimersFollowTheirSession, AMovedTimerLeavesItsProjectAndJoinsTheOther) {
    const struct {
        const char* id;
        Kept moved;
        bool otherPausedInAlpha;   // a second timer of Alpha, paused, stays
        bool otherRunningInBeta;   // Beta already times a session of its own
        std::string alphaAfter, betaAfter;
    } rows[] = {
        {"running alone", Kept::Running, false, false, "idle", "timing moved"},
        {"paused alone", Kept::Paused, false, false, "idle", "paused moved"},
        {"running, a paused one stays", Kept::Running, true, false, "paused stays", "timing moved"},
        {"paused into a project that times", Kept::Paused, false, true, "idle", "timing there moved"},
        {"running into a project that times", Kept::Running, true, true, "paused stays",
         "timing there moved"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->SessionKeeper->EraseAll();
        a->Sessions.assign(1, nullptr);
        a->SessionsTiming.clear();
        b->Sessions.assign(1, nullptr);
        b->SessionsTiming.clear();
        a->UpdateTimingStatus();
        b->UpdateTimingStatus();
        if (row.otherPausedInAlpha) {
            auto stays = newSession(a, 60, QStringLiteral("stays"));
            stays->StartTiming(false);
            stays->Pause(true, true);
        }
        if (row.otherRunningInBeta)
            newSession(b, 60, QStringLiteral("there"))->StartTiming(false);
        auto moved = newSession(a, 60, QStringLiteral("moved"));
        moved->StartTiming(false);
        if (row.moved == Kept::Paused)
            moved->Pause(true, true);
        advance(120);

        moved->SetProject(b, true);
        flush();
        EXPECT_EQ(moved->myProject(), b);
        EXPECT_EQ(state(a), row.alphaAfter);
        EXPECT_EQ(state(b), row.betaAfter);
        EXPECT_EQ(moved->IsTiming(), row.moved == Kept::Running);
        EXPECT_EQ(moved->IsPaused(), row.moved == Kept::Paused);

        // Back and forth again: still listed once, where it is.
        moved->SetProject(a, true);
        moved->SetProject(b, true);
        flush();
        EXPECT_EQ(state(a), row.alphaAfter) << "after moving back and forth";
        EXPECT_EQ(state(b), row.betaAfter) << "after moving back and forth";

        // Stopped in its new project, it leaves that project's timers.
        moved->StopTiming(true, true);
        EXPECT_EQ(state(b), row.otherRunningInBeta ? "timing there" : "idle");
        EXPECT_EQ(state(a), row.alphaAfter);
    }
}
