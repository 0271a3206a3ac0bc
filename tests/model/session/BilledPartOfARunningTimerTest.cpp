// A timer billed while it runs or is paused gives up the minutes billed to a
// session of their own, and keeps the rest of its time, open. Both halves
// together hold the time worked, the billed half is billed as it was (not
// rounded again), and both come back so from the data file, also where the
// timer ran through the night the clocks change.
#include "model/session/BilledPart.h"
#include "tests/model/RecordingCalendar.h"
#include "tests/model/datafile/DataFileFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

namespace {

class BilledPartOfARunningTimer : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        // Rounding up to 15 minutes: a billed part rounded again would show
        // more than was billed.
        app->Prefs->Rounding = QStringLiteral("up");
        app->Prefs->RoundIncr = 15;
        app->Prefs->RoundWhenUnder = QStringLiteral("down");
        app->Prefs->FixBounds();
        app->Prefs->StopOthers = 0;
    }
};

// Cases T1 to T4: worked by hand, 90.00 an hour.
TEST_F(BilledPartOfARunningTimer, TheBilledMinutesAndTheRestHoldTheTimeWorkedBeforeAndAfterAReopen) {
    ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        const char* row;
        const char* start;
        int64_t ran;            // seconds the timer ran
        int64_t pausedFor;      // seconds it then stood paused (-1: not paused)
        int64_t billed;
        const char* restStart;  // where the open rest begins
        int64_t moneyCents;     // the billed part's money
    } rows[] = {
        {"running through the autumn night", "2026-10-25 01:50:00 +02:00", 6000, -1, 4800,
         "2026-10-25 02:10:00 +01:00", 12000},
        {"running through the spring gap", "2027-03-28 01:40:00 +01:00", 2700, -1, 1800,
         "2027-03-28 03:10:00 +02:00", 4500},
        {"running, summer day", "2027-06-14 10:00:00 +02:00", 1235, -1, 1200, "2027-06-14 10:20:00 +02:00", 3000},
        {"paused across midnight", "2027-06-14 23:50:00 +02:00", 1500, 600, 1500, "2027-06-15 00:15:00 +02:00",
         3750},
    };
    auto p = newProject(QStringLiteral("Design"));
    auto cat = newCategory(QStringLiteral("Drawing"), Currency::fromUnits(90));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        clock->setNow(localTextMs(QString::fromLatin1(r.start)));
        auto s = p->AddSession(Date::now(), 0, QStringLiteral("night shift"), cat, Currency(), Currency(),
                               QString(), true, false, nullptr, false, QString(), true, false);
        s->StartTiming(false);
        advance(r.ran);
        if (r.pausedFor >= 0) {
            s->Pause(true, true);
            advance(r.pausedFor);
        }
        const QString timerUID = s->GetUID();
        auto part = SplitOffBilledTime(s, r.billed);
        ASSERT_TRUE(part);
        EXPECT_NE(part->GetUID(), timerUID);
        EXPECT_EQ(part->myProject(), p);
        EXPECT_EQ(part->TheCategory(), cat);
        EXPECT_EQ(part->Comment(), QStringLiteral("night shift"));
        EXPECT_EQ(part->StoredRate(), Currency::fromUnits(90));
        EXPECT_EQ(localText(part->TheDate()), QString::fromLatin1(r.start));
        EXPECT_FALSE(part->IsTiming() || part->IsPaused());
        EXPECT_EQ(part->GetTimeRounded(), r.billed) << "billed as it was, not rounded up again";
        EXPECT_EQ(part->GetMoney(true, false), Currency::fromCents(r.moneyCents));

        EXPECT_EQ(s->GetUID(), timerUID);
        EXPECT_EQ(s->IsPaused(), r.pausedFor >= 0);
        EXPECT_EQ(s->IsTiming(), r.pausedFor < 0);
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(r.restStart));
        EXPECT_EQ(s->GetTimeUnrounded(), r.ran - r.billed);
        EXPECT_EQ(part->GetTimeUnrounded() + s->GetTimeUnrounded(), r.ran) << "no second worked is lost or doubled";
        if (r.pausedFor < 0) {
            advance(60);
            EXPECT_EQ(s->GetTimeUnrounded(), r.ran - r.billed + 60) << "the rest runs on";
        }
        const int64_t rest = s->GetTimeUnrounded();
        const QString partUID = part->GetUID();
        part.reset();
        s.reset();

        ASSERT_TRUE(projectsSavedAndReopened());
        p = projectNamed(QStringLiteral("Design"));
        ASSERT_TRUE(p);
        auto partBack = app->SessionKeeper->GetSession(partUID);
        auto restBack = app->SessionKeeper->GetSession(timerUID);
        ASSERT_TRUE(partBack);
        ASSERT_TRUE(restBack);
        EXPECT_EQ(localText(partBack->TheDate()), QString::fromLatin1(r.start));
        EXPECT_EQ(partBack->GetTimeRounded(), r.billed) << "after the reopen";
        EXPECT_EQ(partBack->GetMoney(true, false), Currency::fromCents(r.moneyCents));
        EXPECT_EQ(localText(restBack->TheDate()), QString::fromLatin1(r.restStart));
        EXPECT_EQ(restBack->GetTimeUnrounded(), rest);
        cat = partBack->TheCategory();
    }
}

