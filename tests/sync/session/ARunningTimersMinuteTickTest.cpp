// The minute tick of a running timer only redraws its session: it is no
// change of the session, so it must not make the session look newer than a
// change made meanwhile on another computer, whose row would then be thrown
// away as older.
#include "tests/sync/session/SessionRowFixture.h"

namespace {

class MinuteTick : public SessionCloudRow {};

TEST_F(MinuteTick, AChangeFromAnotherComputerMadeBeforeATickStillArrives) {
    QTemporaryDir dir;
    ASSERT_TRUE(app->Dravik->OpenDB(dir.filePath("sync.db")));
    app->Dravik->UserManualSignin = true;
    auto s = newSession(acme, 600, QStringLiteral("mine"));
    s->StartTiming(false);
    const qint64 started = unixOf(*s->ActiveTimerStartTime);
    const qint64 changedHere = unixOf(s->GetLastModified());
    advance(30);
    const qint64 changedThere = changedHere + 30;  // the notes edited on the other computer
    advance(30);
    s->PerformAction();  // the tick at the first whole minute
    EXPECT_EQ(unixOf(s->GetLastModified()), changedHere) << "a tick changes nothing";
    advance(5);
    s->SyncImport(textRow(s->UID, {{"last_modified", QString::number(changedThere)},
                                   {"notes", QStringLiteral("theirs")},
                                   {"duration", QStringLiteral("600")},
                                   {"timer_start", QString::number(started)},
                                   {"employee_guid", QStringLiteral("42")}}));
    EXPECT_EQ(s->Comment(), "theirs");
    EXPECT_TRUE(s->IsTiming()) << "the row says the timer still runs";
    EXPECT_EQ(s->GetTimeUnrounded(), 665);
    s->StopTiming(true, true);
}

}  // namespace
