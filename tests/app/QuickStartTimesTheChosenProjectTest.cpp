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

// S5: quick start on the idle window whose shown session was timed and
// stopped (an hour this morning, or two hours yesterday afternoon, the day
// rolled over since): a new session times from now, and the stopped one
// keeps its length and its day.
TEST_F(QuickStart, AStoppedSessionInTheIdleWindowKeepsItsHoursAndDay) {
    const struct {
        const char* name;
        qint64 timed;  // seconds timed before the stop
        qint64 gap;    // seconds from the stop to the quick start
        bool rollOver;
    } rows[] = {
        {"S5a an hour this morning, quick start three hours later", 3600, 3 * 3600, false},
        {"S5b two hours yesterday, quick start the next morning", 7200, 17 * 3600, true},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        app->mNewProjectsWindow(design);
        ASSERT_EQ(mainWindows().size(), 1);
        MainWindow* w = mainWindows().first();
        app->QuickStartProject(design);
        ASSERT_TRUE(w->Running());
        const auto first = w->CurrentSession();
        ASSERT_TRUE(first);
        const Date began = first->TheDate();
        advance(row.timed);
        w->StopTiming(nullptr);
        ASSERT_FALSE(w->Running());
        ASSERT_EQ(first->DurationNotIncludingRunningTimer(), row.timed);
        advance(row.gap);
        if (row.rollOver)
            app->NewDayCheck();

        app->QuickStartProject(design);
        ASSERT_EQ(mainWindows().size(), 1);
        EXPECT_TRUE(w->Running());
        EXPECT_FALSE(first->IsTiming()) << "the stopped session is not timed again";
        EXPECT_EQ(first->DurationNotIncludingRunningTimer(), row.timed);
        EXPECT_EQ(first->TheDate().TotalSeconds(), began.TotalSeconds()) << "nor moved";
        const auto now = w->CurrentSession();
        ASSERT_TRUE(now);
        EXPECT_NE(now, first);
        EXPECT_TRUE(now->IsTiming());
        EXPECT_EQ(now->TheDate().TotalSeconds(), Date::now().TotalSeconds()) << "timed from now";
        w->StopTiming(nullptr);
        // Both as the saved file keeps them.
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
        const auto back = app->SessionKeeper->GetSession(first->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->DurationNotIncludingRunningTimer(), row.timed);
        EXPECT_EQ(back->TheDate().TotalSeconds(), began.TotalSeconds());
    }
}

}  // namespace
