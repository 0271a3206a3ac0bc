// A timer running at an auto-save, the program then ended without its quit,
// and the next start made after the clock was set back before the timer's
// start. Whatever the user answers about the timer, the session never shows
// less than the time it had at the auto-save, and never a negative length.
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

class TimersBackAfterTheClockWasSetBack : public LifeCycleFixture {};

// Disabled: a fault left open. With Keep Timing the timer runs on from 12:00
// while the clock reads 11:00, so it shows 0 s, and a Stop made before the
// clock comes back keeps 0 s: the 2,400 s the file held are gone. Timing on
// from the original start is held deliberately by
// JournalAcrossTheClockSetBack (the clock that comes right again gives the
// true length), so a mend must floor the length at the time already timed
// rather than move the start.
// C07: started at 12:00, the auto-save at 12:40 (2,400 s), the crash at
// 12:50, the clock set back to 11:00 and the program started. Keep Timing or
// Stop: at least 2,400 s, and after a further ten minutes no less than that.
TEST_F(TimersBackAfterTheClockWasSetBack, DISABLED_TheTimerNeverLosesTheTimeItHad) {
    const struct {
        const char* name;
        UserDialogs::Answer answer;
    } rows[] = {{"Keep Timing", UserDialogs::Answer::Action}, {"Stop", UserDialogs::Answer::Alternate}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        auto running = addSession(web, 0, QStringLiteral("running"));
        running->StartTiming(false);
        advance(2400);
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        ASSERT_FALSE(app->FileKeeper->Dirty);
        advance(600);

        startNewShell();  // the crash
        clock->setNow(kStartMs - 3600 * 1000);
        dialogs.answers = {row.answer, row.answer};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        QCoreApplication::processEvents();
        auto r = byNotes(QStringLiteral("running"));
        ASSERT_TRUE(r);
        const auto timed = [&] {
            return r->DurationNotIncludingRunningTimer() + (r->IsTiming() ? r->GetActiveTimerDuration() : 0);
        };
        EXPECT_GE(timed(), 2400) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        advance(600);
        EXPECT_GE(timed(), 2400);
        if (r->IsTiming())
            r->StopTiming(true, false);
        EXPECT_GE(r->DurationNotIncludingRunningTimer(), 2400);
    }
}

}  // namespace
