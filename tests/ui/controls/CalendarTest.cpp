/*
 * Opens the calendar window and the calendar picker on chosen dates, works them through their
 * action methods or through clicks and keys, and checks the date and the calls their creator
 * receives. A recording creator, a desktop shell that counts beeps and a hand-set clock stand
 * around them, shared by all rows of a test and so reset between rows where it matters. In both
 * windows the cell of a day is offset - 2 + day. Windows that close delete themselves later, so
 * tests deliver the deferred deletions by hand before they check that a window is gone or start
 * the next row.
 */
#include "platform/Clock.h"
#include "platform/desktop/DesktopShell.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/CalendarMath.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/CalendarWindow.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Records what a calendar hands its creator, in order.
class RecordingMaker : public CalendarMaker {
public:
    // Closing with Tab is recorded under its own name, so that a test can tell it from the other
    // ways to close.
    void CalendarWindowWasClosed(bool tabbed) override {
        calls.push_back(tabbed ? "closed(tab)" : "closed");
    }
    void SetDate(const std::optional<Date>& date) override {
        calls.push_back("SetDate");
        picked = date;
    }
    std::vector<std::string> calls;
    std::optional<Date> picked;
};

// Reads the fields as UTC; the tests that set the clock with it expect the same hour and minute
// back.
qint64 msecsAt(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
}

class CalendarTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        DesktopShell::setInstance(&shell);
    }
    // Undoes SetUp() in reverse order. The shell is a member of this fixture, so the global
    // instance must be cleared before the fixture is destroyed.
    void TearDown() override {
        DesktopShell::setInstance(nullptr);
        ControlsFixture::TearDown();
    }

    // A calendar window opened on the given wall-clock moment.
    CalendarWindow* open(int y, int mo, int d, int h = 14, int mi = 37) {
        // The caller takes charge of the window: a unique_ptr where it stays open, a QPointer or
        // plain pointer where the test makes it close, since it then deletes itself.
        auto* w = new CalendarWindow();
        // The default 14:37 differs from the clock's 14:25, so a time kept from the opened date
        // cannot be mistaken for the current time.
        w->Init(&maker, Date::fromFields(y, mo, d, h, mi, 0, 0), 10, 10);
        return w;
    }

    // The visible day cells' captions, as "first cell..last cell".
    static std::pair<int, int> usedCells(const MonthGridWindow& w) {
        int first = -1, last = -1;
        for (int i = 0; i < 42; ++i) {
            // isVisibleTo() tells whether the button would show once the window does, so cells can
            // be read in a window that was not shown. isVisible() would be false for all of them.
            if (!w.DayButton[size_t(i)]->isVisibleTo(&w))
                continue;
            if (first < 0)
                first = i;
            last = i;
        }
        return {first, last};
    }

    static int pressedCell(const MonthGridWindow& w) {
        for (int i = 0; i < 42; ++i)
            if (w.DayButton[size_t(i)]->isChecked())
                return i;
        return -1;
    }

    RecordingDesktopShell shell;
    RecordingMaker maker;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(msecsAt(2026, 12, 17, 14, 25), 0);
    // Must come after clock, which it is initialised from, as members are built in the order they
    // are declared.
    ScopedClock scopedClock{clock};
};

}  // namespace

