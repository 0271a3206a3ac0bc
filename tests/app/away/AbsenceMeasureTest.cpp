// How long the user was away, as the away window counts it: past the
// threshold only, for the sessions timing here, through sleep and screen
// lock, in real time whatever the wall clock does (set by hand, the
// daylight-saving nights), and across a quit and the next start.

#include "tests/app/away/AwayFixture.h"

#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <functional>
#include <optional>

namespace {

class AbsenceMeasureTest : public AwayFixture {};

struct OpensCase {
    const char* name;  // with its case id
    std::function<void(AbsenceMeasureTest&)> arrange;  // sessions, preferences
    std::function<void(AbsenceMeasureTest&)> away;     // the ticks of the absence
    QStringList windowsFor;  // the projects of the sessions asked about, in order
    int64_t minutes;         // the minutes each window counts
};

TEST_F(AbsenceMeasureTest, AnAwayWindowOpensForEachTimingSessionPastTheThreshold) {
    const OpensCase cases[] = {
        {"A42-01 300 seconds away is not past the threshold",
         [](AbsenceMeasureTest& t) { t.timing(t.web, 0); }, [](AbsenceMeasureTest& t) { t.absence(300); }, {}, 0},
        {"A42-01 301 seconds away is",
         [](AbsenceMeasureTest& t) { t.timing(t.web, 0); }, [](AbsenceMeasureTest& t) { t.absence(301); },
         {QStringLiteral("Web")}, 5},
        {"A42-02 no window with WarnMe off",
         [](AbsenceMeasureTest& t) {
             t.timing(t.web, 0);
             t.app->Prefs->WarnMe = false;
         },
         [](AbsenceMeasureTest& t) {
             t.absence(3600);
             t.absence(3600);
         },
         {}, 0},
        {"A42-03 only the session timing here is asked about",
         [](AbsenceMeasureTest& t) {
             t.timing(t.web, 0);
             auto docs = t.project(QStringLiteral("Docs"));
             t.timing(docs, 0)->Pause(true, true);
             auto ops = t.project(QStringLiteral("Ops"));
             t.timing(ops, 0)->TimerStartedRemotely = true;
         },
         [](AbsenceMeasureTest& t) { t.absence(600); }, {QStringLiteral("Web")}, 10},
        {"A42-04 a second return brings the same window back and counts on",
         [](AbsenceMeasureTest& t) { t.timing(t.web, 0); },
         [](AbsenceMeasureTest& t) {
             t.absence(600);
             t.tick(0, 1);
             t.absence(360);
         },
         {QStringLiteral("Web")}, 16},
        {"A42-05 a sleep is part of the absence",
         [](AbsenceMeasureTest& t) { t.timing(t.web, 0); },
         [](AbsenceMeasureTest& t) {
             t.tick(0, 0);
             t.tick(240, 240);
             t.keeper().mSleepNotifier->GoingToSleep();
             t.tick(240 + 3600, 3600);  // skipped: asleep
             t.tick(240 + 7200, 3600);
             t.keeper().mSleepNotifier->WakeUp(7200);
             t.tick(240 + 7200 + 60, 60);
             t.tick(0, 0);
         },
         {QStringLiteral("Web")}, 125},
        {"A42-06 a locked screen is part of the absence",
         [](AbsenceMeasureTest& t) { t.timing(t.web, 0); },
         [](AbsenceMeasureTest& t) {
             t.tick(0, 0);
             t.tick(120, 120);
             t.keeper().SetScreenLocked(true);
             t.tick(0, 3600);  // skipped: locked
             t.keeper().SetScreenLocked(false);
             t.tick(0, 0);
         },
         {QStringLiteral("Web")}, 62},
    };
    for (const OpensCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        c.away(*this);
        QStringList asked;
        for (Away_win* w : awayWindows()) {
            asked << w->mySession()->myProject()->Name();
            w->UpdateText();
            EXPECT_EQ(w->myMinutes, c.minutes);
        }
        EXPECT_EQ(asked, c.windowsFor);
    }
}

struct ClockCase {
    const char* name;  // with its case id
    const char* zone;  // none: GMT
    const char* start; // the wall clock when the session starts timing
    qint64 workedSeconds;  // at the computer before leaving
    // The absence: what happens to the clock while the user is away, given
    // the seconds that pass.
    std::function<void(AbsenceMeasureTest&)> away;
    int64_t minutes;  // the window counts; -1: no window
    int64_t keeps;    // seconds the session holds after Subtract
};

TEST_F(AbsenceMeasureTest, TheAbsenceIsTheTimeThatPassedWhateverTheWallClockDoes) {
    const ClockCase cases[] = {
        {"A42-07 the clock set two hours forward while the user works", nullptr, "2026-03-10 12:00:00 +00:00", 600,
         [](AbsenceMeasureTest& t) {
             t.tick(0, 1);
             t.clock->setNow(t.clock->nowMSecsSinceEpoch() + 2 * 3600 * 1000);
             t.tick(0, 0);
         },
         -1, 0},
        {"A42-08 the clock set ten minutes back while the user is away", nullptr, "2026-03-10 12:00:00 +00:00",
         1200,
         [](AbsenceMeasureTest& t) {
             t.tick(0, 0);
             t.tick(600, 600);
             t.clock->setNow(t.clock->nowMSecsSinceEpoch() - 600 * 1000);
             t.tick(1200, 600);
             t.tick(0, 0);
         },
         // The session's own timer runs on the wall clock: 30 minutes.
         20, 600},
        {"A42-09 away across the missing spring hour", "Europe/Berlin", "2026-03-29 01:00:00 +01:00", 3000,
         [](AbsenceMeasureTest& t) { t.absence(1800); }, 30, 3000},
        {"A42-10 away across the autumn night's second hour", "Europe/Berlin", "2026-10-25 02:00:00 +02:00", 2400,
         [](AbsenceMeasureTest& t) { t.absence(1800); }, 30, 2400},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        std::optional<ScopedTZ> tz;
        if (c.zone)
            tz.emplace(QByteArray(c.zone));
        SetUp();
        if (c.zone)
            clock->followSystemZone();
        clock->setNow(localTextMs(QString::fromUtf8(c.start)));
        reinstallKeeper();
        auto s = timing(web, 0);
        work(c.workedSeconds);
        c.away(*this);
        const auto windows = awayWindows();
        if (c.minutes < 0) {
            EXPECT_EQ(windows.size(), 0);
        } else {
            ASSERT_EQ(windows.size(), 1);
            windows.first()->UpdateText();
            EXPECT_EQ(windows.first()->myMinutes, c.minutes);
            windows.first()->OK_Action();
            EXPECT_EQ(s->GetTimeUnrounded(), c.keeps);
        }
        s->StopTiming(true, true);
        TearDown();
        tz.reset();
        SetUp();
    }
}

// A42-11, A42-12, A42-13: what the next start is left to ask about. The
// data file keeps no running timer, so only the stored moment, read back
// from the preferences file by the next run, carries an unanswered absence
// (with cloud sync the timers themselves run on through the quit).
struct AcrossQuitCase {
    const char* name;  // with its case id
    std::function<void(AbsenceMeasureTest&)> beforeQuit;
    // The moment the next run reads, as a local text at GMT; none: no moment.
    const char* stored;
};

TEST_F(AbsenceMeasureTest, TheNextStartIsLeftTheAbsenceStillUnanswered) {
    // The program starts at 2026-03-10 12:00:00 GMT.
    const AcrossQuitCase cases[] = {
        {"A42-11 a window left open at the quit keeps the moment the user left",
         [](AbsenceMeasureTest& t) {
             t.timing(t.web, 0);
             t.work(600);
             t.absence(1800);
             ASSERT_EQ(awayWindows().size(), 1);
         },
         "2026-03-10 12:10:00 +00:00"},
        {"A42-13 of two windows one answered, the other left open at the quit",
         [](AbsenceMeasureTest& t) {
             auto webTimer = t.timing(t.web, 0);
             t.timing(t.project(QStringLiteral("Docs")), 0);
             t.work(600);
             t.absence(1800);
             ASSERT_EQ(awayWindows().size(), 2);
             for (Away_win* w : awayWindows())
                 if (w->mySession() == webTimer)
                     w->pbKeep_Action();
             ASSERT_EQ(awayWindows().size(), 1);
         },
         "2026-03-10 12:10:00 +00:00"},
        {"A42-11 every window answered: the quit's own moment",
         [](AbsenceMeasureTest& t) {
             t.timing(t.web, 0);
             t.work(600);
             t.absence(1800);
             ASSERT_EQ(awayWindows().size(), 1);
             awayWindows().first()->pbKeep_Action();
             t.work(120);
         },
         "2026-03-10 12:42:00 +00:00"},
    };
    for (const AcrossQuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(c.beforeQuit(*this));
        EXPECT_FALSE(app->Event_CancelClose());
        deleteAwayWindows();
        startNewShell();
        app->Prefs->Read();
        const auto stored = app->Prefs->DateWentIdle();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(qint64(stored->UnixSeconds()) * 1000, localTextMs(QString::fromUtf8(c.stored)));
    }
}

// A42-12: a moment stored when nothing was timing is spent by the next
// start that asks nothing, so it is never offered later as hours away.
TEST_F(AbsenceMeasureTest, AStoredMomentNoWindowAsksAboutIsSpentAtTheStart) {
    // Day 1, 12:00: the program quits with nothing timing.
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain(3 * 24 * 3600));
    EXPECT_EQ(awayWindows().size(), 0);
    // The start three days later asked nothing: the run after it reads none.
    startNewShell();
    app->Prefs->Read();
    EXPECT_FALSE(app->Prefs->DateWentIdle().has_value());
}

}  // namespace
