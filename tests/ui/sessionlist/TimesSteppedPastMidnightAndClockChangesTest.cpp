// A start or end stepped with the list's arrows (the up and down keys on a
// highlighted hour or minute), or typed on a session that already runs past
// midnight: the moment moves by the hours and minutes of real time the step
// says, also over midnight and over the nights the clocks go forward or back
// (an hour in Berlin, half an hour on Lord Howe), the other end stays where
// it was, and the row and the totals show what the session now holds.
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QTest>

namespace {

// Drives a real main window over one session, one table row at a time. Each turn sets the time
// zone, calls openOn() to make the session and show its row, works the start-end cell or the
// calendar as a user would, compares the session with the expected moments, and ends with
// closeAndForget(). `window` and `list` are valid only between those two calls, and rowOf(),
// press() and type() need `list`.
class TimesSteppedPastMidnight : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        clock->followSystemZone();
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->ShowDurationAs = 0;
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        // Does nothing after closeAndForget(), since the QPointer is null by then. When an ASSERT
        // leaves the test early the window is still open, and it has to go before the world
        // beneath it.
        delete window.data();
        MainWindowWorld::TearDown();
    }
    // A main window over one session starting at `from` (a local text with
    // its offset) and lasting `seconds`, its row selected alone.
    std::shared_ptr<Session> openOn(const char* from, int64_t seconds) {
        // Noon on the day the session starts, so a session from 23:50 on 10 March is opened with
        // the clock at 12:00 that same day. Callers put their ScopedTZ in place before this, as
        // the start is a local time.
        clock->setNow(wallClockMs(localTextDateTime(QString::fromLatin1(from)).date(), QTime(12, 0)));
        auto s = design->AddSession(localDate(QString::fromLatin1(from)), seconds, QStringLiteral("stepped"), nullptr,
                                    Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                    false);
        s->SetDoNotRound(true);
        window = new MainWindow(design);
        window->resize(1100, 800);
        window->show();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one. A failure therefore runs on to the end of
        // openOn().
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        flush();
        list = window->SessionBox();
        // The row may arrive some time after the window is shown. If it does not come, rowOf()
        // gives -1, ClickedRow takes that value, and the caller's ASSERT_GE stops the test before
        // anything is clicked.
        EXPECT_TRUE(waitUntil([&] { return rowOf(s) >= 0; }));
        const int row = rowOf(s);
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        // Set by hand because no mouse click took place; the tests pass it on as the row to work
        // on.
        list->ClickedRow = row;
        return s;
    }
    // The window goes first and `list` is cleared with it, as it points to a part of that window.
    // The session is then deleted so that the next row finds its own session alone: the step test
    // compares the list's total with a single duration, and one left over would be added to it.
    void closeAndForget(const std::shared_ptr<Session>& s) {
        delete window.data();
        list = nullptr;
        if (!s->Deleted())
            s->Delete(false, nullptr, false, false);
        flush();
    }
    // Gives -1 when the session has no row. Rows are looked up again after an edit rather than
    // remembered, since a changed time can move a row.
    int rowOf(const std::shared_ptr<Session>& s) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == s)
                return i;
        return -1;
    }
    // Each press is worked off before the next is sent, so that a second step starts from the time
    // the first one left. This matters for two presses over the autumn night, where the same clock
    // time comes up twice.
    void press(Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(list, key);
            list->BCClicks->ProcessQueue(true);
            flush();
        }
    }
    // Sends one character at a time and works it off, as press() does; the tests look at the
    // session only after the last digit.
    void type(const QString& keys) {
        for (const QChar c : keys) {
            QTest::keyClicks(list, QString(c));
            list->BCClicks->ProcessQueue(true);
            flush();
        }
    }

    QPointer<MainWindow> window;
    SessionBox_o* list = nullptr;
};

// The walk's part codes of the start-end cell.
constexpr int kStartHour = 2, kStartMinute = 3, kEndHour = 5, kEndMinute = 6;