TEST(CalendarMathTest, WeekdayEqualsTheRealOneFrom1582To2399) {
    int wrong = 0;
    // 15 October 1582 is the first day of the Gregorian calendar. Both end years are also the
    // limits of the year arrows.
    for (QDate d(1582, 10, 15); d <= QDate(2399, 12, 31); d = d.addDays(1)) {
        const int expected = d.dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
        // Each mismatch is counted, but only the first four are printed, so a broken formula does
        // not flood the output with hundreds of thousands of lines.
        if (CalendarMath::returnWeekDay(d.month(), d.day(), d.year()) != expected && ++wrong < 5)
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(CalendarMath::fna(-1.0), -1) << "floor toward minus infinity";
    EXPECT_EQ(CalendarMath::fnb(-0.5), -1);
}

TEST_F(CalendarTest, MonthsAreLaidOutUnderTheirWeekdays) {
    struct Row {
        int year, month;
        int firstCell, lastCell;
    };
    // Cells run in rows of seven from Sunday, and the first row keeps its Sunday cell empty: a
    // month that starts on a Monday begins in cell 1, on a Saturday in cell 6, on a Sunday in cell
    // 7. The last cell is first + days - 1, so 31 days from a Sunday end at 7 + 31 - 1 = 37.
    const Row rows[] = {
        {2026, 2, 7, 34},   // 1st a Sunday: the first row stays empty
        {2026, 3, 7, 37},   // Sunday, 31 days: the highest cell used
        {2026, 6, 1, 30},   // Monday
        {2025, 11, 6, 35},  // Saturday, 30 days
        {2026, 12, 2, 32},  // Tuesday
        {1900, 2, 4, 31},   // Thursday, 28 days
        {2000, 2, 2, 30},   // Tuesday, 29 days
        {2024, 2, 4, 32},   // Thursday, 29 days
        {2100, 2, 1, 28},   // Monday, 28 days
        {2024, 9, 7, 36},   // Sunday
        {2024, 6, 6, 35},   // Saturday
    };
    for (const Row& row : rows) {
        std::unique_ptr<CalendarWindow> w(open(row.year, row.month, 1));
        EXPECT_EQ(usedCells(*w), std::make_pair(row.firstCell, row.lastCell)) << row.year << "-" << row.month;
        EXPECT_EQ(w->DayButton[size_t(row.firstCell)]->text(), "1");
        EXPECT_EQ(w->DayButton[size_t(row.lastCell)]->text(),
                  QString::number(row.lastCell - row.firstCell + 1));
        EXPECT_EQ(pressedCell(*w), row.firstCell);
        EXPECT_TRUE(w->MonthButton[size_t(row.month - 1)]->isChecked());
        EXPECT_EQ(w->YearStatic->text(), QString::number(row.year));
    }
    std::unique_ptr<CalendarWindow> w(open(2026, 2, 1));
    QString headers;
    for (QLabel* h : w->Header)
        headers += h->text();
    EXPECT_EQ(headers, "SMTWTFS");
}

TEST_F(CalendarTest, APickSetsYearMonthAndDayTogetherAndKeepsTheTimeOfDay) {
    struct Row {
        const char* name;
        int y, mo, d;      // opened on, at 14:37
        int monthClicked;  // 0: none
        int dayPicked;
        int ey, emo, ed;
    };
    // Opened on a 31st, a shorter month lowers the day first: 31 January becomes 28 February in
    // 2023. Year, month and day have to be set as one, because changing only the month would pass
    // through a 31 February and could spill into March.
    const Row rows[] = {
        {"31 January to 28 February", 2023, 1, 31, 2, 28, 2023, 2, 28},
        {"31 January to 15 February", 2023, 1, 31, 2, 15, 2023, 2, 15},
        {"31 January, leap February's 29th", 2024, 1, 31, 2, 29, 2024, 2, 29},
        {"31 March to 30 April", 2024, 3, 31, 4, 30, 2024, 4, 30},
        {"the highest cell", 2024, 12, 1, 0, 31, 2024, 12, 31},
        {"same month", 2026, 6, 10, 0, 1, 2026, 6, 1},
    };
    for (const Row& row : rows) {
        maker = RecordingMaker();
        QPointer<CalendarWindow> w = open(row.y, row.mo, row.d);
        if (row.monthClicked)
            w->MonthButton_Action(row.monthClicked - 1);
        // February 2023 starts on a Wednesday, in cell 3, so offset is 4 and the lowered day 28
        // sits in cell 28 + 4 - 2 = 30.
        const int cell = w->day + w->offset - 2;  // the clamped day is pressed
        EXPECT_EQ(pressedCell(*w), cell) << row.name;
        w->DayButton_Action(row.dayPicked + w->offset - 2);
        // The calendar window hands over the date and nothing else; the picker follows the same
        // call with a "closed".
        ASSERT_EQ(maker.calls, std::vector<std::string>{"SetDate"}) << row.name;
        EXPECT_EQ(maker.picked->SQLDateTime(),
                  Date::fromFields(row.ey, row.emo, row.ed, 14, 37, 0, 0).SQLDateTime())
            << row.name;
        // A deferred deletion waits for an event loop, which the test does not run, so it is
        // delivered here. The QPointer turns null once the window is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << row.name << ": a pick closes the window";
    }
}

TEST_F(CalendarTest, AClickOnADayCellGoesThroughTheButton) {
    QPointer<CalendarWindow> w = open(2023, 1, 31);
    QTest::mouseClick(w->MonthButton[1], Qt::LeftButton);
    EXPECT_EQ(w->month, 2);
    EXPECT_EQ(w->day, 28);
    EXPECT_TRUE(w->MonthButton[1]->isChecked());
    EXPECT_FALSE(w->MonthButton[0]->isChecked());
    // A second click on a checkable button would normally release it, leaving no month pressed.
    QTest::mouseClick(w->MonthButton[1], Qt::LeftButton);
    EXPECT_TRUE(w->MonthButton[1]->isChecked()) << "the shown month's button stays pressed";
    QTest::mouseClick(w->DayButton[size_t(w->offset - 2 + 28)], Qt::LeftButton);
    ASSERT_TRUE(maker.picked);
    EXPECT_EQ(maker.picked->SQLDate(), "2023-02-28");
}

TEST_F(CalendarTest, YearArrowsStopAtTheLimitsWithABeep) {
    struct Row {
        int start;
        bool right, option;
        int year, beeps;
    };
    // A step is one year, or ten with option. A step past a limit stops on it and beeps: 1590 - 10
    // = 1580 gives 1582. Landing exactly on it, 1583 - 1, is silent. Each arrow minds only its own
    // limit, so from 2500 left gives 2499 without a beep, while right goes back to 2399 with one.
    const Row rows[] = {
        {1590, false, true, 1582, 1}, {1582, false, false, 1582, 1}, {1583, false, false, 1582, 0},
        {2395, true, true, 2399, 1},  {2399, true, false, 2399, 1},  {2000, true, true, 2010, 0},
        {2000, false, true, 1990, 0}, {2500, true, false, 2399, 1},  {2500, false, false, 2499, 0},
    };
    for (const Row& row : rows) {
        shell.beeps = 0;
        std::unique_ptr<CalendarWindow> w(open(row.start, 2, 28));
        EXPECT_EQ(w->YearStatic->text(), QString::number(row.start)) << "opened outside the arrows' range too";
        if (row.right)
            w->YearRight_Action(row.option);
        else
            w->YearLeft_Action(row.option);
        EXPECT_EQ(w->year, row.year) << row.start;
        EXPECT_EQ(w->YearStatic->text(), QString::number(row.year));
        EXPECT_EQ(shell.beeps, row.beeps) << row.start;
        EXPECT_TRUE(maker.calls.empty());
    }
    // Through the buttons: Alt held at the click is the Option key.
    std::unique_ptr<CalendarWindow> clicked(open(2000, 5, 1));
    clicked->show();
    QTest::mouseClick(clicked->YearRight, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(clicked->year, 2010);
    QTest::mouseClick(clicked->YearLeft, Qt::LeftButton);
    EXPECT_EQ(clicked->year, 2009);
    std::unique_ptr<CalendarWindow> leap(open(2024, 2, 29));
    leap->YearRight_Action(false);
    EXPECT_EQ(leap->day, 28) << "29 February lowered in a common year";
    EXPECT_EQ(pressedCell(*leap), leap->offset - 2 + 28);
}

TEST_F(CalendarTest, NowHandsBackTheCurrentHourAndMinuteAlsoOnTheFullHourAndAfterMidnight) {
    // Includes hour 0 and minute 0, which must come back as real values and not be taken for
    // missing ones.
    const std::pair<int, int> times[] = {{14, 25}, {14, 0}, {0, 25}, {10, 0}, {0, 0}};
    for (const auto& [hour, minute] : times) {
        clock->setNow(msecsAt(2026, 12, 17, hour, minute));
        maker = RecordingMaker();
        // Opened on another date and at an hour not in the table, so anything carried over from
        // the opened date would show.
        CalendarWindow* w = open(2025, 3, 9, 9, 10);
        w->TodayButton_Action();
        ASSERT_TRUE(maker.picked) << hour << ":" << minute;
        EXPECT_EQ(maker.picked->SQLDateTime(), Date::fromFields(2026, 12, 17, hour, minute, 0, 0).SQLDateTime());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// C33-C36: a day picked in another season keeps the clock reading of the
// time of day, at the offset of the day picked, not the offset the date was
// opened on; a time in the repeated hour is that time on the other day, and
// one that the spring night skips is the first moment after the change, as
// every time typed into the skipped hour is.
TEST_F(CalendarTest, APickedDayKeepsTheClockReadingAcrossTheClockChanges) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        const char* name;
        const char* opened;
        int monthClicked;  // 0: the month opened on
        int dayPicked;
        const char* expected;
    };
    // On 25 October 2026 02:30 comes twice, and +01:00 marks the second; the day before has it
    // once, at +02:00. On 29 March the clock jumps from 02:00 to 03:00, so a kept 02:30 becomes
    // 03:00, not 03:30.
    const Row rows[] = {
        {"C33 winter to summer", "2026-03-10 12:00:00 +01:00", 7, 15, "2026-07-15 12:00:00 +02:00"},
        {"C33 summer to winter", "2026-07-15 23:30:00 +02:00", 12, 24, "2026-12-24 23:30:00 +01:00"},
        {"C34 the second 02:30 to the day before", "2026-10-25 02:30:00 +01:00", 0, 24, "2026-10-24 02:30:00 +02:00"},
        {"C35 onto the night the clocks go back", "2026-10-20 00:30:00 +02:00", 0, 25, "2026-10-25 00:30:00 +02:00"},
        {"C35 after the change that night", "2026-10-20 04:00:00 +02:00", 0, 25, "2026-10-25 04:00:00 +01:00"},
        {"C36 onto the skipped hour", "2026-03-28 02:30:00 +01:00", 0, 29, "2026-03-29 03:00:00 +02:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        maker = RecordingMaker();
        auto* w = new CalendarWindow();
        w->Init(&maker, localDate(QString::fromLatin1(row.opened)), 10, 10);
        if (row.monthClicked)
            w->MonthButton_Action(row.monthClicked - 1);
        w->DayButton_Action(row.dayPicked + w->offset - 2);
        ASSERT_TRUE(maker.picked);
        // Compares the offset as well as the clock reading; without it, the two 02:30s of the
        // October night would look the same.
        EXPECT_EQ(localText(*maker.picked), QString::fromLatin1(row.expected));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CalendarTest, KeysCancelAndDeactivationEndWithoutADate) {
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_Tab}) {
        QPointer<CalendarWindow> w = open(2026, 5, 14);
        w->show();
        QTest::keyClick(w.data(), Qt::Key_A);
        ASSERT_FALSE(w.isNull()) << "a letter does nothing";
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w.data(), key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << key;
    }
    QPointer<CalendarWindow> cancelled = open(2026, 5, 14);
    QTest::mouseClick(cancelled->CancelBut, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cancelled.isNull());

    QPointer<CalendarWindow> dismissed = open(2026, 5, 14);
    dismissed->show();
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(dismissed.data(), &deactivate);
    // Losing activation hides the window at once, but the object lives until the deferred deletion
    // is delivered below.
    ASSERT_FALSE(dismissed.isNull());
    EXPECT_FALSE(dismissed->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dismissed.isNull()) << "a dismissed window is released";
    // Covers every way of closing above: the calendar window reports none of them, not even
    // through CalendarWindowWasClosed, which the picker does call.
    EXPECT_TRUE(maker.calls.empty());
}

TEST_F(CalendarTest, OpensAboveThePointWhenTheScreenEndsBelowIt) {
    std::unique_ptr<CalendarWindow> low(new CalendarWindow());
    low->Init(&maker, std::nullopt, 40, 100);
    EXPECT_EQ(low->pos(), QPoint(40, 100));
    EXPECT_EQ(low->year, 2026) << "no date: today";
    EXPECT_EQ(low->day, 17);
    const int bottom = QGuiApplication::primaryScreen()->availableGeometry().height();
    std::unique_ptr<CalendarWindow> high(new CalendarWindow());
    // There are only 100 pixels left below the point and the window is 240 high, so it opens
    // above, 20 pixels clear of the point. On a screen 800 high: 700 - 240 - 20 = 440.
    high->Init(&maker, std::nullopt, 40, bottom - 100);
    EXPECT_EQ(high->pos(), QPoint(40, bottom - 100 - 240 - 20));
}

TEST_F(CalendarTest, APickersCreatorHearsOfEveryCloseInOrder) {
    struct Row {
        const char* name;
        std::function<void(CalendarPicker&)> act;
        std::vector<std::string> calls;
    };
    QEvent deactivate(QEvent::WindowDeactivate);
    // Each way of closing is reported exactly once, and a pick hands over its date before that.
    // Changing the month or year leaves the picker open and reports nothing.
    const Row rows[] = {
        {"pick", [](CalendarPicker& p) { p.DayButton_Action(p.offset - 2 + 3); }, {"SetDate", "closed"}},
        {"Escape", [](CalendarPicker& p) { QTest::keyClick(&p, Qt::Key_Escape); }, {"closed"}},
        {"Return", [](CalendarPicker& p) { QTest::keyClick(&p, Qt::Key_Return); }, {"closed"}},
        {"Space", [](CalendarPicker& p) { QTest::keyClick(&p, Qt::Key_Space); }, {"closed"}},
        {"Tab", [](CalendarPicker& p) { QTest::keyClick(&p, Qt::Key_Tab); }, {"closed(tab)"}},
        {"deactivation", [&](CalendarPicker& p) { QCoreApplication::sendEvent(&p, &deactivate); }, {"closed"}},
        {"month and year", [](CalendarPicker& p) { p.MonthButton_Action(3); p.YearRight_Action(false); }, {}},
    };
    for (const Row& row : rows) {
        maker = RecordingMaker();
        QPointer<CalendarPicker> p = new CalendarPicker();
        p->Init(&maker, Date::fromFields(2026, 12, 15, 9, 10, 0, 0));
        p->show();
        row.act(*p);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(maker.calls, row.calls) << row.name;
        // Frees the picker that is still open after the last row. In the other rows the QPointer
        // is already null and the delete does nothing. The calls are compared first, so the
        // deletion cannot affect them.
        delete p.data();
    }
}

TEST_F(CalendarTest, PickerOpensOnItsDateAndTodayAndYesterdayTakeTheCurrentTime) {
    std::unique_ptr<CalendarPicker> shown(new CalendarPicker());
    shown->Init(&maker, Date::fromFields(2026, 12, 15, 9, 10, 0, 0));
    EXPECT_EQ(shown->YearStatic->text(), "2026");
    EXPECT_TRUE(shown->MonthButton[11]->isChecked());
    EXPECT_EQ(usedCells(*shown), std::make_pair(2, 32)) << "the 1st, a Tuesday, in the third cell";
    EXPECT_EQ(pressedCell(*shown), 16);
    shown.reset();

    struct Row {
        const char* name;
        qint64 now;
        bool yesterday;
        const char* picked;
    };
    // Yesterday steps over month and year ends and keeps the clock's time: 1 March 2024 gives the
    // leap day, and midnight on 1 January 2027 gives midnight on 31 December 2026.
    const Row rows[] = {
        {"Today at 10:25", msecsAt(2026, 12, 17, 10, 25), false, "2026-12-17 10:25:00"},
        {"Today at 10:00", msecsAt(2026, 12, 17, 10, 0), false, "2026-12-17 10:00:00"},
        {"Today at 0:25", msecsAt(2026, 12, 17, 0, 25), false, "2026-12-17 00:25:00"},
        {"Yesterday on 1 March 2024", msecsAt(2024, 3, 1, 8, 5), true, "2024-02-29 08:05:00"},
        {"Yesterday on 1 January 2027", msecsAt(2027, 1, 1, 0, 0), true, "2026-12-31 00:00:00"},
    };
    for (const Row& row : rows) {
        clock->setNow(row.now);
        maker = RecordingMaker();
        auto* p = new CalendarPicker();
        p->Init(&maker, Date::fromFields(2025, 6, 3, 9, 10, 0, 0));
        if (row.yesterday)
            p->YesterdayButton_Action();
        else
            p->TodayButton_Action();
        ASSERT_TRUE(maker.picked) << row.name;
        EXPECT_EQ(maker.picked->SQLDateTime(), row.picked) << row.name;
        EXPECT_EQ(maker.calls, (std::vector<std::string>{"SetDate", "closed"})) << row.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CalendarTest, PickerKeepsAClampedDayAndADayCellKeepsTheTimeOfDay) {
    auto* p = new CalendarPicker();
    p->Init(&maker, Date::fromFields(2024, 1, 31, 16, 45, 12, 0));
    p->MonthButton_Action(3);  // April
    EXPECT_EQ(p->day, 30);
    // The lowered day replaces the old one: the 31st that the picker was opened on does not
    // return, although May has one. The pick then gives the 30th with the opened time, seconds
    // included.
    p->MonthButton_Action(4);  // May keeps the 30th
    EXPECT_EQ(p->day, 30);
    EXPECT_EQ(pressedCell(*p), p->offset - 2 + 30);
    p->DayButton_Action(p->offset - 2 + 30);
    ASSERT_TRUE(maker.picked);
    EXPECT_EQ(maker.picked->SQLDateTime(), "2024-05-30 16:45:12");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CalendarTest, Screenshots) {
    std::unique_ptr<CalendarWindow> w(open(2026, 3, 17));
    w->show();
    const QImage calendar = shot(w.get(), "calendar-window");
    EXPECT_EQ(calendar.size(), QSize(210, 240));
    std::unique_ptr<CalendarPicker> p(new CalendarPicker());
    p->Init(&maker, Date::fromFields(2026, 12, 15, 9, 10, 0, 0));
    p->show();
    const QImage picker = shot(p.get(), "calendar-picker");
    EXPECT_EQ(picker.size(), QSize(226, 250));
    // Closing makes the picker delete itself later, so the unique_ptr has to give it up first or
    // it would be deleted twice. The call below delivers that deletion.
    p->close();
    p.release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
