// Quick start from the menu bar, the status-bar item or the Dock times the
// project chosen, in the main window that should do it: the idle window
// already on that project, else the frontmost one, else a new one.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"

namespace {

class QuickStart : public MainWindowProgram {
protected:
    // The projects of the sessions now timing, sorted.
    QStringList timingProjects() const {
        QStringList names;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->IsTiming() && s->myProject())
                names << s->myProject()->Name();
        names.sort();
        return names;
    }
};

TEST_F(QuickStart, TimesTheChosenProjectInTheRightWindow) {
    const struct {
        const char* name;  // case id
        const char* windowOn;  // the one main window open first, "" none
        bool newWindow;
    } rows[] = {
        {"E1 an idle window on the project times it", "Design", false},
        {"E2 no main window: one opens on the project", "", true},
        {"E3 the only window is on another project: it moves to the chosen one", "Web", false},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
    app->ProjectKeeper->AddNewProject(web, true, false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        MainWindow* first = nullptr;
        if (*row.windowOn) {
            app->mNewProjectsWindow(app->ProjectKeeper->FindProject(QString::fromLatin1(row.windowOn)));
            ASSERT_EQ(mainWindows().size(), 1);
            first = mainWindows().first();
            ASSERT_FALSE(first->Running());
        }
        app->QuickStartProject(design);
        ASSERT_EQ(mainWindows().size(), 1) << "one window does the timing";
        MainWindow* timing = mainWindows().first();
        EXPECT_EQ(timing == first, !row.newWindow);
        EXPECT_TRUE(timing->isVisible());
        EXPECT_TRUE(timing->Running());
        EXPECT_EQ(timing->CurrentProject, design);
        EXPECT_EQ(timingProjects(), QStringList{QStringLiteral("Design")});
        timing->StopTiming(nullptr);
        EXPECT_TRUE(timingProjects().isEmpty());
    }
}

// E4: before a data file is loaded quick start does nothing.
TEST_F(QuickStart, DoesNothingWithNoDataFile) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    closeWindows();
    File::FileLoaded = false;
    app->QuickStartProject(design);
    EXPECT_TRUE(mainWindows().isEmpty());
    EXPECT_TRUE(timingProjects().isEmpty());
    File::FileLoaded = true;
}

}  // namespace
