// A session entered in the main window, its day changed each way the date
// field offers (typed and left, the arrows, the calendar) or its range
// typed, then committed: the session the list shows and the saved file the
// next run reads hold that day and range, once.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/main/MainDurationEditing.h"

class EntryCommitted : public EntryFields {};

// B4, C2, A15, A4: an entry of 15 December 2026 from 9:00 for 1:30, on the
// fixture's 12-hour clock.
TEST_F(EntryCommitted, ADayOrRangeChangedThenCommittedIsWhatTheFileHolds) {
    const struct {
        const char* id;
        const char* how;
        const char* start;
        int64_t seconds;
    } rows[] = {
        {"B4", "day typed, Tab", "2026-12-10 09:00:00 +01:00", 5400},
        {"B4", "Up arrow", "2026-12-16 09:00:00 +01:00", 5400},
        {"B4", "Shift+Down", "2026-11-15 09:00:00 +01:00", 5400},
        {"C2", "picked", "2026-12-10 09:00:00 +01:00", 5400},
        {"A15", "range typed, Return", "2026-12-15 10:00:00 +01:00", 3600},
        {"A4", "range from noon past midnight, Return", "2026-12-15 12:30:00 +01:00", 11 * 3600 + 40 * 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.how);
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-15 14:07:33 +01:00", "2026-12-15 09:00:00 +01:00", 5400));
        const QString uid = entry->UID;
        const std::string how = row.how;
        bool committed = false;
        if (how == "day typed, Tab") {
            day->setFocus();
            RetypeText(day, QStringLiteral("12/10/2026"));
            QTest::keyClick(day, Qt::Key_Tab);
        } else if (how == "Up arrow") {
            day->setFocus();
            QTest::keyClick(day, Qt::Key_Up);
        } else if (how == "Shift+Down") {
            day->setFocus();
            QTest::keyClick(day, Qt::Key_Down, Qt::ShiftModifier);
        } else if (how == "picked") {
            day->ShowCalendar();
            QPointer<CalendarPicker> picker = day->myCalendar;
            ASSERT_TRUE(picker);
            picker->DayButton_Action(10 + picker->offset - 2);
        } else {
            range->setFocus();
            RetypeText(range, how == "range typed, Return" ? QStringLiteral("10-11") : QStringLiteral("12:30 PM-0:10"));
            QTest::keyClick(range, Qt::Key_Return);
            committed = true;
        }
        EXPECT_EQ(startText(), row.start);
        EXPECT_EQ(entry->GetTimeUnrounded(), row.seconds);
        if (!committed) {
            QApplication::setActiveWindow(w);
            w->AddSessionFromUI();
        }
        ASSERT_TRUE(waitUntil([&] { return !entry->Invisible(); })) << "committed";
        EXPECT_EQ(startText(), row.start);
        EXPECT_EQ(entry->GetTimeUnrounded(), row.seconds);
        const auto again = readBackDesignSession(uid);
        ASSERT_TRUE(again) << "in the saved file";
        EXPECT_EQ(localText(again->TheDate()).toStdString(), row.start);
        EXPECT_EQ(again->GetTimeUnrounded(), row.seconds);
        again->Delete(false, nullptr, false, false);
        closeWindows();
    }
}
