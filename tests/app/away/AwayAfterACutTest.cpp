// What the away window offers and applies once the time its timer holds was
// changed apart from the absence: a cut and a raise made elsewhere while it is
// open, a billed part split off the timer, rounding on, a wall clock set by
// hand, and a restart with the question unanswered.
#include "tests/app/away/AwayFixture.h"

#include "model/session/BilledPart.h"

#include <QRadioButton>

namespace {

constexpr qint64 kMin = 60;

class AwayAfterACut : public AwayFixture {
protected:
    // A Web timer worked for `worked` seconds, the user away for `away`;
    // while away the timer is cut to `heldAtReturn` seconds (0: no cut);
    // the user comes back and the window opens.
    std::shared_ptr<Session> cutThenBack(qint64 worked, qint64 away, qint64 heldAtReturn) {
        auto s = timing(web, 0);
        work(worked);
        tick(0, 0);
        tick(double(away), double(away));
        if (heldAtReturn > 0)
            s->AdjustTime(heldAtReturn - s->GetTimeUnrounded());
        deliver();
        tick(0, 0);
        return s;
    }
    // The minutes a window shows after a refresh.
    static int64_t shown(Away_win* w) {
        w->UpdateText();
        return w->myMinutes;
    }
    Away_win* windowOf(const std::shared_ptr<Session>& s) {
        for (Away_win* w : awayWindows())
            if (w->mySession() == s)
                return w;
        return nullptr;
    }
};

// c01, c02, c03: the timer's held time raised elsewhere above the absence
// while the window is open.
struct RaiseCase {
    const char* id;
    bool startedWhileAway;  // the timer was started 10 minutes before the return
    qint64 raise;           // seconds added elsewhere while the window is open
    int64_t before;         // minutes offered at the opening
    int64_t after;          // minutes offered after the raise
};

TEST_F(AwayAfterACut, RaisedWhileOpenOffersOnlyTheAbsenceTheTimerHolds) {
    const RaiseCase cases[] = {
        {"c01", false, 60 * kMin, 10, 30},
        {"c02", true, 60 * kMin, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        deleteAwayWindows();
        std::shared_ptr<Session> s;
        if (c.startedWhileAway) {
            tick(0, 0);
            advance(20 * kMin);
            s = timing(web, 0);
            advance(10 * kMin);
            idle->seconds = 30 * kMin;
            watcher().CheckUserAway();
            tick(0, 0);
        } else {
            s = cutThenBack(90 * kMin, 30 * kMin, 10 * kMin);
        }
        Away_win* w = windowOf(s);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(shown(w), c.before);
        s->AdjustTime(c.raise);
        deliver();
        const int64_t held = s->GetTimeUnrounded();
        EXPECT_EQ(shown(w), c.after);
        // c03: Subtract takes exactly what was shown.
        w->OK_Action();
        EXPECT_EQ(s->GetTimeUnrounded(), held - c.after * kMin);
        s->StopTiming(true, true);
    }
}

// c04, c05: a billed part split off the timer while its window is open.
TEST_F(AwayAfterACut, BilledSplitWhileOpenSubtractsFromTheTimerOnly) {
    const struct {
        const char* id;
        qint64 billed;         // seconds of the 60 held split off as billed
        int64_t offeredAfter;  // minutes the window offers after the split
    } cases[] = {
        {"c04", 40 * kMin, 20},
        {"c05", 60 * kMin, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        deleteAwayWindows();
        auto s = cutThenBack(30 * kMin, 30 * kMin, 0);
        Away_win* w = windowOf(s);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(shown(w), 30);
        auto part = SplitOffBilledTime(s, c.billed);
        ASSERT_NE(part, nullptr);
        deliver();
        ASSERT_TRUE(s->IsTiming());
        ASSERT_EQ(windowOf(s), w);
        EXPECT_EQ(shown(w), c.offeredAfter);
        w->OK_Action();
        EXPECT_EQ(part->GetTimeUnrounded(), c.billed);
        EXPECT_EQ(s->GetTimeUnrounded(), 0);
        s->StopTiming(true, true);
    }
}

// c06 to c09: rounding on, the timer cut to 10 minutes of a 30-minute
// absence; Move books what the source lost, Keep changes nothing.
TEST_F(AwayAfterACut, RoundingOnMovesAndKeepsTheCutMinutes) {
    const struct {
        const char* id;
        int64_t increment;
        bool move;
    } cases[] = {
        {"c06", 6, true},
        {"c07", 15, true},
        {"c08", 60, true},
        {"c09", 15, false},
    };
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncrMinimum = 0;
    auto other = project(QStringLiteral("Other"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        deleteAwayWindows();
        app->Prefs->RoundIncr = c.increment;
        auto s = cutThenBack(90 * kMin, 30 * kMin, 10 * kMin);
        Away_win* w = windowOf(s);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(shown(w), 10);
        const bool roundedBefore = s->DoNotRound();
        const auto before = other->GetAllSessions().size();
        if (c.move) {
            w->SetCurrentProject(other);
            ASSERT_TRUE(w->PutRadio->isChecked());
            w->OK_Action();
            deliver();
            EXPECT_EQ(s->GetTimeUnrounded(), 0);
            const auto after = other->GetAllSessions();
            ASSERT_EQ(after.size(), before + 1);
            std::shared_ptr<Session> moved;
            for (const auto& m : after)
                if (m && m != s && m->GetTimeUnrounded() > 0)
                    moved = m;
            ASSERT_NE(moved, nullptr);
            EXPECT_EQ(moved->GetTimeUnrounded(), 10 * kMin);
        } else {
            w->pbKeep_Action();
            deliver();
            EXPECT_EQ(s->GetTimeUnrounded(), 10 * kMin);
            EXPECT_EQ(s->DoNotRound(), roundedBefore);
            EXPECT_EQ(other->GetAllSessions().size(), before);
        }
        s->StopTiming(true, true);
    }
}

// c10 to c12: the wall clock set by hand during the absence or while the
// window is open; the window counts the time that passed.
TEST_F(AwayAfterACut, WallClockSetByHandNeitherLengthensNorShortens) {
    const struct {
        const char* id;
        qint64 setAway;  // seconds the clock is set on (or back) halfway through the absence
        qint64 setOpen;  // ... and once the window is open, a minute before the refresh
        int64_t offered;
        int64_t afterRefresh;
    } cases[] = {
        {"c10", 60 * kMin, 0, 30, 31},
        {"c11", -60 * kMin, 0, 30, 31},
        {"c12", 0, -60 * kMin, 30, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        deleteAwayWindows();
        auto s = timing(web, 0);
        work(90 * kMin);
        tick(0, 0);
        advance(15 * kMin);
        clock->setNow(clock->nowMSecsSinceEpoch() + c.setAway * 1000);
        advance(15 * kMin);
        idle->seconds = 30 * kMin;
        watcher().CheckUserAway();
        tick(0, 0);
        Away_win* w = windowOf(s);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(shown(w), c.offered);
        clock->setNow(clock->nowMSecsSinceEpoch() + c.setOpen * 1000);
        advance(kMin);
        EXPECT_EQ(shown(w), c.afterRefresh);
        s->StopTiming(true, true);
    }
}

// c13, c14: the moment stored for an unanswered question is asked about
// again as the next start asks (the launch check hands it to the keeper):
// no more than the timer holds of the absence.
TEST_F(AwayAfterACut, StoredMomentAskedAgainOffersNoMoreThanTheTimerHeld) {
    const struct {
        const char* id;
        bool startedWhileAway;  // else cut to 10 minutes while away
        qint64 later;           // seconds until the question is asked again
        int64_t offered;        // minutes offered then
    } cases[] = {
        {"c13", false, 5 * kMin, 15},
        {"c14", true, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        deleteAwayWindows();
        std::shared_ptr<Session> s;
        if (c.startedWhileAway) {
            tick(0, 0);
            advance(20 * kMin);
            s = timing(web, 0);
            advance(10 * kMin);
            idle->seconds = 30 * kMin;
            watcher().CheckUserAway();
            tick(0, 0);
        } else {
            s = cutThenBack(90 * kMin, 30 * kMin, 10 * kMin);
        }
        ASSERT_NE(windowOf(s), nullptr);
        const auto stored = app->Prefs->DateWentIdle();
        ASSERT_TRUE(stored.has_value());
        // The window goes unanswered (the process ends under it).
        deleteAwayWindows();
        reinstallKeeper();
        advance(double(c.later));
        keeper().DisplayAwayWindows(*stored);
        Away_win* w = windowOf(s);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(shown(w), c.offered);
        EXPECT_LE(w->myMinutes * kMin, s->GetTimeUnrounded());
        s->StopTiming(true, true);
    }
}

// c15: two timers, one started during the absence: each window counts its own.
TEST_F(AwayAfterACut, TwoTimersEachOfferTheirOwnShareOfTheAbsence) {
    auto longer = timing(web, 0);
    work(90 * kMin);
    tick(0, 0);
    advance(20 * kMin);
    auto other = project(QStringLiteral("Other"));
    auto shorter = timing(other, 0);
    advance(10 * kMin);
    idle->seconds = 30 * kMin;
    watcher().CheckUserAway();
    tick(0, 0);
    ASSERT_EQ(awayWindows().size(), 2);
    ASSERT_NE(windowOf(longer), nullptr);
    ASSERT_NE(windowOf(shorter), nullptr);
    EXPECT_EQ(shown(windowOf(longer)), 30);
    EXPECT_EQ(shown(windowOf(shorter)), 10);
}

}  // namespace
