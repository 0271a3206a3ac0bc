// A version-1 window whose project is merged away (once, twice before the
// window hears of it, or on the other copy of the account) while its session
// is paused or timing: the window goes on with the same session on the
// surviving project, in the same state, and its next space key resumes or
// pauses that session rather than making one.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"

#include <QPointer>

using ProjectWinPausedThroughAMerge = ProjectWinFixture;

TEST_F(ProjectWinPausedThroughAMerge, TheSessionAndItsStateGoOn) {
    struct Row {
        const char* what;
        bool paused;
        bool twice;
        // The other copy's merge arrives as the deletion of the merged
        // project naming its successor, as the sync controller hands it on.
        bool onTheOtherCopy = false;
    };
    const Row rows[] = {
        {"paused, merged once", true, false},
        {"paused, merged twice", true, true},
        {"timing, merged twice", false, true},
        {"timing, merged on the other copy", false, false, true},
        {"paused, merged on the other copy", true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto gone = newProject(QStringLiteral("Gone ") + row.what);
        const auto middle = newProject(QStringLiteral("Middle ") + row.what);
        const auto kept = newProject(QStringLiteral("Kept ") + row.what);
        ProjectWin* w = open(gone);
        w->StartStop();
        const auto session = w->CurrentSession;
        ASSERT_TRUE(session);
        micros += 600'000'000;
        if (row.paused)
            w->StartStop();
        flushAll();
        ASSERT_EQ(session->IsPaused(), row.paused);

        // Watched from before the merge: a window that closed with its
        // project is never read through the pointer it left.
        const QPointer<ProjectWin> still(w);
        if (row.onTheOtherCopy) {
            DataToFromSync deletion(QStringLiteral("Project"), true);
            deletion.AddDataPublic("guid", gone->UID());
            deletion.Successor = kept->UID();
            app->ProjectKeeper->ReceiveDeletion(deletion, gone);
        } else {
            app->ProjectKeeper->MergeProjects(row.twice ? middle : kept, gone);
            if (row.twice)
                app->ProjectKeeper->MergeProjects(kept, middle);
        }
        flushAll();
        ASSERT_TRUE(still) << "the window closed instead of following the merge";

        EXPECT_EQ(w->CurrentProject, kept);
        EXPECT_EQ(w->CurrentSession, session);
        EXPECT_EQ(session->myProject(), kept);
        EXPECT_EQ(w->Paused, row.paused);
        EXPECT_EQ(w->Running, !row.paused);
        EXPECT_EQ(session->IsPaused(), row.paused);
        EXPECT_EQ(w->windowTitle(),
                  kept->GetName() + (row.paused ? QStringLiteral(" ...PAUSED...") : QStringLiteral(" ...Timing...")));

        const size_t sessions = kept->GetAllSessions().size();
        EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
        flushAll();
        EXPECT_EQ(kept->GetAllSessions().size(), sessions) << "space made a new session";
        EXPECT_EQ(w->CurrentSession, session);
        EXPECT_EQ(session->IsPaused(), !row.paused) << "space toggles the same session";
        EXPECT_EQ(w->Running, row.paused);
        w->StopTiming(nullptr);
        flushAll();
        EXPECT_TRUE(session->isStopped());
        delete w;
        flushAll();
    }
}
