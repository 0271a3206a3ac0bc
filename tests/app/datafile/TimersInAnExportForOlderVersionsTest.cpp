// A copy for older versions written while one timer runs and another is
// paused: the timers in this program go on as they were, and the copy,
// opened on its own later, gives back each timer from the moment it was
// started with exactly the time it had timed.
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

class TimersInAnExportForOlderVersions : public LifeCycleFixture {
protected:
    static int64_t timed(const std::shared_ptr<Session>& s) {
        return s->DurationNotIncludingRunningTimer() + (s->IsTiming() ? s->GetActiveTimerDuration() : 0);
    }
};

// C10, C11: both started at 12:00, one paused at 12:30, the export at 12:40,
// the copy opened at 14:00 in another run. Here both timers are untouched by
// the export (2,400 s and 1,800 s at 12:40) and the file in use stays the
// data file. The copy holds no timer (a timer lives in this program's own
// journal, not in a file handed to someone): each session comes back stopped
// at 12:00 with the time it had at the export, 2,400 s and 1,800 s, and no
// time of the 80 minutes the copy lay unopened.
TEST_F(TimersInAnExportForOlderVersions, TheCopyGivesBackEachTimerAsItWas) {
    auto web = loadNewFile();
    app->Prefs->StopOthers = 0;
    auto running = addSession(web, 0, QStringLiteral("running"));
    auto paused = addSession(web, 0, QStringLiteral("paused"));
    running->StartTiming(false);
    paused->StartTiming(false);
    advance(1800);
    paused->Pause(true, true);
    advance(600);

    const QString older = dir->path() + QStringLiteral("/For Bob.bwd");
    dialogs.answers = {UserDialogs::Answer::Action};
    dialogs.files = {FolderItem(older)};
    app->ExportExportasVersion1_Action();
    ASSERT_TRUE(bytesOf(older).startsWith("###Bellwick Data File stored in file version 22 format."));
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_TRUE(running->IsTiming()) << "the export stopped the timer";
    EXPECT_TRUE(paused->IsPaused());
    EXPECT_EQ(timed(running), 2400);
    EXPECT_EQ(timed(paused), 1800);

    startNewShell();
    advance(80 * 60);
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(older)));
    QCoreApplication::processEvents();
    const auto p = byNotes(QStringLiteral("paused"));
    const auto r = byNotes(QStringLiteral("running"));
    ASSERT_TRUE(p && r);
    for (const auto& [s, seconds] : {std::pair{p, int64_t(1800)}, std::pair{r, int64_t(2400)}}) {
        SCOPED_TRACE(s->Comment().toStdString());
        EXPECT_FALSE(s->IsTiming());
        EXPECT_FALSE(s->IsPaused());
        EXPECT_EQ(timed(s), seconds) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(qint64(s->TheDate().UnixSeconds()) * 1000, kStartMs);
    }
}

}  // namespace
