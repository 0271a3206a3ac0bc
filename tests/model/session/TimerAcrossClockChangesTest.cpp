// A session's time where the wall clock is not a straight line: a timer
// running through the hour the clocks go back or the hour they skip measures
// the time that passed, and a day picked for a session of a shorter month
// lands on that day.
#include "tests/model/RecordsFixture.h"

#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

namespace {
class TimerAcrossClockChanges : public RecordsFixture {};
}  // namespace

TEST_F(TimerAcrossClockChanges, ATimerCountsTheMinutesThatPassed) {
    // K1, K2: Berlin's clocks go back at 03:00 +02:00 on 25 October 2026 and
    // skip from 02:00 to 03:00 on 29 March 2026.
    ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        const char* row;
        const char* start;
        int64_t realSeconds;
    };
    const Row rows[] = {
        {"autumn: 02:50 first pass to 02:30 second pass", "2026-10-25 02:50:00 +02:00", 2400},
        {"autumn: 01:40 to 02:20 second pass", "2026-10-25 01:40:00 +02:00", 6000},
        {"spring: 01:50 to 03:10", "2026-03-29 01:50:00 +01:00", 1200},
    };
    app->Prefs->StopOthers = 0;
    auto p = newProject(QStringLiteral("Design"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        clock->setNow(localTextMs(QString::fromLatin1(r.start)));
        auto s = p->AddSession(Date::now(), 0, QStringLiteral("night shift"), nullptr, Currency(), Currency(),
                               QString(), true, false, nullptr, false, QString(), true, false);
        s->StartTiming(false);
        advance(r.realSeconds);
        EXPECT_EQ(s->GetTimeUnrounded(), r.realSeconds) << "while it runs";
        s->StopTiming(true, true);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), r.realSeconds) << "once stopped";
    }
}

TEST_F(TimerAcrossClockChanges, APickedDayOfAnotherMonthIsTakenWhole) {
    // K4: the session's time of day stays, its day, month and year become the
    // picked ones, whichever month the session was in before.
    struct Row {
        int fromYear, fromMonth, fromDay;
        int toYear, toMonth, toDay;
    };
    const Row rows[] = {
        {2026, 2, 10, 2026, 1, 31},
        {2026, 2, 10, 2026, 3, 31},
        {2026, 4, 5, 2026, 5, 31},
        {2027, 2, 10, 2028, 2, 29},
        {2026, 1, 31, 2026, 2, 28},
    };
    auto p = newProject(QStringLiteral("Design"));
    for (const Row& r : rows) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3 to %4-%5-%6")
                         .arg(r.fromYear).arg(r.fromMonth).arg(r.fromDay)
                         .arg(r.toYear).arg(r.toMonth).arg(r.toDay).toStdString());
        auto s = p->AddSession(Date::fromLocalFields(r.fromYear, r.fromMonth, r.fromDay, 14, 25), 1800,
                               QStringLiteral("work"), nullptr, Currency(), Currency(), QString(), true, false,
                               nullptr, false, QString(), true, false);
        s->SetDateButNotTime(Date::fromLocalFields(r.toYear, r.toMonth, r.toDay, 9, 0));
        const Date& start = s->TheDate();
        EXPECT_EQ(start.Year(), r.toYear);
        EXPECT_EQ(start.Month(), r.toMonth);
        EXPECT_EQ(start.Day(), r.toDay);
        EXPECT_EQ(start.Hour(), 14);
        EXPECT_EQ(start.Minute(), 25);
        EXPECT_EQ(s->GetTimeUnrounded(), 1800);
    }
}
