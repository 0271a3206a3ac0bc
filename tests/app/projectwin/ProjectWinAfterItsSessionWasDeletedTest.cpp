// The session the version-1 window times or has paused is deleted elsewhere
// (the list, another window, a sync); the user's next step in the window
// brings nothing of it back: no time goes into it, the saved file does not
// hold it again, and the window says what it times.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/WaitUntil.h"

#include "core/bus/CallLater.h"
#include "windows/projectwin/ProjectWin.h"

#include <QTest>

class ProjectWinAfterItsSessionWasDeleted : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ProjectWin*>(w) != nullptr;
    }
    void settle() { EXPECT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000)); }
};

TEST_F(ProjectWinAfterItsSessionWasDeleted, TheNextStepBringsNothingBack) {
    enum Step { Space, StopItem, StartPauseItem, NewSessionButton };
    struct Row {
        const char* name;
        bool paused;  // the window's session paused before it was deleted
        Step step;
        bool timesAfter;  // the window times a new session after the step
    };
    const Row rows[] = {
        {"timing, then Space", false, Space, true},
        {"timing, then Stop", false, StopItem, false},
        {"paused, then Space", true, Space, true},
        {"paused, then Start/Pause item", true, StartPauseItem, true},
        {"paused, then Stop", true, StopItem, false},
        {"paused, then New Session", true, NewSessionButton, false},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
        const QStringList strayBefore = strayedSessions();
        QPointer<ProjectWin> w = new ProjectWin(design);
        settle();
        EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
        settle();
        const auto timed = w->CurrentSession;
        ASSERT_TRUE(timed && timed->IsTiming());
        const QString uid = timed->GetUID();
        advance(600);
        if (row.paused) {
            EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
            settle();
            ASSERT_TRUE(timed->IsPaused());
        }
        timed->Delete(true, nullptr, true, false);
        settle();
        advance(300);
        switch (row.step) {
            case Space: EXPECT_TRUE(w->KeyDown(QStringLiteral(" "))); break;
            case StopItem: EXPECT_TRUE(w->EditStop_Action()); break;
            case StartPauseItem: EXPECT_TRUE(w->EditStartPause_Action()); break;
            case NewSessionButton: w->ButtonNewSession_ButtonPushed(); break;
        }
        settle();
        EXPECT_TRUE(timed->Deleted());
        EXPECT_FALSE(timed->IsTiming()) << "no clock runs on the deleted session";
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
        EXPECT_EQ(w->Running, row.timesAfter);
        EXPECT_FALSE(w->Paused);
        EXPECT_EQ(w->windowTitle(),
                  row.timesAfter ? QStringLiteral("Design ...Timing...") : QStringLiteral("Design "));
        if (row.timesAfter) {
            ASSERT_TRUE(w->CurrentSession);
            EXPECT_NE(w->CurrentSession->GetUID(), uid) << "a new session times, not the deleted one";
            EXPECT_TRUE(w->CurrentSession->IsTiming());
            EXPECT_EQ(w->CurrentSession->myProject(), design);
            w->EditStop_Action();
            settle();
        }
        EXPECT_EQ(strayedSince(strayBefore), QString());
        delete w.data();
        settle();
        EXPECT_EQ(readBackDesignSession(uid), nullptr) << "the deleted session came back";
    }
}
