// The current session's date field: days that do not exist, the words, the
// years it refuses, other orders of day and month, a day across the autumn
// change, a session running over midnight, the arrow steps, and the
// calendar's grid and picks.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"

#include <QLabel>
#include <QToolButton>

namespace {

class DaysTypedSteppedAndPicked : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new DateTextField(window.get());
        field->setGeometry(10, 10, 200, 24);
        field->Init(&state, nullptr);
    }
    void setClock(int y, int mo, int d, int h, int mi) { clock->setNow(msecs(y, mo, d, h, mi)); }
    void typeAndReturn(const QString& typed) {
        field->selectAll();
        TypeText(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static QString start(const std::shared_ptr<Session>& s) { return s->TheDate().SQLDateTime().left(19); }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DateTextField* field = nullptr;
};

// B01-B04: typed days, the clock at 3 January 2027 10:00 (B02's yesterday at
// 1 January); a session of 20 November 2026, 9:00. A refused day is told and
// the session keeps its day.
TEST_F(DaysTypedSteppedAndPicked, TypedDaysAndWhatTheyBecome) {
    const struct {
        const char* id;
        const char* locale;
        int clockD;
        const char* typed;
        const char* expected;
        bool refused;
    } rows[] = {
        {"B01 no 31 February", "de_DE", 3, "31.02.2026", "2026-11-20 09:00:00", true},
        {"B01 no 29 February in 2027", "de_DE", 3, "29.02.2027", "2026-11-20 09:00:00", true},
        {"B01 29 February 2028", "de_DE", 3, "29.02.2028", "2028-02-29 09:00:00", false},
        {"B01 no 31 April", "en_GB", 3, "31/04/2026", "2026-11-20 09:00:00", true},
        {"B02 today in capitals", "en_GB", 3, "  TODAY ", "2027-01-03 09:00:00", false},
        {"B02 yesterday at the year's turn", "en_GB", 1, "yesterday", "2026-12-31 09:00:00", false},
        {"B03 1919", "de_DE", 3, "15.12.1919", "2026-11-20 09:00:00", true},
        {"B03 2199", "de_DE", 3, "15.12.2199", "2199-12-15 09:00:00", false},
        // A session's day before 1970 no cloud row carries.
        {"B03 1920", "de_DE", 3, "1.1.1920", "2026-11-20 09:00:00", true},
        {"B03 1970", "de_DE", 3, "2.1.1970", "1970-01-02 09:00:00", false},
        {"B04 year first", "ja_JP", 3, "2026/12/15", "2026-12-15 09:00:00", false},
        {"B04 month first", "en_US", 3, "12/15/2026", "2026-12-15 09:00:00", false},
        {"B04 day first", "en_GB", 3, "15/12/2026", "2026-12-15 09:00:00", false},
    };
    for (const auto& row : rows) {
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        SCOPED_TRACE(std::string(row.id) + ": " + row.typed + " in " + row.locale);
        setClock(2027, 1, row.clockD, 10, 0);
        auto s = sessionAt(2026, 11, 20, 9, 0, 3600);
        field->SetSession(s);
        dialogs.beeps = 0;
        dialogs.asked.clear();
        typeAndReturn(QString::fromUtf8(row.typed));
        EXPECT_EQ(start(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        EXPECT_EQ(dialogs.beeps + dialogs.asked.size() > 0, row.refused)
            << dialogs.beeps << " " << dialogs.asked.join(" | ").toStdString();
        field->SetSession(nullptr);
    }
}

// B05, C03: a session of 24 October moved to the 26th, after the clocks went
// back in Berlin, by typing and by a pick: 9:00 on the new day's clock.
TEST_F(DaysTypedSteppedAndPicked, ADayAcrossTheAutumnChangeKeepsItsClockTime) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const ScopedLocale locale(QStringLiteral("de_DE"));
    setClock(2026, 10, 27, 12, 0);
    const QString expected = wallClockText(QDate(2026, 10, 26), QTime(9, 0));
    ASSERT_EQ(expected, QStringLiteral("2026-10-26 09:00:00 +01:00"));
    {
        SCOPED_TRACE("B05 typed");
        auto s = sessionAt(2026, 10, 24, 9, 0, 3600);
        field->SetSession(s);
        typeAndReturn(QStringLiteral("26.10.2026"));
        EXPECT_EQ(localText(s->TheDate()), expected);
        EXPECT_EQ(s->TheDate().TotalSeconds(), localDate(expected).TotalSeconds());
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        field->SetSession(nullptr);
    }
    {
        SCOPED_TRACE("C03 picked");
        auto s = sessionAt(2026, 10, 24, 9, 0, 3600);
        field->SetSession(s);
        field->ShowCalendar();
        QPointer<CalendarPicker> picker = field->myCalendar;
        ASSERT_TRUE(picker);
        // 1 October 2026 is a Thursday, in cell 4; the 26th in cell 29.
        ASSERT_EQ(picker->DayButton[29]->text(), QStringLiteral("26"));
        picker->DayButton_Action(29);
        EXPECT_EQ(localText(s->TheDate()), expected);
        EXPECT_EQ(s->TheDate().TotalSeconds(), localDate(expected).TotalSeconds());
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        if (picker)
            picker->close();
        field->SetSession(nullptr);
    }
}

// B06: a session running over midnight moved to another day keeps its length
// and ends on the day after.
TEST_F(DaysTypedSteppedAndPicked, ASessionOverMidnightMovesWhole) {
    const ScopedLocale locale(QStringLiteral("en_GB"));
    auto s = sessionAt(2026, 12, 15, 23, 0, 7200);
    field->SetSession(s);
    typeAndReturn(QStringLiteral("20/12/2026"));
    EXPECT_EQ(span(s), QStringLiteral("20 23:00-21 01:00"));
    EXPECT_EQ(s->TheDate().Month(), 12);
    EXPECT_EQ(s->GetTimeUnrounded(), 7200);
}

// B07: the arrow steps, the session following each, its time of day kept.
TEST_F(DaysTypedSteppedAndPicked, ArrowStepsOverMonthEnds) {
    const struct {
        int y, mo, d;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* expected;
    } rows[] = {
        {2027, 1, 31, Qt::Key_Up, Qt::NoModifier, "2027-02-01 09:00:00"},
        {2027, 1, 31, Qt::Key_Up, Qt::ShiftModifier, "2027-03-03 09:00:00"},
        {2028, 1, 31, Qt::Key_Up, Qt::ShiftModifier, "2028-03-02 09:00:00"},
        {2027, 1, 15, Qt::Key_Down, Qt::ShiftModifier, "2026-12-15 09:00:00"},
        {2027, 3, 1, Qt::Key_Left, Qt::NoModifier, "2027-02-28 09:00:00"},
        {2026, 12, 31, Qt::Key_PageUp, Qt::NoModifier, "2027-01-01 09:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        auto s = sessionAt(row.y, row.mo, row.d, 9, 0, 1800);
        field->SetSession(s);
        QTest::keyClick(field, row.key, row.mods);
        EXPECT_EQ(start(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 1800);
        field->SetSession(nullptr);
    }
}

// C01, C02: the calendar's grid, Sunday first whatever the locale's first
// day, each day in the column of its weekday.
TEST_F(DaysTypedSteppedAndPicked, CalendarGridAgainstTheWeekdays) {
    const struct {
        const char* locale;
        int y, mo;
        int firstCell, lastCell;
        const char* lastDay;
    } rows[] = {
        {"de_DE", 2026, 12, 2, 32, "31"},  // the 1st a Tuesday
        {"en_US", 2026, 12, 2, 32, "31"},
        {"fr_FR", 2027, 1, 5, 35, "31"},   // a Friday
        {"de_DE", 2026, 2, 7, 34, "28"},   // a Sunday: the first row empty
        {"ar_EG", 2026, 2, 7, 34, "28"},
        {"en_GB", 2024, 2, 4, 32, "29"},   // a Thursday, leap year
    };
    for (const auto& row : rows) {
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        SCOPED_TRACE(std::string(row.locale) + " " + std::to_string(row.y) + "-" + std::to_string(row.mo));
        auto s = sessionAt(row.y, row.mo, 15, 9, 0, 1800);
        field->SetSession(s);
        field->ShowCalendar();
        QPointer<CalendarPicker> picker = field->myCalendar;
        ASSERT_TRUE(picker);
        QString letters;
        for (QLabel* h : picker->Header)
            letters += h->text();
        EXPECT_EQ(letters, QStringLiteral("SMTWTFS"));
        for (int cell = 0; cell < row.firstCell; ++cell)
            EXPECT_FALSE(picker->DayButton[cell]->isVisibleTo(picker)) << cell;
        EXPECT_EQ(picker->DayButton[row.firstCell]->text(), QStringLiteral("1"));
        EXPECT_EQ(picker->DayButton[row.lastCell]->text(), QString::fromLatin1(row.lastDay));
        EXPECT_FALSE(picker->DayButton[row.lastCell + 1]->isVisibleTo(picker));
        EXPECT_TRUE(picker->DayButton[row.firstCell + 14]->isChecked()) << "the 15th pressed";
        picker->close();
        field->SetSession(nullptr);
    }
}

// Added after reading (Z1): a session's start carries the wall clock it was
// written on, whatever offset came with it (23:30 on 15 December, at New
// York's offset): the field shows that day, and a day typed or stepped keeps
// the 23:30, as the start-end field shows it.
TEST_F(DaysTypedSteppedAndPicked, ASessionAtAnotherOffsetKeepsItsWallClock) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const ScopedLocale locale(QStringLiteral("de_DE"));
    setClock(2026, 12, 15, 12, 0);
    const double unix = double(wallClockMs(QDate(2026, 12, 16), QTime(5, 30)) / 1000);
    const Date there = Date::fromUnixSeconds(unix, -5.0);
    ASSERT_EQ(there.SQLDateTime().left(16), QStringLiteral("2026-12-15 23:30"));

    const struct {
        const char* id;
        const char* typed;  // empty: Up arrow
        const char* expected;
    } rows[] = {
        {"typed", "20.12.2026", "2026-12-20 23:30:00"},
        {"stepped", "", "2026-12-16 23:30:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = project->AddSession(there, 3600, QString(), nullptr, Currency(), Currency(), QString(), true, false,
                                     nullptr, false, QString(), true, false);
        clearRecorders();
        field->SetSession(s);
        EXPECT_EQ(field->text(), QStringLiteral("Today"));
        if (*row.typed)
            typeAndReturn(QString::fromUtf8(row.typed));
        else
            QTest::keyClick(field, Qt::Key_Up);
        EXPECT_EQ(start(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        field->SetSession(nullptr);
    }
}

// Added after reading (T1): a day typed and then stepped with an arrow before
// leaving the field steps from the day typed, as the duration and amount
// fields step from what was typed.
TEST_F(DaysTypedSteppedAndPicked, AStepAfterTypingStartsFromTheDayTyped) {
    const ScopedLocale locale(QStringLiteral("en_GB"));
    const struct {
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* expected;
        bool refused = false;
    } rows[] = {
        {"20/12/2026", Qt::Key_Up, Qt::NoModifier, "2026-12-21 09:00:00"},
        {"20/12/2026", Qt::Key_Down, Qt::NoModifier, "2026-12-19 09:00:00"},
        {"31/01/2027", Qt::Key_Up, Qt::ShiftModifier, "2027-03-03 09:00:00"},
        {"yesterday", Qt::Key_PageDown, Qt::NoModifier, "2026-12-13 09:00:00"},
        // Refused as typed: told once, the day as it was, not stepped.
        {"32/13/2026", Qt::Key_Up, Qt::NoModifier, "2026-12-01 09:00:00", true},
    };
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        auto s = sessionAt(2026, 12, 1, 9, 0, 1800);
        field->SetSession(s);
        field->setFocus();
        field->selectAll();
        TypeText(field, QString::fromUtf8(row.typed));
        dialogs.asked.clear();
        QTest::keyClick(field, row.key, row.mods);
        EXPECT_EQ(start(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 1800);
        EXPECT_EQ(dialogs.asked.size(), row.refused ? 1 : 0) << dialogs.asked.join(" | ").toStdString();
        field->SetSession(nullptr);
    }
}

}  // namespace
