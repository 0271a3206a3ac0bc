// Which session the version-1 window times when the user starts another
// row's session from its list while one already times: the window takes up
// the row just started, so that its title, its Stop and its start button act
// on the session whose clock runs, whatever the rule for other timers does
// with the first one.
#include "tests/windows/projectwin/ProjectWinFixture.h"
#include "tests/app/WithShell.h"

#include "core/bus/Broadcaster.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/main/StartBut_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/SessionBox_o.h"

namespace {

class ProjectWinFollowsTheTimedSession : public WithShell<ProjectWinFixture> {
protected:
    static int rowOf(SessionBox_o* list, const std::shared_ptr<Session>& s) {
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->GetSession(r) == s)
                return r;
        return -1;
    }
    // A click on the row's start button in the resume column. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void clickResume(ProjectWin* w, const std::shared_ptr<Session>& s) {
        SessionBox_o* list = w->SessionBox();
        const int row = rowOf(list, s);
        ASSERT_GE(row, 0);
        list->Event_CellClick(row, int(list->ColumnList->Resume), 5, 5, false);
        flushAll();
    }
};

TEST_F(ProjectWinFollowsTheTimedSession, StartingAnotherRowWhileOneTimes) {
    enum First { Stopped, Paused, Timing };
    struct Row {
        const char* name;
        int stopOthers;  // 0 leaves other timers, 1 pauses them, 2 stops them
        First first;     // what the rule leaves of the first session
        int64_t firstSeconds;  // after 10 min on it and 5 min on the second
    };
    const Row rows[] = {
        {"other timers stopped", 2, Stopped, 600 + 600},
        {"other timers paused", 1, Paused, 600 + 600},
        {"other timers left running", 0, Timing, 600 + 600 + 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->StopOthers = row.stopOthers;
        const auto a = newSession(design, 600, QStringLiteral("sketch"));
        const auto b = newSession(design, 900, QStringLiteral("review"));
        ProjectWin* w = open(design);
        ASSERT_NO_FATAL_FAILURE(clickResume(w, a));
        ASSERT_EQ(w->CurrentSession, a);
        advance(600);
        ASSERT_NO_FATAL_FAILURE(clickResume(w, b));

        EXPECT_TRUE(b->IsTiming() && !b->IsPaused());
        EXPECT_EQ(w->CurrentSession ? w->CurrentSession->Comment() : QString(), QStringLiteral("review"))
            << "the window holds the session it times";
        EXPECT_TRUE(w->Running);
        EXPECT_FALSE(w->Paused);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Design ...Timing..."));
        EXPECT_TRUE(w->StartBut()->Timing);

        // The window's Stop (the menu item and the key's toggle) ends the
        // clock that runs: five minutes more on the second session.
        advance(300);
        EXPECT_TRUE(w->EditStop_Action());
        flushAll();
        EXPECT_TRUE(b->isStopped());
        EXPECT_EQ(b->GetTimeUnrounded(), 900 + 300);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Design "));
        EXPECT_FALSE(w->Running || w->Paused);
        const First now = a->IsPaused() ? Paused : a->IsTiming() ? Timing : Stopped;
        EXPECT_EQ(now, row.first) << "the first session as the rule left it";
        EXPECT_EQ(a->GetTimeUnrounded(), row.firstSeconds);

        if (a->IsTiming() || a->IsPaused())
            a->StopTiming(true, true);
        delete w;
        flushAll();
        a->Delete(false, nullptr, false, false);
        b->Delete(false, nullptr, false, false);
        flushAll();
    }
}

// The session the window times is moved to another project elsewhere (the
// main window's project popup, a sync): the window goes with it, so that its
// title and list name the project the hours now go to.
TEST_F(ProjectWinFollowsTheTimedSession, ATimedSessionMovedToAnotherProject) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "timing");
        ProjectWin* w = open(design);
        w->StartStop();
        flushAll();
        const auto timed = w->CurrentSession;
        ASSERT_TRUE(timed && timed->IsTiming());
        advance(600);
        if (paused) {
            w->StartStop();
            flushAll();
            ASSERT_TRUE(timed->IsPaused());
        }
        timed->SetProject(support, false);
        // The session's own bus, which the window hears, then the others.
        timed->Bus()->ProcessQueue(true);
        flushAll();
        ASSERT_EQ(timed->myProject(), support);

        EXPECT_EQ(w->CurrentProject ? w->CurrentProject->GetName() : QString(), QStringLiteral("Support"));
        EXPECT_EQ(w->windowTitle(), paused ? QStringLiteral("Support ...PAUSED...") : QStringLiteral("Support ...Timing..."));
        EXPECT_EQ(w->Running, !paused);
        EXPECT_EQ(w->Paused, paused);
        EXPECT_GE(rowOf(w->SessionBox(), timed), 0) << "the list shows the session it times";

        advance(300);
        EXPECT_TRUE(w->EditStop_Action());
        flushAll();
        EXPECT_TRUE(timed->isStopped());
        EXPECT_EQ(timed->GetTimeUnrounded(), paused ? 600 : 900);
        delete w;
        flushAll();
        timed->Delete(false, nullptr, false, false);
        flushAll();
    }
}

}  // namespace
