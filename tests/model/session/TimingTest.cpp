// The timer of a session as a table of state transitions, with a standing
// clock and a recording sound player.
#include "tests/model/RecordsFixture.h"

#include "platform/notify/NotificationsCenter.h"
#include "platform/sound/SoundPlayer.h"

#include <QTest>

#include <algorithm>

namespace {

// The table speaks in these three states; stateOf turns a session's numeric timing state into one
// of them, and name is used in failure messages.
enum class State { Stopped, Timing, Paused };
// Local and remote variants drive the same session methods and differ in the flags that run
// passes.
enum class Op { StartLocal, StartRemote, PauseLocal, PauseRemote, ResumeLocal, StopLocal, StopRemote };

const char* name(State s) {
    switch (s) {
    case State::Stopped: return "stopped";
    case State::Timing: return "timing";
    case State::Paused: return "paused";
    }
    // Reached only by a value outside the enumerators; it gives the function a result on that path
    // too.
    return "?";
}

// Only 1 and 2 are told apart: any other number reads as Stopped, so an unexpected timing state
// shows up as a wrong "stopped" rather than as an error of its own.
State stateOf(const Session& s) {
    switch (s.GetTimingState()) {
    case 1: return State::Timing;
    case 2: return State::Paused;
    default: return State::Stopped;
    }
}

// One row: the state to set up, one operation, and what must hold afterwards. Except for from and
// op, the fields are expectations, so a changed timer rule means changing the row and not the
// loop.
struct Transition {
    const char* row;
    State from;
    Op op;
    State to;
    int64_t stored;            // stored duration afterwards (600 s before, +90 s running)
    int64_t running;           // running interval afterwards
    // Compared as a whole list, so order and repeats count, and an empty list demands silence.
    std::vector<TimerSound> sounds;  // asked for by the operation
    // Checked both ways: false requires that the session is not posted, which is how the "does
    // nothing" rows prove that nothing happened.
    bool posts;                // the session is posted at all
    // Holds the line up to the session's UID, which the loop appends before searching. With
    // nullptr, the text added to the log must not contain "timer" in any letter case.
    const char* syncLog;       // a line the sync log gains, or nullptr
};

class Timing : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        // With 0, a start leaves other timers alone. Rows of a table leave their sessions running,
        // and under 1 or 2 the next row's start would pause or stop those and add their sounds.
        app->Prefs->StopOthers = 0;
    }

    // A session of 600 s stored; timing means started 90 s ago; paused means
    // it ran 90 s and was paused (690 s stored).
    std::shared_ptr<Session> sessionIn(State state) {
        auto p = newProject(QStringLiteral("Acme"));
        auto s = newSession(p, 600, QStringLiteral("draft"));
        if (state != State::Stopped) {
            // The start sounds here, while the pause below passes true as its second flag and
            // stays quiet. Both change the session, so a test that looks at sounds or posts clears
            // the recorders after calling this.
            s->StartTiming(false);
            advance(90);
            if (state == State::Paused)
                s->Pause(true, true);
        }
        return s;
    }

    // Declared before the holder that points to it: members are destroyed in reverse order, so the
    // player outlives its installation.
    RecordingSoundPlayer player;
    ScopedSoundPlayer installedPlayer{&player};
};

// For pause and stop, the first flag decides whether the running interval is folded into the
// stored time: true turns 600 s and 90 s into 690 s, false leaves 600 s. The second flag silences
// the sound. StartTiming has a single flag, true for a start that came from another computer.
void run(Session& s, Op op) {
    switch (op) {
    case Op::StartLocal: s.StartTiming(false); break;
    case Op::StartRemote: s.StartTiming(true); break;
    case Op::PauseLocal: s.Pause(true, false); break;
    case Op::PauseRemote: s.Pause(false, true); break;
    case Op::ResumeLocal: s.Resume(true, false); break;
    case Op::StopLocal: s.StopTiming(true, false); break;
    case Op::StopRemote: s.StopTiming(false, true); break;
    }
}

}  // namespace