// Both ends are given although a step moves just one, because the other must come out unchanged.
// The offsets are part of the comparison: 02:30 +02:00 and 02:30 +01:00 on the autumn night read
// the same on a clock but lie an hour apart.
struct Step {
    const char* name;
    const char* zone;
    const char* from;  // the session's start, local text with its offset
    int64_t seconds;
    int part;
    Qt::Key key;
    int times;
    const char* start;  // afterwards
    const char* end;
    int64_t duration;   // real seconds
    const char* shown;  // the duration cell afterwards
};

// C7, C12 (midnight), C8-C11 (the clock-change nights).
TEST_F(TimesSteppedPastMidnight, AStepMovesThatTimeByRealTimeAndKeepsTheOtherEnd) {
    // The default locale holds for the whole process, so each test sets the one it needs before it
    // opens a window.
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    // An hour up on an end at 01:30 +02:00 gives 02:30 +02:00, and a second one 02:30 +01:00, so
    // the length grows from 1800 to 9000 s. In spring 01:45 +01:00 becomes 03:45 +02:00, as 02:45
    // does not exist that night. On Lord Howe the clocks go back by half an hour, so an hour after
    // 01:20 +11:00 is 01:50 +10:30. Moving the start works the other way round: an hour later
    // takes 5400 s down to 1800.
    const Step steps[] = {
        {"C7 end minute up 10 times from 23:50-23:55", "Europe/Berlin", "2027-03-10 23:50:00 +01:00", 300, kEndMinute,
         Qt::Key_Up, 10, "2027-03-10 23:50:00 +01:00", "2027-03-11 00:05:00 +01:00", 900, "0:15"},
        {"C12 start minute down 10 times from 00:05-00:20", "Europe/Berlin", "2027-03-11 00:05:00 +01:00", 900,
         kStartMinute, Qt::Key_Down, 10, "2027-03-10 23:55:00 +01:00", "2027-03-11 00:20:00 +01:00", 1500, "0:25"},
        {"C8 end hour up over the Berlin autumn night, 01:00-01:30", "Europe/Berlin", "2026-10-25 01:00:00 +02:00",
         1800, kEndHour, Qt::Key_Up, 1, "2026-10-25 01:00:00 +02:00", "2026-10-25 02:30:00 +02:00", 5400, "1:30"},
        {"C8 end hour up twice over the Berlin autumn night: the second 02:30", "Europe/Berlin",
         "2026-10-25 01:00:00 +02:00", 1800, kEndHour, Qt::Key_Up, 2, "2026-10-25 01:00:00 +02:00",
         "2026-10-25 02:30:00 +01:00", 9000, "2:30"},
        {"C9 end hour up over the Berlin spring gap, 01:30-01:45", "Europe/Berlin", "2027-03-28 01:30:00 +01:00", 900,
         kEndHour, Qt::Key_Up, 1, "2027-03-28 01:30:00 +01:00", "2027-03-28 03:45:00 +02:00", 4500, "1:15"},
        {"C10 start hour up over the Berlin spring gap, 01:30-04:00", "Europe/Berlin", "2027-03-28 01:30:00 +01:00",
         5400, kStartHour, Qt::Key_Up, 1, "2027-03-28 03:30:00 +02:00", "2027-03-28 04:00:00 +02:00", 1800, "0:30"},
        {"C10 start hour down over the Berlin autumn night, second 02:30-03:30", "Europe/Berlin",
         "2026-10-25 02:30:00 +01:00", 3600, kStartHour, Qt::Key_Down, 1, "2026-10-25 02:30:00 +02:00",
         "2026-10-25 03:30:00 +01:00", 7200, "2:00"},
        {"C11 end hour up over the Lord Howe autumn night, 01:00-01:20", "Australia/Lord_Howe",
         "2027-04-04 01:00:00 +11:00", 1200, kEndHour, Qt::Key_Up, 1, "2027-04-04 01:00:00 +11:00",
         "2027-04-04 01:50:00 +10:30", 4800, "1:20"},
        {"C11 end hour up over the Lord Howe spring gap, 01:30-01:45", "Australia/Lord_Howe",
         "2026-10-04 01:30:00 +10:30", 900, kEndHour, Qt::Key_Up, 1, "2026-10-04 01:30:00 +10:30",
         "2026-10-04 03:15:00 +11:00", 4500, "1:15"},
    };
    for (const Step& c : steps) {
        SCOPED_TRACE(c.name);
        ScopedTZ zone(c.zone);
        auto s = openOn(c.from, c.seconds);
        ASSERT_GE(list->ClickedRow, 0);
        list->ClickStartEndTime(1000, list->ClickedRow, int(list->ColumnList->StartEndTime), c.part);
        // The keys act on the highlighted part, and visible arrows are the sign that there is one;
        // without them the presses would prove nothing.
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        press(c.key, c.times);
        EXPECT_EQ(localText(s->TheDate()), c.start);
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), c.end);
        EXPECT_EQ(s->GetTimeUnrounded(), c.duration);
        const int row = rowOf(s);
        ASSERT_GE(row, 0);
        // Looks the row up on every call, because the list may change while the wait below is
        // running.
        const auto shown = [&] { return list->Cell(rowOf(s), int(list->ColumnList->Duration)).trimmed(); };
        // The session holds the new time at once, but the cell may follow later, so it gets up to
        // two seconds; on failure the message shows what it says by then.
        EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String(c.shown); }, 2000)) << shown().toStdString();
        EXPECT_EQ(list->GetTotalTime(true, false), c.duration);
        closeAndForget(s);
    }
}

