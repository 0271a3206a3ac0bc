// The moment "Start where stopped..." and the idle reminder begin from, on a
// computer whose user last stopped a timer before working on the other
// computer of the account: once that work is synced here, it is where that
// work ended, so a timer begun there bills none of it twice. Two whole
// programs, the real sync helper and the stand-in servers.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/stores/cSessionKeeper.h"

namespace {

using TheLastStopAfterWorkOnTheOtherComputer = TwoComputers;

TEST_F(TheLastStopAfterWorkOnTheOtherComputer, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of TheLastStopAfterWorkOnTheOtherComputer";
    serveAsOther();
}

// C30 on two computers.
TEST_F(TheLastStopAfterWorkOnTheOtherComputer, ItIsWhereTheWorkThereEnded) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    onThis({"project|L1 Work", "category|L1 Dev|5000"});
    const auto work = projectNamed(QStringLiteral("L1 Work"));
    ASSERT_TRUE(work);
    at(10);
    auto here = newSession(work, 0, QStringLiteral("L1 here"));
    here->StartTiming(false);
    at(50);
    here->StopTiming(true, true);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const qint64 stopHere = kStartMs / 1000 + 50;
    ASSERT_TRUE(app->SessionKeeper->GetDateLastSessionStopped());
    EXPECT_EQ(qint64(app->SessionKeeper->GetDateLastSessionStopped()->UnixSeconds()), stopHere);

    // There: ten minutes from 100 s, synced.
    startOther(QStringLiteral("TheLastStopAfterWorkOnTheOtherComputer.OtherComputer"));
    ASSERT_EQ(onOther({"at|90", "sync"}).value(0), "synced");
    ASSERT_EQ(onOther({"at|100", "session|L1 there|L1 Work|L1 Dev", "at|710", "sync"}).value(0), "synced");

    at(900);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    flush();
    ASSERT_TRUE(sessionWithNotes(QStringLiteral("L1 there")));
    const auto last = app->SessionKeeper->GetDateLastSessionStopped();
    ASSERT_TRUE(last);
    EXPECT_EQ(qint64(last->UnixSeconds()), kStartMs / 1000 + 700) << "the work there ended at 700 s";
    stopOther();
}

}  // namespace