TEST_F(Timing, StateTransitions) {
    using S = State;
    using T = TimerSound;
    // Stored time is 600 s, or 690 s once 90 s have been folded in. A paused session therefore
    // begins at 690 and resumes with a running interval of 0, while a start or resume during
    // timing leaves the 90 s running. The 120 comes from the imported start that the loop sets for
    // a remote start.
    const Transition table[] = {
        {"start a stopped timer", S::Stopped, Op::StartLocal, S::Timing, 600, 0, {T::Start}, true, nullptr},
        {"remote start keeps the imported start", S::Stopped, Op::StartRemote, S::Timing, 600, 120, {}, true,
         "Remote timer starting: Acme  draft "},
        {"start while timing does nothing", S::Timing, Op::StartLocal, S::Timing, 600, 90, {}, false, nullptr},
        {"start a paused timer resumes it", S::Paused, Op::StartLocal, S::Timing, 690, 0, {T::Resume}, true, nullptr},
        {"remote start of a paused timer resumes with sound", S::Paused, Op::StartRemote, S::Timing, 690, 0,
         {T::Resume}, true, nullptr},
        {"pause folds the running interval", S::Timing, Op::PauseLocal, S::Paused, 690, 0, {T::Pause}, true,
         "Stopped paused locally: Acme  draft "},
        {"remote pause folds nothing", S::Timing, Op::PauseRemote, S::Paused, 600, 0, {}, true,
         "Stopped paused remotely: Acme  draft "},
        {"pause a stopped session", S::Stopped, Op::PauseLocal, S::Paused, 600, 0, {T::Pause}, true, nullptr},
        {"pause while paused does nothing", S::Paused, Op::PauseLocal, S::Paused, 690, 0, {}, false, nullptr},
        {"resume a paused timer", S::Paused, Op::ResumeLocal, S::Timing, 690, 0, {T::Resume}, true, nullptr},
        {"resume a stopped session starts it", S::Stopped, Op::ResumeLocal, S::Timing, 600, 0, {T::Resume}, true,
         nullptr},
        {"resume while timing does nothing", S::Timing, Op::ResumeLocal, S::Timing, 600, 90, {}, false, nullptr},
        {"stop folds the running interval", S::Timing, Op::StopLocal, S::Stopped, 690, 0, {T::Stop}, true, nullptr},
        {"remote stop folds nothing", S::Timing, Op::StopRemote, S::Stopped, 600, 0, {}, true,
         "Stopped timer remotely: Acme  draft "},
        {"stop a paused timer", S::Paused, Op::StopLocal, S::Stopped, 690, 0, {T::Stop}, true, nullptr},
        {"stop a stopped session does nothing", S::Stopped, Op::StopLocal, S::Stopped, 600, 0, {}, false, nullptr},
    };
    for (const Transition& t : table) {
        SCOPED_TRACE(t.row);
        auto s = sessionIn(t.from);
        // A wrong starting state would make the row's expectations meaningless, so the test ends
        // here instead of reporting them.
        ASSERT_EQ(stateOf(*s), t.from);
        // The remote start of a paused timer gets no imported start, which is why its row expects
        // a running interval of 0 and not 120.
        if (t.op == Op::StartRemote && t.from == State::Stopped) {
            // The cloud import sets the start it read from the other computer.
            Date began = Date::now();
            began.SetTotalSeconds(began.TotalSeconds() - 120);
            s->ActiveTimerStartTime = began;
        }
        // Setting up the state has already played and posted; only what the operation itself
        // causes may count.
        clearRecorders();
        player.played.clear();
        // The log keeps growing from row to row, so its length beforehand marks where this row's
        // lines begin.
        const QString logBefore = syncLogText();

        run(*s, t.op);
        flush();

        EXPECT_EQ(stateOf(*s), t.to) << "ended " << name(stateOf(*s));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), t.stored);
        EXPECT_EQ(s->GetActiveTimerDuration(), t.running);
        EXPECT_EQ(player.played, t.sounds);
        EXPECT_EQ(onBus.posted.contains(s->UID), t.posts);
        EXPECT_FALSE(s->Freeze) << "the session is never left frozen";
        // An interval below 0 means that no minute timer runs. 0 is a valid interval, a tick due
        // at once, hence the comparison with >= 0.
        EXPECT_EQ(s->MinuteTimerInterval() >= 0, t.to == State::Timing) << "minute timer only while timing";
        const auto& timingList = s->myProject()->SessionsTiming;
        // A paused session still belongs to its project's SessionsTiming; only stopping takes it
        // out. Counting instead of finding also catches a session listed twice.
        EXPECT_EQ(std::count(timingList.begin(), timingList.end(), s), t.to == State::Stopped ? 0 : 1);
        if (t.to == State::Timing) {
            EXPECT_TRUE(s->DoNotRound()) << "a running timer is not rounded";
        }
        // Stopping an already stopped session changes nothing, so that row says nothing about
        // rounding.
        if (t.to == State::Stopped && t.from != State::Stopped) {
            EXPECT_FALSE(s->DoNotRound()) << "a stopped timer is rounded from now on";
        }
        // A remote pause leaves the imported start as it is; it no longer counts.
        if (t.to != State::Timing && t.from != State::Stopped && t.op != Op::PauseRemote) {
            // A remote stop is held to this as well: it drops the start without folding it, so the
            // 90 s are not added to the stored 600.
            EXPECT_FALSE(s->ActiveTimerStartTime.has_value());
        }
        const QString added = syncLogText().mid(logBefore.size());
        if (t.syncLog) {
            EXPECT_TRUE(added.contains(QString::fromUtf8(t.syncLog) + s->UID)) << added.toStdString();
        } else {
            EXPECT_FALSE(added.contains(QStringLiteral("timer"), Qt::CaseInsensitive)) << added.toStdString();
        }
    }
}

