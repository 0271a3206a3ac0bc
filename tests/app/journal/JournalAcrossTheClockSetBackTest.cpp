// The recovery journal after the wall clock is set back (by hand, or by the
// network time after a sleep with a clock that ran ahead): a change made
// after the set-back carries an earlier moment than the save before it, yet
// it is the user's latest word and comes back after a kill; a timer running
// through the set-back comes back running from the moment it started.
#include "tests/app/journal/JournalFixture.h"

namespace {

using JournalAcrossTheClockSetBack = JournalFixture;

// C6-C7: "Draft" (10 minutes) saved by the auto-save at 12:20 with a timer
// "Running" started at 12:00; the clock set back an hour or a day; the user
// renames "Draft" to "Final", makes it 25 minutes, adds "Added after"
// (5 minutes); the program is killed; it starts again, the user keeps the
// timer running.
TEST_F(JournalAcrossTheClockSetBack, ChangesAfterTheSetBackComeBackAfterAKill) {
    for (const qint64 back : {qint64(3600), qint64(86400)}) {
        SCOPED_TRACE(back);
        JournalFixture::TearDown();
        JournalFixture::SetUp();
        auto web = loadNewFile();
        app->Prefs->StopOthers = 0;
        auto draft = addSession(web, 600, QStringLiteral("Draft"));
        auto running = addSession(web, 0, QStringLiteral("Running"));
        running->StartTiming(false);
        advance(1200);
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        ASSERT_FALSE(app->FileKeeper->Dirty);
        ASSERT_NO_FATAL_FAILURE(flush());

        clock->setNow(clock->nowMSecsSinceEpoch() - back * 1000);
        draft->SetComment(QStringLiteral("Final"));
        draft->SetDurationNotIncludingRunningTimer(1500);
        addSession(web, 300, QStringLiteral("Added after"));
        dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action, UserDialogs::Answer::Action};
        ASSERT_NO_FATAL_FAILURE(killAndStart());
        QCoreApplication::processEvents();

        EXPECT_EQ(notesIn(QStringLiteral("Web")), (QStringList{"Added after", "Final", "Running", "work"}))
            << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        const auto final = sessionNoted(QStringLiteral("Final"));
        ASSERT_TRUE(final);
        EXPECT_EQ(final->DurationNotIncludingRunningTimer(), 1500);
        const auto r = sessionNoted(QStringLiteral("Running"));
        ASSERT_TRUE(r);
        EXPECT_EQ(qint64(r->TheDate().UnixSeconds()) * 1000, kStartMs);
        ASSERT_TRUE(r->IsTiming()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_GE(r->GetTimeUnrounded(), 0);
        clock->setNow(kStartMs + 1800 * 1000);
        EXPECT_EQ(r->GetTimeUnrounded(), 1800);
    }
}

}  // namespace
