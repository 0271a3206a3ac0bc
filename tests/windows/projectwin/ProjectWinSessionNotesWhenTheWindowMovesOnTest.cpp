// Session notes typed into the field under the list and not yet left, when
// the window itself moves on to another session or project: the notes reach
// the session they were typed for, and no other session takes them.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/session/Session.h"
#include "ui/controls/Button.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <functional>

using ProjectWinSessionNotesWhenTheWindowMovesOn = ProjectWinFixture;

TEST_F(ProjectWinSessionNotesWhenTheWindowMovesOn, TheTypedNotesStayWithTheirSession) {
    struct Row {
        const char* what;
        bool timing;  // the window times the session the notes are typed for
        std::function<void(ProjectWin*)> step;
    };
    const Row rows[] = {
        {"the Stop item", true, [](ProjectWin* w) { EXPECT_TRUE(w->EditStop_Action()); }},
        {"another project chosen while timing", true, [this](ProjectWin* w) { w->SetCurrentProject(support); }},
        {"another project chosen", false, [this](ProjectWin* w) { w->SetCurrentProject(support); }},
        {"the New Session button", false, [](ProjectWin* w) { w->ButtonNewSession_ButtonPushed(); }},
        {"a new timer started", false, [](ProjectWin* w) { w->StartTiming(nullptr); }},
        {"the drawer opened, then the window closes", false,
         [](ProjectWin* w) {
             w->ButtonNotes()->Press();
             w->PrepareToClose();
         }},
        {"the drawer opened and closed, then the window closes", false,
         [](ProjectWin* w) {
             w->ButtonNotes()->Press();
             w->ButtonNotes()->Press();
             w->PrepareToClose();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProjectWin* w = openInFront();
        std::shared_ptr<Session> typedFor;
        if (row.timing) {
            w->StartStop();
            typedFor = w->CurrentSession;
        } else {
            typedFor = newSession(design, 600, QString());
            w->SetCurrentSession(typedFor);
        }
        flushAll();
        ASSERT_TRUE(typedFor);
        ASSERT_NO_FATAL_FAILURE(typeSessionNotes(w, QStringLiteral("Called Dana")));
        ASSERT_EQ(typedFor->Comment(), QString()) << "not yet left";

        row.step(w);
        flushAll();
        EXPECT_EQ(typedFor->Comment(), QStringLiteral("Called Dana"));
        expectNoOtherSessionHolds(QStringLiteral("Called Dana"), typedFor);
        w->StopTiming(nullptr);
        delete w;
        flushAll();
        for (const auto& project : {design, support})
            for (const auto& s : project->GetAllSessions())
                s->Delete(false, nullptr, true, false);
        flushAll();
    }
}