// The clock stands still unless advanced, so a reminder time equal to now means that the call just
// made has reset it.
TEST_F(Timing, LocalStartsPauseAndStopResetTheRemindersButResumeDoesNot) {
    auto s = sessionIn(State::Stopped);
    s->StartTiming(false);
    EXPECT_EQ(NotificationsCenter::LastShownTiming(), clock->nowMSecsSinceEpoch());
    // Moves now away from the time stamped by the start; without this step the two checks for
    // inequality would fail even though nothing was reset.
    advance(30);
    s->Pause(true, true);
    EXPECT_NE(NotificationsCenter::LastShownTiming(), clock->nowMSecsSinceEpoch()) << "quiet pause";
    s->Resume(true, false);
    EXPECT_NE(NotificationsCenter::LastShownTiming(), clock->nowMSecsSinceEpoch());
    s->StopTiming(true, false);
    EXPECT_EQ(NotificationsCenter::LastShownNotTiming(), clock->nowMSecsSinceEpoch());
}

TEST_F(Timing, MutedSoundsAreNotPlayed) {
    app->Prefs->Mute = true;
    auto s = sessionIn(State::Stopped);
    // The four calls below are the sounding variants, each of which plays something when Mute is
    // off.
    s->StartTiming(false);
    s->Pause(true, false);
    s->Resume(true, false);
    s->StopTiming(true, false);
    EXPECT_TRUE(player.played.empty());
}