// Case T5: a project that hides money from this member bills the part at the
// rate the minutes were worked at once money is shown again, never at the 0
// the member is shown.
TEST_F(BilledPartOfARunningTimer, AHiddenRateGoesWithTheBilledPart) {
    auto p = newProject(QStringLiteral("Shared"));
    auto cat = newCategory(QStringLiteral("Drawing"), Currency::fromUnits(90));
    auto s = newSession(p, 0, QStringLiteral("work"), cat);
    s->StartTiming(false);
    advance(2400);
    p->AllowedToSeeMoney = false;
    auto part = SplitOffBilledTime(s, 1800);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetMoney(true, false), Currency()) << "hidden here";
    const QString uid = part->GetUID();
    part.reset();
    s.reset();
    ASSERT_TRUE(projectsSavedAndReopened());
    auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back);
    back->myProject()->AllowedToSeeMoney = true;
    EXPECT_EQ(back->GetMoney(true, false), Currency::fromCents(4500));
}

// Case T6: in a project that writes its sessions to a calendar, the billed
// minutes, marked done, get an event of their own and the open rest's event moves to where
// the rest begins: the calendar still shows every minute worked.
TEST_F(BilledPartOfARunningTimer, TheCalendarShowsBothHalves) {
    auto calendars = std::make_shared<RecordingCalendars>();
    app->CalendarKeeper = calendars;
    auto p = newProject(QStringLiteral("Design"));
    p->SetCalendar(QStringLiteral("Work"), QString(), false, true, false, std::nullopt);
    auto s = newSession(p, 0);
    s->StartTiming(false);
    advance(2400);
    auto part = SplitOffBilledTime(s, 1800);
    ASSERT_TRUE(part);
    // Both windows that bill a running timer mark the billed part done.
    part->SetTicked(true);
    EXPECT_TRUE(part->iCalNeedUpdate) << "the billed minutes are due in the calendar";
    EXPECT_TRUE(s->iCalNeedUpdate) << "the open rest's event moves";
    clock->advanceMSecs(4000);
    part->CalendarWriteTimerFired();
    s->CalendarWriteTimerFired();
    RecordingCal* work = calendars->cal(QStringLiteral("Work"));
    ASSERT_TRUE(work);
    QStringList written;
    for (const auto& [uid, deleted] : work->sessionWrites)
        if (!deleted)
            written << uid;
    EXPECT_TRUE(written.contains(part->UID));
    EXPECT_TRUE(written.contains(s->UID));
    part.reset();
    s.reset();
    app->CalendarKeeper.reset();
}

}  // namespace
