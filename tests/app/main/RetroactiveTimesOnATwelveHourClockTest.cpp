// "Start as of...", "Stop as of..." and "Switch as of..." in the real main
// window, with a time of day typed on a 12-hour clock (en_US) and on a
// 24-hour one (de_DE): an unmarked time may name either half of the day,
// and the panel takes the latest moment that fits (not after now; for an
// end, not before the timer's start either). A time marked AM or PM, or
// written past 12, names one hour only. Europe/Berlin.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/RetroactiveTimeEdit.h"

#include <QTest>

using RetroactiveTimesOnATwelveHourClock = EntryFields;

// G1, G2, G5 (given), R1: the start a typed time of day means.
TEST_F(RetroactiveTimesOnATwelveHourClock, StartAsOfTakesTheLatestTimeOfDayNotAfterNow) {
    struct Row {
        const char* locale;
        const char* now;
        const char* typed;
        const char* start;
        const char* minutesShown;  // the minutes field after the typing
        int64_t timed;
    };
    const Row rows[] = {
        // Unmarked on a 12-hour clock: either half, the latest gone.
        {"en_US", "2026-06-10 13:05:20 +02:00", "12:30", "2026-06-10 12:30:20 +02:00", "35", 2100},
        {"en_US", "2026-06-10 13:05:20 +02:00", "1:00", "2026-06-10 13:00:20 +02:00", "5", 300},
        {"en_US", "2026-06-10 13:05:20 +02:00", "1:30", "2026-06-10 01:30:20 +02:00", "695", 41700},
        {"en_US", "2026-06-11 00:20:10 +02:00", "11:50", "2026-06-10 23:50:10 +02:00", "30", 1800},
        {"en_US", "2026-06-10 09:10:00 +02:00", "12:15", "2026-06-10 00:15:00 +02:00", "535", 32100},
        // Marked, or written as no 12-hour clock shows it: as typed.
        {"en_US", "2026-06-10 13:05:20 +02:00", "1:00 AM", "2026-06-10 01:00:20 +02:00", "725", 43500},
        {"en_US", "2026-06-10 13:05:20 +02:00", "12:30 AM", "2026-06-10 00:30:20 +02:00", "755", 45300},
        {"en_US", "2026-06-10 13:05:20 +02:00", "0:30", "2026-06-10 00:30:20 +02:00", "755", 45300},
        {"en_US", "2026-06-10 13:05:20 +02:00", "13:00", "2026-06-10 13:00:20 +02:00", "5", 300},
        {"en_US", "2026-06-10 13:05:20 +02:00", "12:50 PM", "2026-06-10 12:50:20 +02:00", "15", 900},
        // A 24-hour clock reads every time as written.
        {"de_DE", "2026-06-10 13:05:20 +02:00", "12:30", "2026-06-10 12:30:20 +02:00", "35", 2100},
        {"de_DE", "2026-06-10 13:05:20 +02:00", "1:00", "2026-06-10 01:00:20 +02:00", "725", 43500},
        {"de_DE", "2026-06-11 00:20:10 +02:00", "23:50", "2026-06-10 23:50:10 +02:00", "30", 1800},
        // The second 2:10 of the autumn night is the later one on either clock.
        {"en_US", "2026-10-25 02:40:00 +01:00", "2:10", "2026-10-25 02:10:00 +01:00", "30", 1800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.now + " " + row.typed);
        ScopedLocale here(QString::fromLatin1(row.locale));
        ASSERT_NO_FATAL_FAILURE(windowAt(row.now));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
        RetypeText(panel->tfStartTime, QString::fromLatin1(row.typed));
        EXPECT_EQ(panel->tfMinutes->text(), QString::fromLatin1(row.minutesShown));
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(expectTimerFrom(row.start, row.timed));
    }
}

// G3 (given), R2: the end a typed time of day means, between the timer's
// start and now, read back from the saved file.
TEST_F(RetroactiveTimesOnATwelveHourClock, StopAsOfEndsAtTheLatestTimeOfDaySinceTheStart) {
    struct Row {
        const char* locale;
        const char* started;
        const char* now;
        const char* typed;
        const char* end;
        int64_t seconds;
    };
    const Row rows[] = {
        {"en_US", "2026-06-10 12:10:00 +02:00", "2026-06-10 13:05:20 +02:00", "12:30", "2026-06-10 12:30:00 +02:00",
         1200},
        {"en_US", "2026-06-10 12:10:00 +02:00", "2026-06-10 13:05:20 +02:00", "1:00", "2026-06-10 13:00:00 +02:00",
         3000},
        {"en_US", "2026-06-10 12:10:00 +02:00", "2026-06-10 13:05:20 +02:00", "12:50 PM",
         "2026-06-10 12:50:00 +02:00", 2400},
        {"en_US", "2026-06-10 23:30:00 +02:00", "2026-06-11 00:10:00 +02:00", "11:55", "2026-06-10 23:55:00 +02:00",
         1500},
        {"de_DE", "2026-06-10 12:10:00 +02:00", "2026-06-10 13:05:20 +02:00", "12:30", "2026-06-10 12:30:00 +02:00",
         1200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale here(QString::fromLatin1(row.locale));
        std::shared_ptr<Session> s;
        ASSERT_NO_FATAL_FAILURE(timerFrom(row.started, row.now, s));
        ASSERT_NO_FATAL_FAILURE(expectStoppedAsOf(s, row.typed, row.started, row.end, row.seconds));
    }
}

// G4 (given): a switch at an unmarked afternoon time ends the timer and
// starts the next at that time today, not in the small hours.
TEST_F(RetroactiveTimesOnATwelveHourClock, SwitchAsOfAnAfternoonTimeEndsOneWhereTheNextBegins) {
    std::shared_ptr<Session> first;
    ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 12:10:00 +02:00", "2026-06-10 13:05:20 +02:00", first));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Switch")));
    RetypeText(panel->tfStartTime, QStringLiteral("12:40"));
    EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("25"));
    QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
    auto second = w->CurrentSession();
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    EXPECT_FALSE(first->IsTiming());
    EXPECT_EQ(localText(first->GetEndTimeUnrounded()), QStringLiteral("2026-06-10 12:40:00 +02:00"));
    EXPECT_EQ(first->GetTimeUnrounded(), 1800);
    EXPECT_TRUE(second->IsTiming());
    EXPECT_EQ(localText(second->TheDate()), QStringLiteral("2026-06-10 12:40:00 +02:00"));
    EXPECT_EQ(second->GetTimeUnrounded(), 1520);
    w->StopTiming(std::shared_ptr<Session>());
}
