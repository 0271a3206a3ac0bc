// "Stop as of..." and "Switch as of..." given as minutes ago in the real main
// window: the timer ends that many minutes before now, also where the clock
// shows the time of day it ends at twice (the autumn night, Europe/Berlin),
// and the saved file holds the same.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"

#include "ui/controls/RetroactiveTimeEdit.h"

#include <QTest>

using RetroactiveMinutesAgo = EntryFields;

namespace {
struct MinutesAgoRow {
    const char* what;
    const char* started;
    const char* now;
    const char* minutes;  // typed into the minutes field
    const char* end;      // where the timer ends
    int64_t seconds;      // and how long it lasted
};
// C7, C5: the end lies the minutes typed before now, whatever the time of
// day it is written with names elsewhere in the span.
const MinutesAgoRow kMinutesAgoRows[] = {
    {"seventy minutes back from the second 2:20 of the autumn night", "2025-10-26 01:30:00 +02:00",
     "2025-10-26 02:20:00 +01:00", "70", "2025-10-26 02:10:00 +02:00", 2400},
    {"the first pass of the repeated hour seen from its second pass", "2025-10-26 02:05:00 +02:00",
     "2025-10-26 02:45:00 +01:00", "60", "2025-10-26 02:45:00 +02:00", 2400},
    {"thirty minutes back across midnight", "2025-12-14 23:00:00 +01:00", "2025-12-15 00:20:00 +01:00", "30",
     "2025-12-14 23:50:00 +01:00", 3000},
    {"across the missing spring hour", "2025-03-30 01:00:00 +01:00", "2025-03-30 03:10:00 +02:00", "15",
     "2025-03-30 01:55:00 +01:00", 3300},
    // More than a day back: the time of day comes round again since.
    {"a day and an hour back", "2025-12-13 09:00:00 +01:00", "2025-12-15 10:30:00 +01:00", "1500",
     "2025-12-14 09:30:00 +01:00", 88200},
};
}  // namespace

TEST_F(RetroactiveMinutesAgo, StopAsOfMinutesAgoEndsThatLongBeforeNow) {
    for (const MinutesAgoRow& row : kMinutesAgoRows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<Session> s;
        ASSERT_NO_FATAL_FAILURE(timerFrom(row.started, row.now, s));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Stop At")));
        RetypeText(panel->tfMinutes, QString::fromLatin1(row.minutes));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        EXPECT_FALSE(s->IsTiming());
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()).toStdString(), row.end);
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        const auto again = readBackDesignSession(s->UID);
        ASSERT_TRUE(again);
        EXPECT_EQ(localText(again->TheDate()).toStdString(), row.started);
        EXPECT_EQ(again->GetTimeUnrounded(), row.seconds);
        again->Delete(false, nullptr, false, false);
        s->Delete(false, nullptr, false, false);
    }
}

TEST_F(RetroactiveMinutesAgo, SwitchAsOfMinutesAgoHandsOverThatLongBeforeNow) {
    for (const MinutesAgoRow& row : kMinutesAgoRows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<Session> first;
        ASSERT_NO_FATAL_FAILURE(timerFrom(row.started, row.now, first));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Switch")));
        RetypeText(panel->tfMinutes, QString::fromLatin1(row.minutes));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        const auto second = w->CurrentSession();
        ASSERT_TRUE(second);
        ASSERT_NE(second, first);
        EXPECT_FALSE(first->IsTiming());
        EXPECT_EQ(localText(first->GetEndTimeUnrounded()).toStdString(), row.end);
        EXPECT_EQ(first->GetTimeUnrounded(), row.seconds);
        EXPECT_TRUE(second->IsTiming());
        EXPECT_EQ(localText(second->TheDate()).toStdString(), row.end);
        EXPECT_EQ(second->GetTimeUnrounded(), std::stoll(row.minutes) * 60);
        w->StopTiming(std::shared_ptr<Session>());
        first->Delete(false, nullptr, false, false);
        second->Delete(false, nullptr, false, false);
    }
}

// C8: the timer the panel was opened for is deleted meanwhile (from
// the list, another window or a sync): Done brings no deleted session back,
// in memory or in the saved file.
TEST_F(RetroactiveMinutesAgo, ATimerDeletedWhileThePanelShowsStaysDeleted) {
    for (const char* mode : {"Stop At", "Switch"}) {
        SCOPED_TRACE(mode);
        std::shared_ptr<Session> s;
        ASSERT_NO_FATAL_FAILURE(timerFrom("2025-12-15 09:00:00 +01:00", "2025-12-15 10:30:00 +01:00", s));
        ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(mode)));
        const QString uid = s->UID;
        s->Delete(false, nullptr, true, false);
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        EXPECT_TRUE(s->Deleted());
        EXPECT_FALSE(s->IsTiming());
        EXPECT_FALSE(app->SessionKeeper->GetSession(uid) && !app->SessionKeeper->GetSession(uid)->Deleted());
        EXPECT_FALSE(readBackDesignSession(uid)) << "the deleted timer is back in the file";
        if (auto now = w->CurrentSession(); now && now->IsTiming())
            w->StopTiming(std::shared_ptr<Session>());
    }
}

// C5: midnight passes while the panel shows, and the program's
// check for a new day refreshes the window: the start typed before midnight
// is the one the timer takes, and the stop typed before it the one it ends
// at.
TEST_F(RetroactiveMinutesAgo, MidnightPassingWhileThePanelShowsKeepsTheMomentTyped) {
    ASSERT_NO_FATAL_FAILURE(windowAt("2025-12-14 23:59:00 +01:00"));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
    RetypeText(panel->tfMinutes, QStringLiteral("30"));
    clock->setNow(localTextMs(QStringLiteral("2025-12-15 00:00:30 +01:00")));
    w->NewDay();
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("30"));
    QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectTimerFrom("2025-12-14 23:29:30 +01:00", 1860));

    std::shared_ptr<Session> s;
    ASSERT_NO_FATAL_FAILURE(timerFrom("2025-12-14 22:00:00 +01:00", "2025-12-14 23:59:00 +01:00", s));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Stop At")));
    RetypeText(panel->tfMinutes, QStringLiteral("9"));
    clock->setNow(localTextMs(QStringLiteral("2025-12-15 00:00:30 +01:00")));
    w->NewDay();
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
    EXPECT_FALSE(s->IsTiming());
    EXPECT_EQ(localText(s->GetEndTimeUnrounded()).toStdString(), "2025-12-14 23:50:00 +01:00");
    EXPECT_EQ(s->GetTimeUnrounded(), 110 * 60);
}
