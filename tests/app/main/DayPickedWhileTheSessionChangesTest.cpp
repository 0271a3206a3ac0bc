// The month calendar of a date cell is open on a session while another
// window or a sync changes that session's time of day or its length: the day
// the user then picks moves the session to that day and leaves the other
// change standing; the saved file keeps both.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include "ui/controls/CalendarWindow.h"
#include "ui/sessionlist/SessionBox_o.h"

// 13r3-C1, 13r3-C2.
TEST_F(HandWorkedList, ADayPickedKeepsTheTimeAndLengthChangedElsewhere) {
    ScopedTZ berlin("Europe/Berlin");
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    struct Row {
        const char* what;
        int startHour, startMinute;  // the start's time of day elsewhere
        int64_t seconds;             // the length elsewhere
        const char* expected;        // the start after the day picked
        int64_t expectedSeconds;
    };
    const Row rows[] = {
        {"time of day changed elsewhere", 14, 0, 50 * 60, "2026-03-15 14:00:00", 50 * 60},
        {"length changed elsewhere", 9, 0, 70 * 60, "2026-03-15 09:00:00", 70 * 60},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(reopen());
        std::shared_ptr<Session> s1;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && s->Comment() == QStringLiteral("s1"))
                s1 = s;
        ASSERT_TRUE(s1);
        // As the hand-worked file has it: 10 March 09:00, 50 minutes.
        s1->SetTheDate(Date::fromLocalFields(2026, 3, 10, 9, 0));
        s1->SetTime(50 * 60);
        s1->Update(false, false, std::nullopt, false);
        deliver();
        const QString uid = s1->GetUID();
        int row = -1;
        ASSERT_TRUE(waitUntil([&] { return (row = rowOf(list, s1)) >= 0; }));
        ASSERT_TRUE(selectSessions(list, {s1}));
        ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
        list->Event_CellClick(rowOf(list, s1), int(list->ColumnList->Date), 5, 5, false);
        CalendarWindow* calendar = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (calendar = newest<CalendarWindow>()) != nullptr; }));

        // Elsewhere, while the calendar shows.
        s1->SetTheDate(Date::fromLocalFields(2026, 3, 10, r.startHour, r.startMinute));
        s1->SetTime(r.seconds);
        s1->Update(false, false, std::nullopt, false);
        deliver();

        calendar->DayButton_Action(15 + calendar->offset - 2);
        ASSERT_TRUE(calendar->Committed());
        deliver();
        EXPECT_EQ(s1->TheDate().SQLDateTime(), r.expected);
        EXPECT_EQ(s1->DurationNotIncludingRunningTimer(), r.expectedSeconds);
        ASSERT_NO_FATAL_FAILURE(reopen());
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->TheDate().SQLDateTime(), r.expected);
        EXPECT_EQ(back->DurationNotIncludingRunningTimer(), r.expectedSeconds);
    }
}
