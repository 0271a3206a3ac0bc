// The moment the user meant, through the program's own windows: "Start as
// of" a typed time and N minutes ago and "Stop as of" on the main window's
// retroactive panel, a range typed into its start-end field, and an away
// window answered with Move after the wall clock was set back while it was
// open. Each row is a moment near midnight, in either pass of the hour the
// clocks go back, after the hour they skip, or at an ordinary noon, in
// Berlin, New York and Lord Howe (whose clocks change by half an hour). The
// moments expected are written out as local texts with their offset.
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"
#include "windows/away/Away_win.h"

#include <QRadioButton>
#include <QTest>

#include <set>

namespace {

// Names from the time zone database, given to ScopedTZ as they stand.
const char* const kBerlin = "Europe/Berlin";
const char* const kNewYork = "America/New_York";
const char* const kLordHowe = "Australia/Lord_Howe";

// One moment with the entries made at it and the results expected. Local texts carry their offset,
// since in a repeated hour the time alone names two moments.
struct Row {
    const char* zone;
    const char* now;
    // "Start as of" a typed time: the start meant, minutes from it to now,
    // and whether the time was one the clock skipped (a beep).
    const char* startTyped;
    // Differs from the typed time where the clock skipped it: 2:30 in Berlin's spring night
    // becomes 03:00, the first minute that exists after the gap.
    const char* start;
    // Real minutes, not the difference of the clock readings. From 02:50 +02:00 to 02:10 +01:00 is
    // 00:50 to 01:10 in UTC, so 20.
    int startMinutes;
    // "Start as of" with 20 typed into the minutes field: the start meant.
    const char* twentyMinutesAgo;
    // "Stop as of" a typed time on a timer started at `timedFrom`.
    const char* timedFrom;
    const char* stopTyped;
    // Keeps the seconds of the start: a timer begun at 09:05:42 and stopped as of 10:20 ends at
    // 10:20:42, a whole 75 minutes.
    const char* stoppedAt;
    int stoppedMinutes;
    // A range typed into the start-end field of a session made now.
    const char* rangeTyped;
    const char* rangeStart;
    const char* rangeEnd;
    // Elapsed time again: 1:00-3:05 reads as 125 minutes, but is 65 in Berlin's spring night,
    // which skips an hour, and 95 on Lord Howe, which skips half of one.
    int rangeMinutes;
    // Away for 30 minutes; while the window is open the wall clock is set
    // back an hour and a minute passes; Move then books 31 minutes from here.
    const char* movedFrom;
};

// Seven rows for each zone in the same order: two just after midnight, one just before it, the
// first and second pass of the repeated hour, the night with the gap, and noon. A new zone needs
// its own offsets and its own change nights.
const Row kRows[] = {
    {kBerlin, "2026-06-10 00:10:00 +02:00",
     "0:05", "2026-06-10 00:05:00 +02:00", 5, "2026-06-09 23:50:00 +02:00",
     "2026-06-09 23:30:00 +02:00", "23:55", "2026-06-09 23:55:00 +02:00", 25,
     "0:01-0:08", "2026-06-10 00:01:00 +02:00", "2026-06-10 00:08:00 +02:00", 7, "2026-06-09 22:40:00 +02:00"},
    {kBerlin, "2026-06-10 00:20:00 +02:00",
     "23:50", "2026-06-09 23:50:00 +02:00", 30, "2026-06-10 00:00:00 +02:00",
     "2026-06-09 23:30:00 +02:00", "23:55", "2026-06-09 23:55:00 +02:00", 25,
     "0:05-0:15", "2026-06-10 00:05:00 +02:00", "2026-06-10 00:15:00 +02:00", 10, "2026-06-09 22:50:00 +02:00"},
    {kBerlin, "2026-06-10 23:55:00 +02:00",
     "23:40", "2026-06-10 23:40:00 +02:00", 15, "2026-06-10 23:35:00 +02:00",
     "2026-06-10 23:00:00 +02:00", "23:50", "2026-06-10 23:50:00 +02:00", 50,
     "23:00-23:45", "2026-06-10 23:00:00 +02:00", "2026-06-10 23:45:00 +02:00", 45, "2026-06-10 22:25:00 +02:00"},
    // The autumn night, first pass of 02:00-03:00.
    {kBerlin, "2026-10-25 02:10:00 +02:00",
     "1:50", "2026-10-25 01:50:00 +02:00", 20, "2026-10-25 01:50:00 +02:00",
     "2026-10-25 01:30:00 +02:00", "2:05", "2026-10-25 02:05:00 +02:00", 35,
     "1:30-2:05", "2026-10-25 01:30:00 +02:00", "2026-10-25 02:05:00 +02:00", 35, "2026-10-25 00:40:00 +02:00"},
    // Second pass: 2:50 is what the clock showed 20 minutes ago.
    {kBerlin, "2026-10-25 02:10:00 +01:00",
     "2:50", "2026-10-25 02:50:00 +02:00", 20, "2026-10-25 02:50:00 +02:00",
     "2026-10-25 01:30:00 +02:00", "2:40", "2026-10-25 02:40:00 +02:00", 70,
     "2:20-2:40", "2026-10-25 02:20:00 +02:00", "2026-10-25 02:40:00 +02:00", 20, "2026-10-25 01:40:00 +02:00"},
    // The spring night: 2:30 never came.
    {kBerlin, "2026-03-29 03:10:00 +02:00",
     "2:30", "2026-03-29 03:00:00 +02:00", 10, "2026-03-29 01:50:00 +01:00",
     "2026-03-29 01:30:00 +01:00", "3:05", "2026-03-29 03:05:00 +02:00", 35,
     "1:00-3:05", "2026-03-29 01:00:00 +01:00", "2026-03-29 03:05:00 +02:00", 65, "2026-03-29 00:40:00 +01:00"},
    {kBerlin, "2026-06-10 12:00:00 +02:00",
     "11:30", "2026-06-10 11:30:00 +02:00", 30, "2026-06-10 11:40:00 +02:00",
     "2026-06-10 09:05:42 +02:00", "10:20", "2026-06-10 10:20:42 +02:00", 75,
     "9:00-11:30", "2026-06-10 09:00:00 +02:00", "2026-06-10 11:30:00 +02:00", 150, "2026-06-10 10:30:00 +02:00"},

    {kNewYork, "2026-06-10 00:10:00 -04:00",
     "0:05", "2026-06-10 00:05:00 -04:00", 5, "2026-06-09 23:50:00 -04:00",
     "2026-06-09 23:30:00 -04:00", "23:55", "2026-06-09 23:55:00 -04:00", 25,
     "0:01-0:08", "2026-06-10 00:01:00 -04:00", "2026-06-10 00:08:00 -04:00", 7, "2026-06-09 22:40:00 -04:00"},
    {kNewYork, "2026-06-10 00:20:00 -04:00",
     "23:50", "2026-06-09 23:50:00 -04:00", 30, "2026-06-10 00:00:00 -04:00",
     "2026-06-09 23:30:00 -04:00", "23:55", "2026-06-09 23:55:00 -04:00", 25,
     "0:05-0:15", "2026-06-10 00:05:00 -04:00", "2026-06-10 00:15:00 -04:00", 10, "2026-06-09 22:50:00 -04:00"},
    {kNewYork, "2026-06-10 23:55:00 -04:00",
     "23:40", "2026-06-10 23:40:00 -04:00", 15, "2026-06-10 23:35:00 -04:00",
     "2026-06-10 23:00:00 -04:00", "23:50", "2026-06-10 23:50:00 -04:00", 50,
     "23:00-23:45", "2026-06-10 23:00:00 -04:00", "2026-06-10 23:45:00 -04:00", 45, "2026-06-10 22:25:00 -04:00"},
    // New York repeats 01:00-02:00.
    {kNewYork, "2026-11-01 01:10:00 -04:00",
     "0:50", "2026-11-01 00:50:00 -04:00", 20, "2026-11-01 00:50:00 -04:00",
     "2026-11-01 00:30:00 -04:00", "1:05", "2026-11-01 01:05:00 -04:00", 35,
     "0:30-1:05", "2026-11-01 00:30:00 -04:00", "2026-11-01 01:05:00 -04:00", 35, "2026-10-31 23:40:00 -04:00"},
    {kNewYork, "2026-11-01 01:10:00 -05:00",
     "1:50", "2026-11-01 01:50:00 -04:00", 20, "2026-11-01 01:50:00 -04:00",
     "2026-11-01 00:30:00 -04:00", "1:40", "2026-11-01 01:40:00 -04:00", 70,
     "1:20-1:40", "2026-11-01 01:20:00 -04:00", "2026-11-01 01:40:00 -04:00", 20, "2026-11-01 00:40:00 -04:00"},
    {kNewYork, "2026-03-08 03:10:00 -04:00",
     "2:30", "2026-03-08 03:00:00 -04:00", 10, "2026-03-08 01:50:00 -05:00",
     "2026-03-08 01:30:00 -05:00", "3:05", "2026-03-08 03:05:00 -04:00", 35,
     "1:00-3:05", "2026-03-08 01:00:00 -05:00", "2026-03-08 03:05:00 -04:00", 65, "2026-03-08 00:40:00 -05:00"},
    {kNewYork, "2026-06-10 12:00:00 -04:00",
     "11:30", "2026-06-10 11:30:00 -04:00", 30, "2026-06-10 11:40:00 -04:00",
     "2026-06-10 09:05:42 -04:00", "10:20", "2026-06-10 10:20:42 -04:00", 75,
     "9:00-11:30", "2026-06-10 09:00:00 -04:00", "2026-06-10 11:30:00 -04:00", 150, "2026-06-10 10:30:00 -04:00"},

    {kLordHowe, "2026-06-10 00:10:00 +10:30",
     "0:05", "2026-06-10 00:05:00 +10:30", 5, "2026-06-09 23:50:00 +10:30",
     "2026-06-09 23:30:00 +10:30", "23:55", "2026-06-09 23:55:00 +10:30", 25,
     "0:01-0:08", "2026-06-10 00:01:00 +10:30", "2026-06-10 00:08:00 +10:30", 7, "2026-06-09 22:40:00 +10:30"},
    {kLordHowe, "2026-06-10 00:20:00 +10:30",
     "23:50", "2026-06-09 23:50:00 +10:30", 30, "2026-06-10 00:00:00 +10:30",
     "2026-06-09 23:30:00 +10:30", "23:55", "2026-06-09 23:55:00 +10:30", 25,
     "0:05-0:15", "2026-06-10 00:05:00 +10:30", "2026-06-10 00:15:00 +10:30", 10, "2026-06-09 22:50:00 +10:30"},
    {kLordHowe, "2026-06-10 23:55:00 +10:30",
     "23:40", "2026-06-10 23:40:00 +10:30", 15, "2026-06-10 23:35:00 +10:30",
     "2026-06-10 23:00:00 +10:30", "23:50", "2026-06-10 23:50:00 +10:30", 50,
     "23:00-23:45", "2026-06-10 23:00:00 +10:30", "2026-06-10 23:45:00 +10:30", 45, "2026-06-10 22:25:00 +10:30"},
    // Lord Howe repeats 01:30-02:00 and skips 02:00-02:30.
    {kLordHowe, "2026-04-05 01:40:00 +11:00",
     "1:20", "2026-04-05 01:20:00 +11:00", 20, "2026-04-05 01:20:00 +11:00",
     "2026-04-05 01:00:00 +11:00", "1:35", "2026-04-05 01:35:00 +11:00", 35,
     "1:00-1:35", "2026-04-05 01:00:00 +11:00", "2026-04-05 01:35:00 +11:00", 35, "2026-04-05 00:10:00 +11:00"},
    {kLordHowe, "2026-04-05 01:40:00 +10:30",
     "1:50", "2026-04-05 01:50:00 +11:00", 20, "2026-04-05 01:50:00 +11:00",
     "2026-04-05 01:00:00 +11:00", "1:45", "2026-04-05 01:45:00 +11:00", 45,
     "1:45-1:55", "2026-04-05 01:45:00 +11:00", "2026-04-05 01:55:00 +11:00", 10, "2026-04-05 00:40:00 +11:00"},
    {kLordHowe, "2026-10-04 03:10:00 +11:00",
     "2:15", "2026-10-04 02:30:00 +11:00", 40, "2026-10-04 02:50:00 +11:00",
     "2026-10-04 01:30:00 +10:30", "3:05", "2026-10-04 03:05:00 +11:00", 65,
     "1:00-3:05", "2026-10-04 01:00:00 +10:30", "2026-10-04 03:05:00 +11:00", 95, "2026-10-04 01:10:00 +10:30"},
    {kLordHowe, "2026-06-10 12:00:00 +10:30",
     "11:30", "2026-06-10 11:30:00 +10:30", 30, "2026-06-10 11:40:00 +10:30",
     "2026-06-10 09:05:42 +10:30", "10:20", "2026-06-10 10:20:42 +10:30", 75,
     "9:00-11:30", "2026-06-10 09:00:00 +10:30", "2026-06-10 11:30:00 +10:30", 150, "2026-06-10 10:30:00 +10:30"},
};

QString text(const char* s) {
    return QString::fromLatin1(s);
}

// "03:05" of "2026-03-29 03:05:00 +02:00".
QString hhmm(const char* localText) {
    // The date and the blank fill the first 11 characters, and the hour has two digits, so the
    // five characters from there are the time.
    return text(localText).mid(11, 5);
}

// Opens one main window on the fixture's clock and keeps hold of the two controls typed into. The
// helpers move the clock, open the panel in a mode and type as a user does.
class TimesMeant : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        support = newProject(QStringLiteral("Support"));
        app->Prefs->StopOthers = 0;
        window = new MainWindow(design);
        // Lets the window finish the work it queued while opening before its controls are looked
        // up.
        settle();
        panel = window->ControlAs<RetroactiveTimeEdit>(QStringLiteral("ccRetroactiveTimeEdit"));
        range = window->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
    }
    // Away windows are opened by the test itself, so they are added to the widgets the base class
    // already answers for.
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowWorld::closesAtEnd(w) || qobject_cast<Away_win*>(w) != nullptr;
    }
    void settle() {
        // Handling one round of events can queue more work, which the next round then picks up; a
        // single pass could leave the window half updated.
        for (int i = 0; i < 3; ++i) {
            flush();
            QCoreApplication::processEvents();
        }
    }
    // Sets an absolute moment: 02:10 +02:00 and 02:10 +01:00 put the clock an hour apart although
    // it reads the same.
    void at(const char* local) { clock->setNow(localTextMs(text(local))); }
    // The retroactive menu's choice; the window shows the panel when the
    // state's post arrives.
    void choose(const char* mode) {
        ::UIState* state = window->TheUIState();
        // Mode and visibility are both set before Update sends them out, so the panel opens
        // already knowing whether it edits a start or a stop.
        state->RetroActiveTimerMode = text(mode);
        state->SetMainAreaShowRetroactiveEdit(true);
        state->Update(true);
        // The post arrives later, hence the wait. A failed assertion here leaves choose but not
        // the test body that called it.
        ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    }
    static void typeInto(QLineEdit* field, const char* typed) {
        field->setFocus();
        // Whatever the field proposed is selected and deleted first. Real key events are used
        // because QLineEdit emits textEdited for a user's typing but not for setText.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text(typed));
    }
    // A fresh current session, not timing.
    void freshSession() {
        // The timer is stopped first, so a session left timing by the previous block does not run
        // on behind the new one.
        window->StopTiming(nullptr);
        window->CreateEmptySession();
        settle();
    }
    static void notAfter(const Date& moment, const char* now, const char* what) {
        // UnixSeconds is in seconds and the parsed text in milliseconds, hence the factor. A
        // moment equal to now is allowed.
        EXPECT_LE(moment.UnixSeconds() * 1000, double(localTextMs(text(now)))) << what << " lies in the future";
    }

    std::shared_ptr<Project> support;
    MainWindow* window = nullptr;
    // This and the range field are looked up in SetUp as parts of the window, so they are usable
    // only while it exists.
    RetroactiveTimeEdit* panel = nullptr;
    StartEndTimeTextField* range = nullptr;
};

