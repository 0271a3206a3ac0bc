// A version-1 window on "design" while "Design" (another record, the default
// project) exists: every command that makes a session makes it in the
// window's own record, also after the name was changed in letter case.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/session/Session.h"
#include "ui/controls/Button.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <functional>

using ProjectWinCommandsOnACaseTwin = ProjectWinFixture;

TEST_F(ProjectWinCommandsOnACaseTwin, NewSessionsLandInTheWindowsRecord) {
    const auto twin = newProject(QStringLiteral("design"));
    ASSERT_NE(twin, design);
    struct Row {
        const char* what;
        bool renamed;  // the twin renamed "DESIGN" while the window shows it
        std::function<void(ProjectWin*)> make;
    };
    const Row rows[] = {
        {"the New Session button", false, [](ProjectWin* w) { w->ButtonNewSession_ButtonPushed(); }},
        {"the New Session item", false, [](ProjectWin* w) { EXPECT_TRUE(w->FileNewSession_Action()); }},
        {"the space key", false, [](ProjectWin* w) { EXPECT_TRUE(w->KeyDown(QStringLiteral(" "))); }},
        {"the New Session button after a rename", true, [](ProjectWin* w) { w->ButtonNewSession_ButtonPushed(); }},
        {"the space key after a rename", true, [](ProjectWin* w) { EXPECT_TRUE(w->KeyDown(QStringLiteral(" "))); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        twin->SetName(QStringLiteral("design"));
        ProjectWin* w = open(twin);
        if (row.renamed) {
            twin->SetName(QStringLiteral("DESIGN"));
            flushAll();
            EXPECT_EQ(w->windowTitle(), QStringLiteral("DESIGN "));
        }
        const size_t defaultBefore = design->GetAllSessions().size();
        const size_t twinBefore = twin->GetAllSessions().size();
        row.make(w);
        flushAll();
        EXPECT_EQ(design->GetAllSessions().size(), defaultBefore) << "the default project got a session";
        EXPECT_EQ(twin->GetAllSessions().size(), twinBefore + 1);
        EXPECT_EQ(w->CurrentProject, twin);
        w->StopTiming(nullptr);
        delete w;
        flushAll();
    }
}
