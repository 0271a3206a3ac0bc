// Ranges typed into the main window's start-end field of an entry on the
// day before the clocks change (in Berlin, Lord Howe and New York), or on the
// day itself: "9-5"
// folds its end back to the afternoon and "10 PM to 3AM" runs into the next
// morning by the wall clock, so the entry starts and ends at the times typed
// at each moment's own offset and lasts the time that passed between them;
// a month stepped in the day field keeps the wall time too.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"

// 16r3-S1 .. 16r3-S8.
TEST_F(EntryFields, RangesTypedOnTheEvesOfTheClockChangesKeepTheWallTimes) {
    struct Row {
        const char* what;
        const char* zone;
        const char* day;  // the entry's start, 90 minutes long
        const char* typed;
        const char* start;
        const char* end;
        int64_t seconds;
    };
    const Row rows[] = {
        {"S1 9-5 before the spring night", "Europe/Berlin", "2026-03-28 09:00:00 +01:00", "9-5", "2026-03-28 09:00:00 +01:00",
         "2026-03-28 17:00:00 +01:00", 8 * 3600},
        {"S2 9-5 before the autumn night", "Europe/Berlin", "2026-10-24 09:00:00 +02:00", "9-5", "2026-10-24 09:00:00 +02:00",
         "2026-10-24 17:00:00 +02:00", 8 * 3600},
        {"S3 8-4 before the spring night", "Europe/Berlin", "2026-03-28 09:00:00 +01:00", "8-4", "2026-03-28 08:00:00 +01:00",
         "2026-03-28 16:00:00 +01:00", 8 * 3600},
        {"S4 into the spring night", "Europe/Berlin", "2026-03-28 09:00:00 +01:00", "10 PM to 3AM", "2026-03-28 22:00:00 +01:00",
         "2026-03-29 03:00:00 +02:00", 4 * 3600},
        {"S5 into the autumn night", "Europe/Berlin", "2026-10-24 09:00:00 +02:00", "10 PM to 3AM", "2026-10-24 22:00:00 +02:00",
         "2026-10-25 03:00:00 +01:00", 6 * 3600},
        {"S6 over the repeated hour", "Europe/Berlin", "2026-10-25 00:30:00 +02:00", "1-5", "2026-10-25 01:00:00 +02:00",
         "2026-10-25 05:00:00 +01:00", 5 * 3600},
        // Lord Howe's clocks go forward half an hour at 02:00 on 4 October.
        {"S7 9-5 before a half-hour change", "Australia/Lord_Howe", "2026-10-03 09:00:00 +10:30", "9-5",
         "2026-10-03 09:00:00 +10:30", "2026-10-03 17:00:00 +10:30", 8 * 3600},
        {"S8 9-5 before New York's spring night", "America/New_York", "2026-03-07 09:00:00 -05:00", "9-5",
         "2026-03-07 09:00:00 -05:00", "2026-03-07 17:00:00 -05:00", 8 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        zone.reset();
        zone.emplace(row.zone);
        clock->followSystemZone();
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-15 14:07:33 +01:00", row.day, 5400));
        expectRangeTyped(row.typed, row.start, row.end, row.seconds);
        leaveEntry();
    }
}

// 16r3-D3, 16r3-D2: Shift+Down steps the month back across the autumn change,
// and a summer day typed for a winter entry: the entry keeps its wall time
// and its length.
TEST_F(EntryFields, AMonthSteppedOrASummerDayTypedKeepsTheWallTime) {
    ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-15 14:07:33 +01:00", "2026-11-10 09:00:00 +01:00", 5400));
    day->setFocus();
    QTest::keyClick(day, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(startText(), "2026-10-10 09:00:00 +02:00");
    EXPECT_EQ(entry->GetTimeUnrounded(), 5400);
    QTest::keyClick(day, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(startText(), "2026-11-10 09:00:00 +01:00");
    EXPECT_EQ(entry->GetTimeUnrounded(), 5400);
    RetypeText(day, QStringLiteral("7/15/2026"));
    QTest::keyClick(day, Qt::Key_Return);
    EXPECT_EQ(startText(), "2026-07-15 09:00:00 +02:00");
    EXPECT_EQ(entry->GetTimeUnrounded(), 5400);
    leaveEntry();
}