// Runs five entries for each row in one window: a typed start, a start some minutes ago, a typed
// stop, a typed range and an away window. Blocks share the clock, so their order matters where one
// does not set it.
TEST_F(TimesMeant, EveryEntryAtEveryClockChangeInEveryZone) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.zone) + " at " + row.now);
        // The zone has to be in force before the test clock is told to follow it and before any
        // local text is formed. It lasts until the end of this row.
        const ScopedTZ zone(row.zone);
        clock->followSystemZone();

        {
            SCOPED_TRACE("start as of " + std::string(row.startTyped));
            // The clock is moved before the session is made, so the session does not start out
            // with the moment of the row before.
            at(row.now);
            freshSession();
            choose("Start At");
            // Earlier entries may have beeped; the check at the end of the block is about this one
            // alone.
            dialogs.beeps = 0;
            typeInto(panel->tfStartTime, row.startTyped);
            EXPECT_EQ(panel->tfStartTime->text(), text(row.startTyped));
            // Worked out while typing, before Return: 23:50 typed at 00:20 must already count as
            // yesterday and show 30.
            EXPECT_EQ(panel->tfMinutes->text(), QString::number(row.startMinutes));
            QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
            const auto s = window->CurrentSession();
            EXPECT_TRUE(s->IsTiming());
            EXPECT_EQ(localText(s->TheDate()), text(row.start));
            // The timer starts with the time since the meant start already on it: 5 minutes make
            // 300 seconds, with none added because the test clock stands still.
            EXPECT_EQ(s->GetTimeUnrounded(), row.startMinutes * 60);
            notAfter(s->TheDate(), row.now, "the start");
            // The clock never showed a skipped time: the first minute after, with a beep.
            EXPECT_EQ(dialogs.beeps > 0, hhmm(row.start) != QStringLiteral("%1").arg(text(row.startTyped), 5, u'0'));
        }
        {
            SCOPED_TRACE("start 20 minutes ago");
            // The clock still stands at the row's moment from the block above.
            freshSession();
            choose("Start At");
            typeInto(panel->tfMinutes, "20");
            // The other field follows the minutes. In the second pass at 02:10 it shows 02:50, a
            // later reading for an earlier moment.
            EXPECT_EQ(panel->tfStartTime->text(), hhmm(row.twentyMinutesAgo));
            QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
            const auto s = window->CurrentSession();
            EXPECT_EQ(localText(s->TheDate()), text(row.twentyMinutesAgo));
            EXPECT_EQ(s->GetTimeUnrounded(), 20 * 60);
        }
        {
            SCOPED_TRACE("stop as of " + std::string(row.stopTyped));
            freshSession();
            // The clock goes back to where the timer begins and on to the row's moment below, so
            // the timer runs across midnight or the clock change.
            at(row.timedFrom);
            window->StartTiming(std::shared_ptr<Session>());
            // Held here because the checks below concern this session, whatever the window makes
            // current after the stop.
            const auto s = window->CurrentSession();
            ASSERT_EQ(localText(s->TheDate()), text(row.timedFrom));
            at(row.now);
            choose("Stop At");
            // The panel uses the same field for a stop as for a start; the mode chosen above
            // decides which is meant.
            typeInto(panel->tfStartTime, row.stopTyped);
            QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
            EXPECT_FALSE(s->IsTiming());
            EXPECT_EQ(localText(s->TheDate()), text(row.timedFrom));
            EXPECT_EQ(localText(s->GetEndTimeUnrounded()), text(row.stoppedAt));
            // In Berlin's second pass, 01:30 to 02:40 of the first pass is 70 minutes. Read as the
            // second 02:40, the stop would lie after now.
            EXPECT_EQ(s->GetTimeUnrounded(), row.stoppedMinutes * 60);
            notAfter(s->GetEndTimeUnrounded(), row.now, "the end");
        }
        {
            SCOPED_TRACE("range " + std::string(row.rangeTyped));
            freshSession();
            // A session without time, so that start, end and duration all have to come from the
            // typed range.
            const auto s = newSession(design, 0);
            window->SetCurrentSession(s);
            settle();
            range->selectAll();
            TypeText(range, text(row.rangeTyped));  // typed: the text waits to be read
            range->UpdateSessionFromUserText();
            settle();
            // The session's own queue is emptied as well, so its pending messages are handled
            // before the values are read.
            s->Bus()->ProcessQueue(true);
            EXPECT_EQ(localText(s->TheDate()), text(row.rangeStart));
            EXPECT_EQ(localText(s->GetEndTimeUnrounded()), text(row.rangeEnd));
            EXPECT_EQ(s->GetTimeUnrounded(), row.rangeMinutes * 60);
            // Read back from the session, the field shows the range as typed.
            range->UpdateTimesFromSession();
            range->UpdateDisplay();
            // The field writes hours with two digits, so "1:00-3:05" comes back as "01:00-03:05".
            EXPECT_EQ(range->text(), hhmm(row.rangeStart) + QLatin1Char('-') + hhmm(row.rangeEnd));
        }
        {
            SCOPED_TRACE("away, the clock set back while the window is open");
            freshSession();
            at(row.now);
            // Two hours already on the timer leave enough to take 31 minutes from.
            const auto timed = newSession(design, 7200);
            timed->StartTiming(false);
            Date wentIdle = localDate(text(row.now));
            // Half an hour is taken off the total seconds, not off the clock reading, so the idle
            // moment is right across a clock change too.
            wentIdle.SetTotalSeconds(wentIdle.TotalSeconds() - 1800);
            auto* away = static_cast<Away_win*>(Away_win::Make(wentIdle, timed));
            EXPECT_EQ(away->myMinutes, 30);
            // An hour back and a minute on leave the clock 59 minutes before the row's moment,
            // which is earlier than the moment the user went idle. Subtracting clock times would
            // give minus 29 minutes; the window must show 30 plus the 1 that passed.
            clock->setNow(localTextMs(text(row.now)) - 3600 * 1000);
            advance(60);
            away->Timer1_Action();
            EXPECT_EQ(away->myMinutes, 31);
            EXPECT_EQ(away->SubtractRadio->text(), QStringLiteral("&Subtract 31 minutes."));
            // The project gathers a session with every row, so the one Move adds is found by
            // comparing with those there before.
            std::set<std::shared_ptr<Session>> before;
            for (const auto& s : support->GetAllSessions())
                before.insert(s);
            // Read after the minute has passed, so the difference below is the 31 minutes taken
            // away and nothing else.
            const int64_t timedBefore = timed->GetTimeUnrounded();
            away->SetCurrentProject(support);
            away->OK_Action();
            EXPECT_EQ(timed->GetTimeUnrounded(), timedBefore - 31 * 60) << "the timer loses the time away";
            std::shared_ptr<Session> moved;
            for (const auto& s : support->GetAllSessions())
                if (!before.count(s))
                    moved = s;
            ASSERT_TRUE(moved);
            // The moved session ends at the clock as it now stands. From noon that is 11:01, and
            // 31 minutes earlier is 10:30, always 90 minutes before the row's moment.
            EXPECT_EQ(localText(moved->TheDate()), text(row.movedFrom));
            EXPECT_EQ(moved->GetTimeUnrounded(), 31 * 60);
            EXPECT_LE(moved->GetEndTimeUnrounded().UnixSeconds(), Date::now().UnixSeconds());
            // The timer is stopped here so it does not run on into the next row, where the zone
            // and the clock change.
            timed->StopTiming(true, true);
            settle();
            // Qt does not promise to carry out deleteLater in a plain processEvents call, so those
            // deletions are asked for by name before the next row.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

}  // namespace
