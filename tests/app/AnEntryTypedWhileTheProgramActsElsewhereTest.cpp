// An entry typed into the main window while the program acts from outside
// it: a project started from the status menu's quick start, another data
// file opened. What the user typed is kept, and the window afterwards shows
// the records of the file that is open.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"

#include "model/stores/LiveRecord.h"
#include "ui/main/MainAreaNothingTiming.h"

namespace {

class AnEntryWhileTheProgramActs : public MainWindowProgram {
protected:
    static int keptIn(const std::shared_ptr<Project>& p, const QString& notes, int64_t seconds) {
        int n = 0;
        for (const auto& s : p->GetAllSessions())
            n += !s->Deleted() && !s->Invisible() && s->Comment() == notes &&
                 s->DurationNotIncludingRunningTimer() == seconds;
        return n;
    }
};

// c19: quick start while an entry of Design is typed in the add area, of
// another project and of Design itself: the entry (1 hour, "keep me") is
// kept in Design, also in the file the next run reads, and the chosen
// project times in a session of its own.
TEST_F(AnEntryWhileTheProgramActs, AQuickStartKeepsTheEntryBeingTyped) {
    for (const bool sameProject : {false, true}) {
        SCOPED_TRACE(sameProject ? "quick start of Design" : "quick start of Web");
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(web, true, false);
        const auto started = sameProject ? design : web;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->IdlePanel()->AddSession();
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
        auto entry = w->CurrentSession();
        ASSERT_TRUE(entry);
        entry->SetTime(3600);
        entry->SetComment(QStringLiteral("keep me"));
        const QString uid = entry->UID;
        app->QuickStartProject(started);
        QCoreApplication::processEvents();
        EXPECT_EQ(keptIn(design, QStringLiteral("keep me"), 3600), 1);
        std::shared_ptr<Session> timing;
        for (const auto& s : started->GetAllSessions())
            if (s->IsTiming())
                timing = s;
        ASSERT_TRUE(timing) << "the chosen project does not time";
        EXPECT_NE(timing->UID, uid) << "the timer took over the typed entry";
        for (MainWindow* m : mainWindows())
            m->StopTiming(nullptr);
        auto again = readBackDesignSession(uid);
        ASSERT_TRUE(again) << "the typed entry did not reach the data file";
        EXPECT_EQ(again->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(again->Comment(), QStringLiteral("keep me"));
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

// c18: a window timing "Web" when another person's file (project "Kappa")
// is opened: the window then names no project of the file left, and its
// entry belongs to the file now open.
TEST_F(AnEntryWhileTheProgramActs, AfterAnotherFileTheWindowShowsThatFile) {
    const QString other = anotherPersonsFile(dir->path() + QStringLiteral("/Other.bwd"), QStringLiteral("Kappa"), 1800);
    loadNewFile();
    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitUntil([&] { return w->TheUIState() && w->TheUIState()->MainAreaShowingNothingTiming(); }));
    ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Web")));
    w->StartStop();
    ASSERT_TRUE(w->Running());
    EXPECT_EQ(w->GetTitle(), QStringLiteral("Web ...TIMING..."));
    app->Event_OpenDocument(FolderItem(other));
    ASSERT_TRUE(File::FileLoaded);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The file's own windows, else the one the program opens when asked.
    ASSERT_NE(app->GetTopWindow(), nullptr);
    QCoreApplication::processEvents();
    for (MainWindow* m : mainWindows()) {
        if (!m->TheUIState())
            continue;
        EXPECT_FALSE(m->Running());
        EXPECT_EQ(m->GetTitle(), QStringLiteral("Timesheet"));
        ASSERT_TRUE(m->CurrentProject);
        EXPECT_TRUE(LiveRecord::IsLive(m->CurrentProject)) << m->CurrentProject->Name().toStdString();
        EXPECT_NE(m->CurrentProject->Name(), QStringLiteral("Web"));
        auto s = m->CurrentSession();
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->myProject());
        EXPECT_TRUE(LiveRecord::IsLive(s->myProject())) << s->myProject()->Name().toStdString();
        EXPECT_NE(s->myProject()->Name(), QStringLiteral("Web"));
    }
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Kappa")));
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Web")));
}

}  // namespace
