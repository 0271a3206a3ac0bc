// A timer running at an auto-save, the program then ended without its quit,
// and the next start made after the clock was set back before the timer's
// start. Whatever the user answers about the timer, the session never shows
// less than the time it had at the auto-save, and never a negative length.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "storage/journal/RecoveryJournal.h"

namespace {

class TimersBackAfterTheClockWasSetBack : public LifeCycleFixture {
protected:
    // "running" timed from 12:00 to the auto-save at 12:40 (2,400 s), the
    // program killed at 12:50, the clock set back to 11:00 and the data file
    // opened with this answer to the timer's question; the session as it
    // came back.
    std::shared_ptr<Session> killedAndBackAnHourEarly(UserDialogs::Answer answer) {
        auto web = loadNewFile();
        auto running = addSession(web, 0, QStringLiteral("running"));
        running->StartTiming(false);
        advance(2400);
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        EXPECT_FALSE(app->FileKeeper->Dirty);
        advance(600);
        startNewShell();
        clock->setNow(kStartMs - 3600 * 1000);
        return reopened(answer);
    }
    std::shared_ptr<Session> reopened(UserDialogs::Answer answer) {
        dialogs.answers = {answer, answer};
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        QCoreApplication::processEvents();
        return byNotes(QStringLiteral("running"));
    }
    static int64_t timed(Session& s) {
        return s.DurationNotIncludingRunningTimer() + (s.IsTiming() ? s.GetActiveTimerDuration() : 0);
    }
};

// Keep Timing runs on from 12:00 while the clock reads 11:00; Stop stops at
// the auto-save. Either way the session keeps its 2,400 s, also ten minutes
// on and through a stop made before the clock comes back.
TEST_F(TimersBackAfterTheClockWasSetBack, TheTimerNeverLosesTheTimeItHad) {
    const struct {
        const char* name;
        UserDialogs::Answer answer;
    } rows[] = {{"Keep Timing", UserDialogs::Answer::Action}, {"Stop", UserDialogs::Answer::Alternate}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto r = killedAndBackAnHourEarly(row.answer);
        ASSERT_TRUE(r);
        EXPECT_GE(timed(*r), 2400) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        advance(600);
        EXPECT_GE(timed(*r), 2400);
        if (r->IsTiming())
            r->StopTiming(true, false);
        EXPECT_GE(r->DurationNotIncludingRunningTimer(), 2400);
    }
}

// Kept timing, the time it had holds only while the clock is behind: saved
// at 11:10 and killed again, it comes back with its 2,400 s, and once the
// clock reads 13:10 it shows and keeps the true 4,200 s from its start.
TEST_F(TimersBackAfterTheClockWasSetBack, TheClockThatComesRightGivesTheTrueLength) {
    auto r = killedAndBackAnHourEarly(UserDialogs::Answer::Action);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->IsTiming());
    advance(600);
    app->FileKeeper->SetDirty();
    app->FileKeeper->Event_Action();
    ASSERT_FALSE(app->FileKeeper->Dirty);
    startNewShell();
    r = reopened(UserDialogs::Answer::Action);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->IsTiming()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(timed(*r), 2400);
    clock->setNow(kStartMs + 4200 * 1000);
    EXPECT_EQ(timed(*r), 4200);
    r->StopTiming(true, false);
    EXPECT_EQ(r->DurationNotIncludingRunningTimer(), 4200);
}

// The time the session had is the user's last word on it: set to ten
// minutes by hand after the auto-save, the running timer comes back from the
// kill and the clock set back with its ten minutes, not the auto-save's 40.
TEST_F(TimersBackAfterTheClockWasSetBack, ATimeSetByHandAfterTheAutoSaveIsTheTimeKept) {
    auto web = loadNewFile();
    auto running = addSession(web, 0, QStringLiteral("running"));
    running->StartTiming(false);
    advance(2400);
    app->FileKeeper->SetDirty();
    app->FileKeeper->Event_Action();
    ASSERT_FALSE(app->FileKeeper->Dirty);
    advance(60);
    running->SetTime(600);
    advance(60);
    // The journal has heard the new time before the kill.
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
    startNewShell();
    clock->setNow(kStartMs - 3600 * 1000);
    auto r = reopened(UserDialogs::Answer::Action);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->IsTiming()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_GE(timed(*r), 600);
    EXPECT_LE(timed(*r), 660);
}

}  // namespace