TEST_F(Timing, OthersAreStoppedOrPausedByPreferenceBeforeTheStartSounds) {
    struct Row {
        int64_t preference;
        State mineAfter;    // the member's other running timer
        State pausedAfter;  // the member's other paused timer
        std::vector<TimerSound> sounds;
        bool warned;
    };
    using S = State;
    using T = TimerSound;
    // 0 leaves the member's other timers alone, 1 pauses them and 2 stops them, paused ones
    // included. 3 is handled like 0 but leaves a line in the debug log.
    const Row rows[] = {
        {0, S::Timing, S::Paused, {T::Start}, false},
        {1, S::Paused, S::Paused, {T::Pause, T::Start}, false},
        {2, S::Stopped, S::Stopped, {T::Stop, T::Start}, false},
        {3, S::Timing, S::Paused, {T::Start}, true},
    };
    auto colleague = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QString());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.preference);
        // The previous row left its own preference behind; under 1 or 2 the timers started below
        // would pause or stop one another during the setup.
        app->Prefs->StopOthers = 0;
        auto p = newProject(QStringLiteral("Acme"));
        auto running = newSession(p, 0, QStringLiteral("running"));
        auto paused = newSession(p, 0, QStringLiteral("paused"));
        auto theirs = p->AddSession(Date::now(), 0, QStringLiteral("theirs"), nullptr, Currency(), Currency(), QString(), true,
                                    false, colleague, false, QString(), true, false);
        auto starting = newSession(p, 0, QStringLiteral("starting"));
        running->StartTiming(false);
        // Pausing a stopped session makes it paused without ever having run, and the quiet flag
        // keeps it silent.
        paused->Pause(true, true);
        theirs->StartTiming(false);
        player.played.clear();

        app->Prefs->StopOthers = r.preference;
        // Opened after the setup, so a warning found in it comes from the one start under test.
        LogCapture log;
        starting->StartTiming(false);

        EXPECT_EQ(stateOf(*starting), S::Timing);
        EXPECT_EQ(stateOf(*running), r.mineAfter);
        EXPECT_EQ(stateOf(*paused), r.pausedAfter);
        EXPECT_EQ(stateOf(*theirs), S::Timing) << "another member's timer is never touched";
        // Stopping two sessions asks twice for the same sound; each sound
        // here is over at once, so duplicates are kept apart.
        std::vector<TimerSound> distinct;
        // Only neighbouring repeats are dropped: Stop, Stop, Start becomes Stop, Start. The order
        // survives, so the check still proves that the others end before the start sounds.
        for (T sound : player.played)
            if (distinct.empty() || distinct.back() != sound)
                distinct.push_back(sound);
        EXPECT_EQ(distinct, r.sounds);
        EXPECT_EQ(log.debugLog().join('\n').contains("cSessionKeeper.StopOthers??"), r.warned);
        // Timers left running would be among the others that the next row's start pauses or stops.
        for (auto& s : {running, paused, theirs, starting})
            s->StopTiming(true, true);
    }
}

namespace {
// A sound player that fails in the middle of the timer operations, after
// Freeze was raised: the sound layer logs it under its own operation and the
// timer operation goes on.
class FailingSoundPlayer : public SoundPlayer {
public:
    void play(TimerSound) override { throw RuntimeException(QStringLiteral("no audio device")); }
    bool isPlaying(TimerSound) const override { return false; }
};
}  // namespace

