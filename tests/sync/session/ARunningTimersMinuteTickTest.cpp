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

// A timer stopped, paused or started on another computer arrives with that
// computer's moment of the change; taking it here is no change of this
// computer's own, so the session keeps the row's moment, and a later edit
// from there (made before this computer heard of the stop) is not dropped as
// older.
TEST_F(MinuteTick, ATimerChangedElsewhereKeepsThatComputersMoment) {
    QTemporaryDir dir;
    ASSERT_TRUE(app->Dravik->OpenDB(dir.filePath("sync.db")));
    app->Dravik->UserManualSignin = true;
    const struct {
        const char* row;
        bool runningHere;
        const char* paused;
        bool timerStartInRow;
        bool timingAfter;
        bool pausedAfter;
    } rows[] = {
        {"stopped there", true, "0", false, false, false},
        {"paused there", true, "1", false, false, true},
        {"started there", false, "0", true, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto s = newSession(acme, 600, QStringLiteral("mine"));
        if (r.runningHere)
            s->StartTiming(false);
        const qint64 changedHere = unixOf(s->GetLastModified());
        advance(20);
        const qint64 timerThere = changedHere + 10;
        const qint64 notesThere = changedHere + 15;
        QList<QPair<QString, QVariant>> values = {{"last_modified", QString::number(timerThere)},
                                                  {"duration", QStringLiteral("610")},
                                                  {"paused", QString::fromLatin1(r.paused)},
                                                  {"employee_guid", QStringLiteral("42")}};
        // As the inbound detection makes it: a stopped timer is a NULL column.
        values.append({QStringLiteral("timer_start"),
                       r.timerStartInRow ? QVariant(QString::number(timerThere)) : QVariant()});
        s->SyncImport(textRow(s->UID, values));
        EXPECT_EQ(s->IsTiming(), r.timingAfter);
        EXPECT_EQ(s->IsPaused(), r.pausedAfter);
        EXPECT_EQ(unixOf(s->GetLastModified()), timerThere);
        // The notes edited there at +15 s, heard of here at +25 s.
        advance(5);
        values[0].second = QString::number(notesThere);
        values.append({QStringLiteral("notes"), QStringLiteral("theirs")});
        s->SyncImport(textRow(s->UID, values));
        EXPECT_EQ(s->Comment(), "theirs");
        s->StopTiming(true, true);
    }
}

// Waking from sleep redraws a running timer's session as its tick does (case
// W1), and the away window that greets the user then, answered by keeping the
// time, only notes when it was closed (W2): neither is a change of the work.
// The laptop that slept while the timer was stopped, or its notes were
// edited, on the other computer must still take that change when it syncs
// after waking, or its timer runs on for the hours it slept and beyond.
TEST_F(MinuteTick, AChangeMadeElsewhereWhileThisComputerSleptStillArrives) {
    QTemporaryDir dir;
    ASSERT_TRUE(app->Dravik->OpenDB(dir.filePath("sync.db")));
    app->Dravik->UserManualSignin = true;
    const struct {
        const char* row;
        bool stoppedThere;
        bool awayAnswered;
    } rows[] = {
        {"notes edited there", false, false},
        {"timer stopped there", true, false},
        {"notes edited there, away window kept", false, true},
        {"timer stopped there, away window kept", true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto s = newSession(acme, 600, QStringLiteral("mine"));
        s->StartTiming(false);
        const qint64 started = unixOf(*s->ActiveTimerStartTime);
        const qint64 changedHere = unixOf(s->GetLastModified());
        const qint64 changedThere = changedHere + 1800;  // half an hour into the sleep
        advance(3 * 3600);
        s->WakeUpFromSleep();
        EXPECT_EQ(unixOf(s->GetLastModified()), changedHere) << "waking changes nothing";
        advance(5);
        if (r.awayAnswered) {
            s->SetAwayWindowLastClosed(Date::now());
            EXPECT_EQ(unixOf(s->GetLastModified()), changedHere) << "closing the away window changes no work";
        }
        QList<QPair<QString, QVariant>> values = {{"last_modified", QString::number(changedThere)},
                                                  {"notes", QStringLiteral("theirs")},
                                                  {"employee_guid", QStringLiteral("42")},
                                                  {"paused", QStringLiteral("0")}};
        if (r.stoppedThere) {
            values.append({QStringLiteral("duration"), QStringLiteral("2400")});
            values.append({QStringLiteral("timer_start"), QVariant()});
        } else {
            values.append({QStringLiteral("duration"), QStringLiteral("600")});
            values.append({QStringLiteral("timer_start"), QString::number(started)});
        }
        if (r.awayAnswered)
            advance(5);
        s->SyncImport(textRow(s->UID, values));
        EXPECT_EQ(s->Comment(), "theirs");
        EXPECT_EQ(s->IsTiming(), !r.stoppedThere);
        EXPECT_EQ(s->GetTimeUnrounded(), r.stoppedThere ? 2400 : 600 + 3 * 3600 + (r.awayAnswered ? 10 : 5))
            << "the time worked is the other computer's where it stopped the timer";
        s->StopTiming(true, true);
    }
}

}  // namespace
