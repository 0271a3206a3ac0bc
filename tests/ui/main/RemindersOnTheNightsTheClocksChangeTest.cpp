// The reminders in Berlin on the nights the clocks change and at the year's
// turn: the idle reminder tells of the last stop in real minutes and at the
// wall-clock time it was made, and a reminder is due after its interval of
// real time, also when the wall clock goes back an hour meanwhile.
#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/RemindersFixture.h"

namespace {

class RemindersOnTheNightsTheClocksChange : public Reminders {
protected:
    void SetUp() override {
        Reminders::SetUp();
        clock->followSystemZone();
    }
    void at(const char* local) { clock->setNow(localTextMs(QString::fromLatin1(local))); }
    // ScopedTZ before the fixture's clock reads the zone.
    ScopedTZ berlin{"Europe/Berlin"};
};

// F1, F3 on the clock-change days.
TEST_F(RemindersOnTheNightsTheClocksChange, TheIdleReminderTellsTheRealMinutesSinceTheStop) {
    const struct {
        const char* name;
        const char* stop;
        const char* due;
        const char* body;
    } rows[] = {
        {"autumn: stopped before the change, due after it", "2026-10-25 01:30:00 +02:00", "2026-10-25 09:00:00 +01:00",
         "Stopped 8h 30m ago (1:30 AM)"},
        {"autumn: stopped in the first 02:40, due in the second 02:20", "2026-10-25 02:40:00 +02:00",
         "2026-10-25 02:20:00 +01:00", "Stopped 40m ago (2:40 AM)"},
        {"spring: stopped before the skipped hour, due after it", "2026-03-29 01:50:00 +01:00",
         "2026-03-29 03:30:00 +02:00", "Stopped 40m ago (1:50 AM)"},
        {"spring: stopped just before, due at noon", "2026-03-29 01:00:00 +01:00", "2026-03-29 12:00:00 +02:00",
         "Stopped 10h ago (1:00 AM)"},
        {"the year's turn", "2026-12-31 23:50:00 +01:00", "2027-01-01 00:20:00 +01:00", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at(row.stop);
        advance(-600);
        auto s = timing(design);
        advance(600);
        s->StopTiming(true, true);
        flush();
        // Real time passes from the stop to the moment the reminder is due.
        const qint64 passed = (localTextMs(QString::fromLatin1(row.due)) - localTextMs(QString::fromLatin1(row.stop))) / 1000;
        advance(passed - 1801);
        NotificationsCenter::ResetLastShown();
        advance(1801);
        ASSERT_EQ(localText(Date::now()), QString::fromLatin1(row.due));
        EXPECT_EQ(tick(), QStringList{QStringLiteral("Not currently timing...|") + QString::fromLatin1(row.body)});
    }
}

// The interval is real time: 30 minutes after a restart at 02:45 of the
// first autumn hour is 02:15 of the second, though the wall clock reads
// earlier than the restart.
TEST_F(RemindersOnTheNightsTheClocksChange, AReminderIsDueAfterItsRealIntervalAcrossTheAutumnChange) {
    const struct {
        const char* name;
        bool timer;  // the timing reminder, else the idle one
        const char* title;
    } rows[] = {
        {"idle", false, "Not currently timing...|"},
        {"timing", true, "Design being timed...|"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at("2026-10-25 02:45:00 +02:00");
        std::shared_ptr<Session> s;
        if (row.timer) {
            s = timing(design);
            flush();
        }
        NotificationsCenter::ResetLastShown();
        advance(1800);
        ASSERT_EQ(localText(Date::now()), QStringLiteral("2026-10-25 02:15:00 +01:00"));
        EXPECT_EQ(tick(), QStringList{}) << "1800 s are not more than the interval";
        advance(1);
        EXPECT_EQ(tick(), QStringList{QString::fromLatin1(row.title)});
        if (s)
            s->StopTiming(true, true);
    }
}

}  // namespace
