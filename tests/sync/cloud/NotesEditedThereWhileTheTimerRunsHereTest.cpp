// Notes edited on the other computer while this one's timer runs on the same
// session reach this computer after its minute ticks and a wake from sleep:
// neither is a change here that would make the session look newer than the
// edit made there. The timer runs on, with none of its time lost.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

using NotesEditedThereWhileTheTimerRunsHere = TwoComputers;

TEST_F(NotesEditedThereWhileTheTimerRunsHere, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of NotesEditedThereWhileTheTimerRunsHere";
    serveAsOther();
}

// W1
TEST_F(NotesEditedThereWhileTheTimerRunsHere, TheEditArrivesAndTheTimerRunsOn) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    onThis({"project|W1 Work", "category|W1 Dev|5000", "session|W1 layout|W1 Work|W1 Dev"});
    at(10);
    auto s = sessionWithNotes("W1 layout");
    ASSERT_TRUE(s);
    s->StartTiming(false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("NotesEditedThereWhileTheTimerRunsHere.OtherComputer"));
    ASSERT_EQ(onOther({"at|60", "sync"}).value(0), "synced");
    ASSERT_EQ(onOther({"at|100", "notes|W1 layout|W1 layout, call the client", "sync"}).value(0), "synced");

    // Here the timer's minute ticks fire and the computer wakes from sleep.
    at(130);
    s->PerformAction();
    s->WakeUpFromSleep();
    at(190);
    s->PerformAction();
    flush();
    at(200);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    EXPECT_EQ(s->Comment(), "W1 layout, call the client");
    EXPECT_TRUE(s->IsTiming());
    // Its own 600 s and timing since 10 s: 600 + 190 at 200 s.
    EXPECT_EQ(s->DurationNotIncludingRunningTimer() + s->GetActiveTimerDuration(), 790);
    ASSERT_EQ(onOther({"at|210", "sync"}).value(0), "synced");
    EXPECT_EQ(onOther({"describe|W1 "}),
              (QStringList{"category Dev 5000", "project Work", "session layout, call the client|Work|Dev|5000|open"}))
        << "the edit stands on B too";
    stopOther();
}

}  // namespace
