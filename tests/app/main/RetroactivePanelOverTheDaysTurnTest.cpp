// The retroactive panel left open while the day turns: the program's new-day
// check runs under it (it moves the waiting entry to the new day's now and
// refreshes the window), and Return then acts at the moment the panel shows,
// on the day before, also after a save and reopen.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/RetroactiveTimeEdit.h"

#include <QTest>

using RetroactivePanelOverTheDaysTurn = EntryFields;

// 13r8-R10.
TEST_F(RetroactivePanelOverTheDaysTurn, ReturnActsAtTheMomentThePanelShows) {
    struct Row {
        const char* what;
        const char* mode;
        const char* running;  // a timer since then, or none
        const char* start;    // the timer that runs afterwards, or none
        const char* end;      // the stopped timer's end, or none
        int64_t seconds;      // the stopped timer's length, or the new one's so far
    };
    const Row rows[] = {
        {"start", "Start At", nullptr, "2025-12-14 23:45:00 +01:00", nullptr, 1020},
        {"stop", "Stop At", "2025-12-14 23:30:10 +01:00", nullptr, "2025-12-14 23:45:10 +01:00", 900},
        {"switch", "Switch", "2025-12-14 23:30:10 +01:00", "2025-12-14 23:45:10 +01:00", "2025-12-14 23:45:10 +01:00",
         900},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<Session> first;
        if (row.running)
            ASSERT_NO_FATAL_FAILURE(timerFrom(row.running, "2025-12-14 23:55:00 +01:00", first));
        else
            ASSERT_NO_FATAL_FAILURE(windowAt("2025-12-14 23:55:00 +01:00"));
        ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(row.mode)));
        RetypeText(panel->tfMinutes, QStringLiteral("10"));
        ASSERT_EQ(panel->tfStartTime->text(), QStringLiteral("11:45 PM"));

        clock->setNow(localTextMs(QStringLiteral("2025-12-15 00:02:00 +01:00")));
        app->NewDayCheck();
        QCoreApplication::processEvents();
        ASSERT_TRUE(panel->isVisible()) << "the panel stays open over the day's turn";
        EXPECT_EQ(panel->tfStartTime->text(), QStringLiteral("11:45 PM"));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }));

        QStringList uids;
        if (first) {
            EXPECT_FALSE(first->IsTiming());
            EXPECT_EQ(localText(first->TheDate()), QString::fromLatin1(row.running));
            EXPECT_EQ(localText(first->GetEndTimeUnrounded()), QString::fromLatin1(row.end));
            EXPECT_EQ(first->GetTimeUnrounded(), row.seconds);
            uids << first->UID;
        }
        if (row.start) {
            auto next = w->CurrentSession();
            ASSERT_TRUE(next);
            ASSERT_NE(next, first);
            EXPECT_TRUE(next->IsTiming());
            EXPECT_EQ(localText(next->TheDate()), QString::fromLatin1(row.start));
            if (!first)
                EXPECT_EQ(next->GetTimeUnrounded(), row.seconds) << "17 minutes so far";
            w->StopTiming(std::shared_ptr<Session>());
            uids << next->UID;
        }
        const QStringList starts = {QString::fromLatin1(row.running ? row.running : row.start),
                                    QString::fromLatin1(row.start ? row.start : "")};
        for (int i = 0; i < uids.size(); ++i) {
            const auto again = readBackDesignSession(uids[i]);
            ASSERT_TRUE(again) << "the data file reads back";
            EXPECT_EQ(localText(again->TheDate()), starts[i]);
            again->Delete(false, nullptr, false, false);
        }
    }
}
