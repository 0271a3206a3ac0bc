// A project archived while one of its sessions is timing or paused, then the
// quit: the quit stops that timer like any other, and the next start finds
// the session stopped with the time it had, still in the archived project.
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

class TimersOfAnArchivedProjectAtAQuit : public LifeCycleFixture {};

// C14: started at 12:00; paused at 12:30 (or left running); the project
// archived at 12:40; the quit at 13:00. Back: 1,800 s paused, 3,600 s
// running, stopped, starting at 12:00, in the same, still archived project.
TEST_F(TimersOfAnArchivedProjectAtAQuit, TheSessionKeepsItsTimeInTheArchivedProject) {
    const struct {
        const char* name;
        bool pause;
        int64_t seconds;
    } rows[] = {{"running", false, 3600}, {"paused", true, 1800}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        const QString projectUID = web->GetUID();
        auto timer = addSession(web, 0, QStringLiteral("the timer"));
        timer->StartTiming(false);
        advance(1800);
        if (row.pause)
            timer->Pause(true, true);
        advance(600);
        web->SetArchived(true);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        advance(1200);
        app->Event_CancelClose();
        ASSERT_FALSE(File::FileLoaded);

        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const auto back = byNotes(QStringLiteral("the timer"));
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isStopped());
        EXPECT_EQ(back->DurationNotIncludingRunningTimer(), row.seconds);
        EXPECT_EQ(qint64(back->TheDate().UnixSeconds()) * 1000, kStartMs);
        ASSERT_TRUE(back->myProject());
        EXPECT_EQ(back->myProject()->GetUID(), projectUID);
        EXPECT_TRUE(back->myProject()->Archived());
    }
}

}  // namespace
