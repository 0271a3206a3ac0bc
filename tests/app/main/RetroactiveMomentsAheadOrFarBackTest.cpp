// "Start as of...", "Stop as of..." and "Switch as of..." in the real main
// window when the panel's arrows have moved its moment past now, and when the
// minutes typed reach back further than any work: a moment ahead of now is
// now (never the same time yesterday, a day billed for a minute), and a
// moment the panel takes is one the data file reads back.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/controls/UpDownArrows.h"

#include <QTest>

using RetroactiveMomentsAheadOrFarBack = EntryFields;

namespace {

void click(UpDownArrows* arrows, bool up) {
    arrows->show();
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(6, up ? 4 : 19));
}

}  // namespace

// 13r8-R7: the panel opens at 15 minutes ago; sixteen steps of either arrow
// put its moment a minute ahead of now ("-1" minutes ago, "10:31").
TEST_F(RetroactiveMomentsAheadOrFarBack, AMomentTheArrowsPutAheadOfNowIsNow) {
    struct Row {
        const char* what;
        const char* mode;
        bool minutesArrow;  // else the start-time arrow
        const char* running;  // a timer since then, or none
        const char* start;    // of the timer that runs afterwards, or none
        int64_t firstSeconds;  // the stopped timer's length, when there was one
    };
    const Row rows[] = {
        {"start, minutes arrow down", "Start At", true, nullptr, "2025-12-15 10:30:00 +01:00", 0},
        {"start, start-time arrow up", "Start At", false, nullptr, "2025-12-15 10:30:00 +01:00", 0},
        {"stop", "Stop At", true, "2025-12-15 09:05:42 +01:00", nullptr, 84 * 60 + 18},
        {"switch", "Switch", true, "2025-12-15 09:05:42 +01:00", "2025-12-15 10:30:00 +01:00", 84 * 60 + 18},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<Session> first;
        if (row.running)
            ASSERT_NO_FATAL_FAILURE(timerFrom(row.running, "2025-12-15 10:30:00 +01:00", first));
        else
            ASSERT_NO_FATAL_FAILURE(windowAt("2025-12-15 10:30:00 +01:00"));
        ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(row.mode)));
        ASSERT_EQ(panel->tfMinutes->text(), QStringLiteral("15"));
        for (int i = 0; i < 16; ++i)
            click(row.minutesArrow ? panel->ArrowMinutesAgo : panel->ArrowStartTime, !row.minutesArrow);
        ASSERT_EQ(panel->tfMinutes->text(), QStringLiteral("-1"));
        ASSERT_EQ(panel->tfStartTime->text(), QStringLiteral("10:31 AM"));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }));

        if (first) {
            EXPECT_FALSE(first->IsTiming());
            EXPECT_EQ(localText(first->TheDate()), QString::fromLatin1(row.running));
            EXPECT_EQ(first->GetTimeUnrounded(), row.firstSeconds) << "ends now, never after it";
        }
        std::shared_ptr<Session> next = w->CurrentSession();
        if (row.start) {
            ASSERT_TRUE(next);
            ASSERT_NE(next, first);
            EXPECT_TRUE(next->IsTiming());
            EXPECT_EQ(localText(next->TheDate()), QString::fromLatin1(row.start)) << "starts now, not yesterday";
            EXPECT_EQ(next->GetTimeUnrounded(), 0);
            w->StopTiming(std::shared_ptr<Session>());
            next->Delete(false, nullptr, false, false);
        }
        if (first)
            first->Delete(false, nullptr, false, false);
    }
}

// 13r8-R9: minutes that reach back further than a session may last (a
// hundred years, 52,596,000 minutes) are refused and the panel stays for them
// to be mended; up to there, the timer starts that far back and the data file
// gives it back as it was.
TEST_F(RetroactiveMomentsAheadOrFarBack, MinutesFarBackAreReadBackAsTakenOrRefused) {
    const struct {
        const char* typed;
        bool taken;
    } rows[] = {
        {"52596000", true},
        {"52596001", false},
        {"9999999999", false},
        {"99999999999999999999", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ASSERT_NO_FATAL_FAILURE(windowAt("2025-12-15 10:30:00 +01:00"));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
        RetypeText(panel->tfMinutes, QString::fromLatin1(row.typed));
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        auto s = w->CurrentSession();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->IsTiming(), row.taken);
        EXPECT_EQ(panel->isVisible(), !row.taken) << "a refused text stays to be mended";
        if (!row.taken) {
            EXPECT_EQ(panel->tfMinutes->text(), QString::fromLatin1(row.typed));
            panel->Cancel();
            continue;
        }
        w->StopTiming(std::shared_ptr<Session>());
        const qint64 now = localTextMs(QStringLiteral("2025-12-15 10:30:00 +01:00")) / 1000;
        EXPECT_EQ(int64_t(s->TheDate().UnixSeconds()), now - 3155760000LL);
        EXPECT_EQ(s->GetTimeUnrounded(), 3155760000LL);
        const auto again = readBackDesignSession(s->UID);
        ASSERT_TRUE(again) << "the data file reads back";
        EXPECT_EQ(int64_t(again->TheDate().UnixSeconds()), now - 3155760000LL);
        EXPECT_EQ(again->GetTimeUnrounded(), 3155760000LL);
        again->Delete(false, nullptr, false, false);
    }
}