// Each row runs one sounding operation with a player that throws, then checks the freeze flag, the
// logged context and that the session still takes commands.
TEST_F(Timing, AFailurePartWayIsLoggedAndNeverLeavesTheSessionFrozen) {
    struct Row {
        const char* row;
        State from;
        Op op;
        bool frozenBefore;
        bool frozenAfter;
        const char* context;
    };
    // Pause and stop treat an earlier freeze differently: a pause always ends thawed, while a stop
    // restores the value it found, so true stays true.
    const Row rows[] = {
        {"pause", State::Timing, Op::PauseLocal, false, false, "Sounds.PlayPauseSound"},
        {"pause of a frozen session ends thawed", State::Timing, Op::PauseLocal, true, false, "Sounds.PlayPauseSound"},
        {"stop", State::Timing, Op::StopLocal, false, false, "Sounds.PlayStopSound"},
        {"stop gives back the freeze it found", State::Paused, Op::StopLocal, true, true, "Sounds.PlayStopSound"},
        {"start", State::Stopped, Op::StartLocal, false, false, "Sounds.PlayStartSound"},
        {"resume", State::Paused, Op::ResumeLocal, false, false, "Sounds.PlayResumeSound"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        auto s = sessionIn(r.from);
        // Installed after sessionIn, whose own start sound would otherwise fail as well. The
        // player is declared before its holder so that it outlives it.
        FailingSoundPlayer failing;
        ScopedSoundPlayer installed(&failing);
        s->Freeze = r.frozenBefore;
        LogCapture log;
        run(*s, r.op);
        EXPECT_EQ(s->Freeze, r.frozenAfter);
        EXPECT_TRUE(log.debugLog().join('\n').contains(QString::fromUtf8(r.context)))
            << log.debugLog().join('\n').toStdString();
        // The row that gives back the freeze ends with true, which must not carry over into the
        // check below.
        s->Freeze = false;
        // Still usable: the next command goes through and posts.
        clearRecorders();
        // Quiet, because the failing player is still installed. After the stop rows this call
        // changes nothing, so the new comment is what gives the session something to post.
        s->StopTiming(true, true);
        s->SetComment(QStringLiteral("after the failure"));
        flush();
        EXPECT_TRUE(s->isStopped());
        EXPECT_TRUE(onBus.posted.contains(s->UID));
    }
}

TEST_F(Timing, ARemoteStartAheadOfThisClockNeverGivesANegativeDuration) {
    auto s = sessionIn(State::Stopped);
    Date ahead = Date::now();
    // A start 300 s in the future would make the running interval -300 if it were simply
    // subtracted; it must count as 0.
    ahead.SetTotalSeconds(ahead.TotalSeconds() + 300);
    s->ActiveTimerStartTime = ahead;
    s->StartTiming(true);
    EXPECT_EQ(s->GetActiveTimerDuration(), 0) << "300 s to come run from zero";
    // Without the floor at 0 the total would be 100 - 300 = -200.
    s->SetDurationNotIncludingRunningTimer(100);
    EXPECT_EQ(s->GetTimeUnrounded(), 100) << "100 s stored, none taken back";
    s->ResetActiveTimer(true);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 100) << "folding keeps the 100 s stored";
}

TEST_F(Timing, TheMinuteTimerTicksOnWholeMinutesWithoutACloudChange) {
    auto s = sessionIn(State::Stopped);
    // 120 s is exactly two minutes, so no seconds remain until the next whole minute and the first
    // interval is 0.
    s->SetDurationNotIncludingRunningTimer(120);
    s->StartTiming(false);
    EXPECT_EQ(s->MinuteTimerInterval(), 0) << "already a whole minute: the first tick is due at once";
    clearRecorders();
    // Runs the Qt event loop for 20 ms, long enough for an interval of 0 but far short of a second
    // tick at 60000 ms. The test clock does not move meanwhile.
    QTest::qWait(20);  // the real timer fires
    flush();
    EXPECT_EQ(s->MinuteTimerInterval(), 60000) << "then every minute";
    EXPECT_TRUE(onBus.posted.contains(s->UID)) << "the tick re-posts the session";
    EXPECT_FALSE(recorded.posted.contains(s->UID)) << "a tick is no change for the cloud";
    // The tick must not leave the flag lowered, or later real changes would not be marked for the
    // cloud either.
    EXPECT_TRUE(s->UpdateForCloud()) << "and the cloud flag is given back";

    // Waking from sleep refreshes a timing session the same way; a paused
    // one ignores it.
    clearRecorders();
    s->WakeUpFromSleep();
    flush();
    EXPECT_TRUE(onBus.posted.contains(s->UID));
    EXPECT_FALSE(recorded.posted.contains(s->UID));
    s->Pause(true, true);
    clearRecorders();
    s->WakeUpFromSleep();
    flush();
    // Stricter than the checks above: no session at all may be posted.
    EXPECT_TRUE(onBus.posted.isEmpty());

    // No ticks while the program quits.
    s->Resume(true, true);
    const Date stamped = s->GetLastModified();
    // With a standing clock a new stamp would equal the old one, so time has to move for the
    // comparison to show anything.
    advance(60);
    app->SetQuiting();
    s->PerformAction();
    EXPECT_EQ(s->GetLastModified(), stamped) << "not even stamped";
}
