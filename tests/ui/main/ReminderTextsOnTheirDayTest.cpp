// What the reminders say at the edges of a day: the idle reminder tells how
// long ago the last timer stopped only when that was today by the wall
// clock, and the timing reminder names the projects that run, not those
// paused.
#include "tests/ui/main/RemindersFixture.h"

namespace {

using ReminderTextsOnTheirDay = Reminders;

// Case 15-3.20: a timer stopped at one moment, the reminder due at another.
TEST_F(ReminderTextsOnTheirDay, TheIdleReminderTellsOfAStopOnlyOnItsOwnDay) {
    struct Row {
        const char* name;
        QDate stopDay;
        QTime stopTime;
        QDate dueDay;
        QTime dueTime;
        const char* body;
    };
    const Row rows[] = {
        {"two hours before, the hour alone", QDate(2026, 3, 10), QTime(9, 40), QDate(2026, 3, 10), QTime(11, 40, 30),
         "Stopped 2h ago (9:40 AM)"},
        {"thirty minutes across midnight", QDate(2026, 3, 9), QTime(23, 50), QDate(2026, 3, 10), QTime(0, 20), ""},
        {"the same hour the day before", QDate(2026, 3, 9), QTime(15, 15), QDate(2026, 3, 10), QTime(15, 45), ""},
        {"the same day of the month before", QDate(2026, 2, 10), QTime(15, 15), QDate(2026, 3, 10), QTime(15, 45),
         ""},
        {"the same day of the year before", QDate(2025, 3, 10), QTime(15, 15), QDate(2026, 3, 10), QTime(15, 45), ""},
        {"just after midnight, stopped at 00:05", QDate(2026, 3, 10), QTime(0, 5), QDate(2026, 3, 10), QTime(0, 40),
         "Stopped 35m ago (12:05 AM)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        clock->setNow(wallClockMs(row.stopDay, row.stopTime) - 600 * 1000);
        auto s = timing(design);
        clock->setNow(wallClockMs(row.stopDay, row.stopTime));
        s->StopTiming(true, true);
        flush();
        clock->setNow(wallClockMs(row.dueDay, row.dueTime) - 1801 * 1000);
        NotificationsCenter::ResetLastShown();
        advance(1801);
        EXPECT_EQ(tick(), QStringList{QStringLiteral("Not currently timing...|") + QString::fromLatin1(row.body)});
    }
}

// Case 15-3.21: a paused project is no project being timed.
TEST_F(ReminderTextsOnTheirDay, TheTimingReminderNamesOnlyTheProjectsThatRun) {
    auto support = newProject(QStringLiteral("Support"));
    auto travel = newProject(QStringLiteral("Travel"));
    auto a = timing(design), b = timing(support), c = timing(travel);
    c->Pause(true, true);
    flush();
    NotificationsCenter::ResetLastShown();
    advance(1801);
    EXPECT_EQ(tick(), QStringList{"Design and Support being timed...|"});

    // All paused: the idle reminder's turn, and nothing is said as timing.
    a->Pause(true, true);
    b->Pause(true, true);
    flush();
    NotificationsCenter::ResetLastShown();
    advance(1801);
    const QStringList posted = tick();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_TRUE(posted[0].startsWith(QStringLiteral("Not currently timing...|"))) << posted[0].toStdString();
    for (const auto& t : {a, b, c})
        t->StopTiming(true, true);
}

}  // namespace
