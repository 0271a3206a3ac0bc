// The idle reminder after the user's last stop was followed by more work of
// theirs, an entry added by hand that ended later: it tells how long ago that
// work ended, not the older stop. An entry lying ahead of now changes nothing.
#include "tests/ui/main/RemindersFixture.h"

namespace {

using TheIdleReminderAfterLaterWork = Reminders;

// C31.
TEST_F(TheIdleReminderAfterLaterWork, ItCountsFromTheEndOfTheLaterWork) {
    const struct {
        const char* name;
        int startHour, startMinute;
        int64_t seconds;
        const char* body;  // at 16:50:01
    } rows[] = {
        {"an entry from 15:15 to 16:00", 15, 15, 2700, "Stopped 50m ago (4:00 PM)"},
        {"an entry from 17:30 to 18:00, ahead of now", 17, 30, 1800, "Stopped 1h 35m ago (3:15 PM)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at(14, 0);
        auto timed = timing(design);
        at(15, 15);
        timed->StopTiming(true, true);
        at(16, 0);
        design->AddSession(wallClockDate(QDate(2026, 3, 10), QTime(row.startHour, row.startMinute)), row.seconds,
                           QStringLiteral("added"), nullptr, Currency(), Currency(), QString(), true, false, nullptr,
                           false, QString(), true, false);
        flush();
        NotificationsCenter::ResetLastShown();
        advance(20 * 60 + 1800 + 1);  // 16:50:01
        EXPECT_EQ(tick(), QStringList{QStringLiteral("Not currently timing...|") + QString::fromLatin1(row.body)});
    }
}

}  // namespace