// Has no zone, unlike Step, because all its rows are in Berlin.
struct Typed {
    const char* name;
    const char* from;
    int64_t seconds;
    int part;
    const char* keys;
    const char* start;
    const char* end;
    int64_t duration;
};

// C7b: digits typed on a session that already runs past midnight are times
// of the day each end stands on; the other end does not move.
TEST_F(TimesSteppedPastMidnight, DigitsTypedOnASessionPastMidnightKeepEachEndsDay) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    ScopedTZ zone("Europe/Berlin");
    // The session from 23:00 to 01:00 ends on 11 March, so "02" on its end hour means 02:00 on the
    // 11th and makes 10800 s. "22" on its start hour means 22:00 on the 10th, also 10800 s, with
    // the end still at 01:00. "30" on the start minute shortens 7200 s to 5400.
    const Typed rows[] = {
        {"\"02\" on the end hour of 23:00-01:00", "2027-03-10 23:00:00 +01:00", 7200, kEndHour, "02",
         "2027-03-10 23:00:00 +01:00", "2027-03-11 02:00:00 +01:00", 10800},
        {"\"30\" on the end minute of 23:00-01:00", "2027-03-10 23:00:00 +01:00", 7200, kEndMinute, "30",
         "2027-03-10 23:00:00 +01:00", "2027-03-11 01:30:00 +01:00", 9000},
        {"\"30\" on the start minute of 23:00-01:00", "2027-03-10 23:00:00 +01:00", 7200, kStartMinute, "30",
         "2027-03-10 23:30:00 +01:00", "2027-03-11 01:00:00 +01:00", 5400},
        {"\"22\" on the start hour of 23:00-01:00", "2027-03-10 23:00:00 +01:00", 7200, kStartHour, "22",
         "2027-03-10 22:00:00 +01:00", "2027-03-11 01:00:00 +01:00", 10800},
        {"\"15\" on the end minute of 23:50-00:05", "2027-03-10 23:50:00 +01:00", 900, kEndMinute, "15",
         "2027-03-10 23:50:00 +01:00", "2027-03-11 00:15:00 +01:00", 1500},
    };
    for (const Typed& r : rows) {
        SCOPED_TRACE(r.name);
        auto s = openOn(r.from, r.seconds);
        ASSERT_GE(list->ClickedRow, 0);
        list->ClickStartEndTime(1000, list->ClickedRow, int(list->ColumnList->StartEndTime), r.part);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        type(QString::fromLatin1(r.keys));
        EXPECT_EQ(localText(s->TheDate()), r.start);
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), r.end);
        EXPECT_EQ(s->GetTimeUnrounded(), r.duration);
        closeAndForget(s);
    }
}

