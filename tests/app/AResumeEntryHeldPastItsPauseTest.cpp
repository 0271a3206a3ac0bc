// A "Resume" entry of the status-bar or Dock menu holds the paused session
// it names; the menus are rebuilt only after a pause, so the entry may be
// chosen after that session was stopped or resumed elsewhere.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"

namespace {

class HeldResumeEntry : public MainWindowProgram {
protected:
    MainWindow* windowOn(const std::shared_ptr<Project>& project) {
        const auto before = mainWindows();
        app->mNewProjectsWindow(project);
        for (MainWindow* w : mainWindows())
            if (!before.contains(w))
                return w;
        return nullptr;
    }
    qsizetype timingCount() const {
        qsizetype n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += s->IsTiming();
        return n;
    }
};

// Q9 (added after reading the area's tests): the session was timed 40
// minutes, paused, then stopped in its window; two hours later the stale
// "Resume" entry is chosen. The stopped session keeps its 40 minutes and
// stays stopped (timing it again would add every minute from now on to a
// piece of work the user ended); Design is timed in a session of its own,
// as the project's entry would. Resumed elsewhere and still timing, it goes
// on timing once, from where it was.
TEST_F(HeldResumeEntry, AnEntryOfASessionNoLongerPausedLeavesItsHoursAlone) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    const struct {
        const char* name;
        bool stopped;  // else resumed in its window
        qint64 expectedSeconds;
        bool timing;
    } rows[] = {
        {"Q9 stopped since", true, 40 * 60, false},
        {"Q9 resumed since", false, 40 * 60 + 2 * 3600, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        MainWindow* w = windowOn(design);
        ASSERT_TRUE(w);
        w->StartTiming(design);
        ASSERT_EQ(timingCount(), 1);
        std::shared_ptr<Session> held;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->IsTiming())
                held = s;
        ASSERT_TRUE(held);
        advance(40 * 60);
        w->Pause(held);
        ASSERT_TRUE(held->IsPaused());
        if (row.stopped)
            w->StopTiming(held);
        else
            w->StartTiming(held);
        ASSERT_EQ(held->IsTiming(), !row.stopped);
        ASSERT_FALSE(held->IsPaused());
        advance(2 * 3600);

        app->QuickStartProject(held);

        EXPECT_EQ(held->IsTiming(), row.timing);
        EXPECT_EQ(held->GetTimeUnrounded(),
                  row.expectedSeconds);
        EXPECT_EQ(timingCount(), 1) << "Design times, once";
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->IsTiming())
                EXPECT_EQ(s->myProject(), design);
        for (MainWindow* m : mainWindows())
            if (m->Running())
                m->StopTiming(nullptr);
    }
}

// Q10 (added after reading the code): Web's session paused, the front window
// then timing Other; "Resume" of Web's session in that window takes the
// window to Web with it. Left on Other, the window showed Web's session under
// Other, and the next start there timed Other, billed at Other's rates.
TEST_F(HeldResumeEntry, AResumedSessionTakesTheWindowToItsProject) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);
    closeWindows();
    MainWindow* w = windowOn(design);
    ASSERT_TRUE(w);
    w->StartTiming(design);
    std::shared_ptr<Session> paused;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->IsTiming())
            paused = s;
    ASSERT_TRUE(paused);
    advance(600);
    w->Pause(paused);
    // Other is timed in the same window, the paused session left paused.
    app->Prefs->StopOthers = 0;
    w->StartTiming(other);
    ASSERT_TRUE(paused->IsPaused());
    ASSERT_EQ(w->CurrentProject, other);

    app->QuickStartProject(paused);

    EXPECT_TRUE(paused->IsTiming());
    EXPECT_EQ(w->CurrentSession(), paused);
    EXPECT_EQ(w->CurrentProject, design) << "the window is on the project of the session it shows";
    w->StopTiming(nullptr);
    ASSERT_FALSE(paused->IsTiming());
    w->StartTiming(std::shared_ptr<Session>());
    ASSERT_TRUE(w->CurrentSession());
    EXPECT_EQ(w->CurrentSession()->myProject(), design) << "the next start times the project the window shows";
    for (MainWindow* m : mainWindows())
        if (m->Running())
            m->StopTiming(nullptr);
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->IsTiming() || s->IsPaused())
            s->StopTiming(true, false);
}

}  // namespace
