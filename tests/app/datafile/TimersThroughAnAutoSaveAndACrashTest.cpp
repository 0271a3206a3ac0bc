// An auto-save while timers run writes what they have timed so far, and the
// program then ends without its quit (a crash, a power cut). The next run
// gives back the paused timer with exactly the time it had and no time of
// its pause, and the running one with no less than it had timed at the
// auto-save and no more than it could have timed before the crash.
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

class TimersThroughAnAutoSaveAndACrash : public LifeCycleFixture {};

// E1: started at 12:00, one paused at 12:30, the auto-save at 12:40, the
// crash at 12:59, the next start at 14:00. Keep Timing goes on from 12:00
// (7,200 s at 14:00); Stop at 12:40 keeps the 2,400 s the file holds.
TEST_F(TimersThroughAnAutoSaveAndACrash, EachTimerComesBackWithTheTimeItHad) {
    const struct {
        const char* name;
        UserDialogs::Answer answer;
        bool timing;
        int64_t seconds;
    } rows[] = {{"Keep Timing", UserDialogs::Answer::Action, true, 7200},
                {"Stop at 12:40", UserDialogs::Answer::Alternate, false, 2400}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        app->Prefs->StopOthers = 0;
        auto running = addSession(web, 0, QStringLiteral("running"));
        auto paused = addSession(web, 0, QStringLiteral("paused"));
        running->StartTiming(false);
        paused->StartTiming(false);
        advance(1800);
        paused->Pause(true, true);
        advance(600);
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        ASSERT_FALSE(app->FileKeeper->Dirty);
        EXPECT_TRUE(running->IsTiming()) << "the auto-save stopped the timer";
        EXPECT_TRUE(paused->IsPaused());
        advance(19 * 60);

        startNewShell();  // the crash: no quit, nothing more written
        advance(61 * 60);
        dialogs.answers = {row.answer, row.answer};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        QCoreApplication::processEvents();
        const auto p = byNotes(QStringLiteral("paused"));
        const auto r = byNotes(QStringLiteral("running"));
        ASSERT_TRUE(p && r);
        EXPECT_EQ(p->DurationNotIncludingRunningTimer() + (p->IsTiming() ? p->GetActiveTimerDuration() : 0), 1800)
            << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(p->IsPaused());
        EXPECT_EQ(r->IsTiming(), row.timing);
        EXPECT_EQ(r->DurationNotIncludingRunningTimer() + (r->IsTiming() ? r->GetActiveTimerDuration() : 0),
                  row.seconds);
        EXPECT_EQ(qint64(r->TheDate().UnixSeconds()) * 1000, kStartMs);
        EXPECT_EQ(qint64(p->TheDate().UnixSeconds()) * 1000, kStartMs);
    }
}

}  // namespace
