// Project notes typed into the version-1 window's drawer and not yet left,
// when the window's next step closes the drawer through its button (a timer
// started or resumed, a new session or expense, the strip) or the project is
// renamed elsewhere in letter case only: the typing reaches the project the
// window shows, the drawer closes with the button's look, and no other
// project takes the text.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/session/Session.h"
#include "ui/controls/Button.h"

#include <functional>

using ProjectWinDrawerTypingAcrossSteps = ProjectWinFixture;

TEST_F(ProjectWinDrawerTypingAcrossSteps, TheTypingReachesTheShownProject) {
    struct Row {
        const char* what;
        std::function<void(ProjectWin*)> step;
        bool closesDrawer;
        bool pausedFirst = false;  // a timer of the window paused before the drawer opens
    };
    const Row rows[] = {
        {"the space key starts a timer", [](ProjectWin* w) { EXPECT_TRUE(w->KeyDown(QStringLiteral(" "))); }, true},
        {"a paused timer resumed", [](ProjectWin* w) { w->Resume(nullptr); }, true, true},
        {"the New Session button", [](ProjectWin* w) { w->ButtonNewSession_ButtonPushed(); }, true},
        {"the New Expense button", [](ProjectWin* w) { w->ButtonNewExpense_ButtonPushed(); }, true},
        {"shrunk to the strip", [](ProjectWin* w) { w->ShowHide(); }, true},
        {"renamed elsewhere in letter case", [this](ProjectWin*) {
             design->SetName(QStringLiteral("DESIGN"));
             flushAll();
         },
         false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString before = QStringLiteral("Brief %1").arg(++n);
        const QString typed = before + QStringLiteral(", call Dana");
        design->SetName(QStringLiteral("Design"));
        design->SetNotes(before);
        support->SetNotes(QStringLiteral("support notes"));
        ProjectWin* w = openInFront(design);
        if (row.pausedFirst) {
            w->StartStop();
            micros += 60'000'000;
            w->StartStop();
            flushAll();
            ASSERT_TRUE(w->Paused);
        }
        // Through the button, whose look the drawer's close must restore.
        w->ButtonNotes()->Press();
        ASSERT_NO_FATAL_FAILURE(typeProjectNotes(w, QStringLiteral(", call Dana")));
        ASSERT_EQ(design->Notes(), before) << "not yet left";

        row.step(w);
        flushAll();
        // Dialogs the step opened (the new-expense window) go with the step.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w && top->isVisible() && !qobject_cast<ProjectWin*>(top))
                top->close();
        flushAll();
        EXPECT_EQ(w->NotesDrawerOpen, !row.closesDrawer);
        EXPECT_EQ(w->ButtonNotes()->Stuck, w->NotesDrawerOpen) << "the button's look follows the drawer";
        if (w->NotesDrawerOpen)
            w->ButtonNotes()->Press();
        EXPECT_EQ(design->Notes(), typed);
        EXPECT_EQ(support->Notes(), QStringLiteral("support notes"));
        w->StopTiming(nullptr);
        delete w;
        flushAll();
        for (const auto& s : design->GetAllSessions())
            s->Delete(false, nullptr, true, false);
        flushAll();
    }
}
