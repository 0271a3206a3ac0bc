// What the idle poll makes of an absence in the ways a desktop really meets
// one: the wall clock moved, a sleep inside a screen lock, the idle time
// reset at the lock screen, the threshold or "ask when away" changed while
// the user is away or asked, and timers that are not running here.

#include "tests/app/away/AwayFixture.h"

#include <functional>

namespace {

class AwayPollEdges : public AwayFixture {};

struct PollCase {
    const char* name;  // with its case id
    std::function<void(AwayPollEdges&)> arrange;  // sessions, preferences
    std::function<void(AwayPollEdges&)> away;     // the ticks of the absence
    int windows;      // away windows open afterwards (all for Web)
    int64_t minutes;  // the minutes each counts
    bool remembered;  // an unanswered absence is kept for the next start
};

TEST_F(AwayPollEdges, TheAbsenceMeasuredAndWhoIsAsked) {
    const auto webTiming = [](AwayPollEdges& t) { t.timing(t.web, 0); };
    const PollCase cases[] = {
        {"c01 the wall clock set an hour forward while the user is away", webTiming,
         [](AwayPollEdges& t) {
             t.tick(0, 0);
             t.tick(300, 300);
             t.clock->setNow(t.clock->nowMSecsSinceEpoch() + 3600 * 1000);
             t.tick(600, 300);
             t.tick(0, 0);
         },
         1, 10, true},
        {"c02 the wall clock set an hour back while the user works, then ten minutes away",
         [](AwayPollEdges& t) {
             t.timing(t.web, 0);
             t.work(7200);  // the timer holds two hours before the clock goes back
         },
         [](AwayPollEdges& t) {
             t.tick(0, 1);
             t.clock->setNow(t.clock->nowMSecsSinceEpoch() - 3600 * 1000);
             t.tick(0, 1);
             t.tick(0, 60);
             t.absence(600);
         },
         1, 10, true},
        {"c03 a sleep inside a screen lock is part of the absence", webTiming,
         [](AwayPollEdges& t) {
             t.tick(0, 0);
             t.tick(60, 60);
             t.keeper().SetScreenLocked(true);
             t.keeper().mSleepNotifier->GoingToSleep();
             t.tick(3660, 3600);
             t.keeper().mSleepNotifier->WakeUp(3600);
             t.tick(3720, 60);  // still locked
             t.keeper().SetScreenLocked(false);
             t.tick(0, 0);
         },
         1, 62, true},
        {"c04 the idle time reset at the lock screen, the password typed", webTiming,
         [](AwayPollEdges& t) {
             t.tick(0, 0);
             t.tick(120, 120);
             t.keeper().SetScreenLocked(true);
             t.tick(5, 3600);  // a key at the lock screen
             t.keeper().SetScreenLocked(false);
             t.tick(2, 2);
         },
         1, 62, true},
        {"c05 the threshold raised past the absence while the user is away", webTiming,
         [](AwayPollEdges& t) {
             t.tick(0, 0);
             t.tick(480, 480);
             t.app->Prefs->WarnIdleTicks = 54000;  // 15 minutes
             t.tick(600, 120);
             t.tick(0, 0);
         },
         0, 0, false},
        {"c06 the threshold lowered below the absence while the user is away",
         [](AwayPollEdges& t) {
             t.app->Prefs->WarnIdleTicks = 54000;
             t.timing(t.web, 0);
         },
         [](AwayPollEdges& t) {
             t.tick(0, 0);
             t.tick(480, 480);
             t.app->Prefs->WarnIdleTicks = 18000;
             t.tick(600, 120);
             t.tick(0, 0);
         },
         1, 10, true},
        {"c07 a threshold of 1.5 seconds: one second is not past it, two are",
         [](AwayPollEdges& t) {
             t.app->Prefs->WarnIdleTicks = 90;
             t.timing(t.web, 0);
         },
         [](AwayPollEdges& t) {
             t.tick(0, 0);
             t.tick(0, 1);
             EXPECT_EQ(awayWindows().size(), 0);
             t.tick(0, 2);
         },
         1, 0, true},
        {"c08 ask-when-away turned off while a question is open: nothing more is asked", webTiming,
         [](AwayPollEdges& t) {
             t.absence(600);
             t.app->Prefs->WarnMe = false;
             t.tick(0, 1);
             t.absence(900);
         },
         1, 25, true},
        {"c09 no timer running", [](AwayPollEdges&) {}, [](AwayPollEdges& t) { t.absence(3600); }, 0, 0, false},
        {"c10 a paused timer, resumed after the return",
         [](AwayPollEdges& t) { t.timing(t.web, 0)->Pause(true, true); },
         [](AwayPollEdges& t) {
             t.absence(3600);
             t.timing(t.web, 0);  // the same project timed again
             t.tick(0, 1);
         },
         0, 0, false},
        {"c11 a timer started on another computer", [](AwayPollEdges& t) { t.timing(t.web, 0)->TimerStartedRemotely = true; },
         [](AwayPollEdges& t) { t.absence(3600); }, 0, 0, false},
        {"c12 the timer stopped elsewhere while the user is away",
         webTiming,
         [](AwayPollEdges& t) {
             t.tick(0, 0);
             t.tick(600, 600);
             for (const auto& s : t.app->SessionKeeper->GetAllSessions())
                 s->StopTiming(false, true);
             t.deliver();
             t.tick(0, 0);
         },
         0, 0, false},
    };
    for (const PollCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        c.away(*this);
        const auto windows = awayWindows();
        EXPECT_EQ(windows.size(), c.windows);
        for (Away_win* w : windows) {
            EXPECT_EQ(w->mySession()->myProject(), web);
            w->UpdateText();
            EXPECT_EQ(w->myMinutes, c.minutes);
        }
        EXPECT_EQ(app->Prefs->DateWentIdleInSecondsSince1904 != 0, c.remembered);
    }
}

}  // namespace