// `seconds` is both the length the session is made with and the length expected afterwards, since
// a new date must not change it.
struct Moved {
    const char* name;
    const char* zone;
    const char* from;
    int64_t seconds;
    QDate picked;
    const char* start;  // afterwards
    const char* end;
};

// C21: a day picked in the calendar of a row's date cell keeps the time of
// day the session started at and its length, whatever offset the day picked
// has: a winter session moved into summer does not start an hour later.
TEST_F(TimesSteppedPastMidnight, ADayPickedForTheDateKeepsTheWallClockStartAndTheLength) {
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // 09:00 +01:00 in January is 08:00 UTC, which would read 10:00 in July if the date were moved
    // by whole days of 24 hours; the expected start is 09:00 +02:00. The end follows from the
    // length, so a session from 23:30 for an hour ends at 00:30 on the day after the one picked.
    // The Kathmandu row has the same offset on both dates and tests the step into another year.
    const Moved rows[] = {
        {"winter session moved into the Berlin summer", "Europe/Berlin", "2027-01-15 09:00:00 +01:00", 3600,
         QDate(2027, 7, 15), "2027-07-15 09:00:00 +02:00", "2027-07-15 10:00:00 +02:00"},
        {"summer session moved into the Berlin winter", "Europe/Berlin", "2027-07-15 09:00:00 +02:00", 3600,
         QDate(2027, 1, 15), "2027-01-15 09:00:00 +01:00", "2027-01-15 10:00:00 +01:00"},
        {"session past midnight moved over the Berlin spring night", "Europe/Berlin", "2027-03-20 23:30:00 +01:00",
         3600, QDate(2027, 4, 3), "2027-04-03 23:30:00 +02:00", "2027-04-04 00:30:00 +02:00"},
        {"summer session moved into the Lord Howe winter", "Australia/Lord_Howe", "2027-01-15 09:00:00 +11:00", 3600,
         QDate(2027, 7, 15), "2027-07-15 09:00:00 +10:30", "2027-07-15 10:00:00 +10:30"},
        {"Kathmandu session moved over the year's turn", "Asia/Kathmandu", "2026-12-31 23:50:00 +05:45", 1200,
         QDate(2027, 1, 5), "2027-01-05 23:50:00 +05:45", "2027-01-06 00:10:00 +05:45"},
    };
    for (const Moved& r : rows) {
        SCOPED_TRACE(r.name);
        ScopedTZ zone(r.zone);
        auto s = openOn(r.from, r.seconds);
        ASSERT_GE(list->ClickedRow, 0);
        list->ClickCalendar(list->ClickedRow);
        flush();
        CalendarWindow* calendar = nullptr;
        // The calendar is a top-level window of its own, so it is searched for among all of them,
        // passing over any that is hidden.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<CalendarWindow*>(w); c && c->isVisible())
                calendar = c;
        ASSERT_TRUE(calendar);
        const QDate had = localTextDateTime(QString::fromLatin1(r.from)).date();
        // The year buttons move one year at a time, counted from the session's own year. Only the
        // Kathmandu row, from 2026 to 2027, needs a click.
        for (int i = 0; i < std::abs(r.picked.year() - had.year()); ++i) {
            if (r.picked.year() > had.year())
                calendar->YearRight_Action(false);
            else
                calendar->YearLeft_Action(false);
        }
        // Months count from 0 here, so July is 6. The month is chosen before the day, because
        // `offset` in the next line has to be that of the month then shown.
        calendar->MonthButton_Action(r.picked.month() - 1);
        // Turns a day into the index of its button: the 15th is button offset + 13.
        calendar->DayButton_Action(r.picked.day() + calendar->offset - 2);
        flush();
        EXPECT_EQ(localText(s->TheDate()), r.start);
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), r.end);
        EXPECT_EQ(s->GetTimeUnrounded(), r.seconds);
        closeAndForget(s);
    }
}

}  // namespace
