// Session notes typed into the field under the version-1 window's list and
// not yet left, while the timed session or its project changes elsewhere (a
// merge here or on the other copy, the session moved to another project,
// stopped or paused from another window, a full refresh of the windows, a
// change of the team members) or the window shrinks to its strip: what was
// typed reaches that session by the time the window prepares to close, and no
// other session takes it.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QPointer>

#include <functional>

using ProjectWinSessionNotesThroughChangesElsewhere = ProjectWinFixture;

TEST_F(ProjectWinSessionNotesThroughChangesElsewhere, TheTypingReachesItsSession) {
    using Step = std::function<void(ProjectWin*, const std::shared_ptr<Project>& shown)>;
    struct Row {
        const char* what;
        bool paused;  // the window's session paused before the typing
        Step step;
    };
    const Step mergedHere = [this](ProjectWin*, const std::shared_ptr<Project>& shown) {
        app->ProjectKeeper->MergeProjects(newProject(QStringLiteral("Kept ") + shown->GetName()), shown);
    };
    const Row rows[] = {
        {"merged", false, mergedHere},
        {"merged while paused", true, mergedHere},
        {"merged on the other copy", false,
         [this](ProjectWin*, const std::shared_ptr<Project>& shown) {
             const auto kept = newProject(QStringLiteral("Kept ") + shown->GetName());
             DataToFromSync deletion(QStringLiteral("Project"), true);
             deletion.AddDataPublic("guid", shown->UID());
             deletion.Successor = kept->UID();
             app->ProjectKeeper->ReceiveDeletion(deletion, shown);
         }},
        {"moved to another project elsewhere", false,
         [this](ProjectWin* w, const std::shared_ptr<Project>&) { w->CurrentSession->SetProject(support, true); }},
        {"stopped elsewhere", false,
         [](ProjectWin* w, const std::shared_ptr<Project>&) { w->CurrentSession->StopTiming(true, false); }},
        {"paused elsewhere", false,
         [](ProjectWin* w, const std::shared_ptr<Project>&) { w->CurrentSession->Pause(true, false); }},
        {"resumed elsewhere", true,
         [](ProjectWin* w, const std::shared_ptr<Project>&) { w->CurrentSession->Resume(true, false); }},
        {"a full refresh", false, [](ProjectWin* w, const std::shared_ptr<Project>&) { w->RefreshAll(); }},
        {"the team members changed", false,
         [this](ProjectWin* w, const std::shared_ptr<Project>&) {
             w->SetCurrentEmployee(app->EmployeeKeeper->GetCurrentEmployee());
         }},
        {"shrunk to the strip", false, [](ProjectWin* w, const std::shared_ptr<Project>&) { w->ShowHide(); }},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto shown = newProject(QStringLiteral("Shown %1").arg(++n));
        const QString typed = QStringLiteral("Called Dana, step %1").arg(n);
        ProjectWin* w = openInFront(shown);
        w->StartStop();
        const auto typedFor = w->CurrentSession;
        ASSERT_TRUE(typedFor);
        if (row.paused)
            w->StartStop();
        flushAll();
        ASSERT_NO_FATAL_FAILURE(typeSessionNotes(w, typed));
        ASSERT_EQ(typedFor->Comment(), QString()) << "not yet left";

        // Watched from before the step: a window that goes with its project
        // is never read through the pointer it left.
        const QPointer<ProjectWin> still(w);
        row.step(w, shown);
        flushAll();
        if (still)
            still->PrepareToClose();
        flushAll();
        EXPECT_EQ(typedFor->Comment(), typed);
        EXPECT_FALSE(typedFor->Deleted());
        expectNoOtherSessionHolds(typed, typedFor);
        if (still) {
            still->StopTiming(nullptr);
            delete still.data();
        }
        flushAll();
    }
}
