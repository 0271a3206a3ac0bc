// The current session's date field and its calendar: a day typed, stepped
// or picked goes into the bound session alone, its time and length kept;
// the field's own text read back in other scripts; steps and picks over the
// nights the clocks change; days that do not exist; the grid's last row;
// and a session that goes away or moves elsewhere while the field or its
// calendar holds it.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"

#include "core/utils/UtilsDates.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace {

class DaysChangedInTheDateField : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new DateTextField(window.get());
        field->setGeometry(10, 10, 200, 24);
        field->Init(&state, nullptr);
    }
    void TearDown() override {
        if (field && field->myCalendar)
            field->myCalendar->close();
        SessionFieldsFixture::TearDown();
    }
    static QString start(const std::shared_ptr<Session>& s) { return localText(s->TheDate()); }
    static QString wall(int y, int mo, int d, int h, int mi) { return wallClockText(QDate(y, mo, d), QTime(h, mi)); }
    CalendarPicker* openPicker() {
        field->ShowCalendar();
        return field->myCalendar;
    }
    // The cell of that day in the open picker's grid; -1 when none shows it.
    static int cellOf(CalendarPicker* picker, int day) {
        for (int cell = 0; cell < int(picker->DayButton.size()); ++cell)
            if (picker->DayButton[cell]->isVisibleTo(picker) && picker->DayButton[cell]->text() == QString::number(day))
                return cell;
        return -1;
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DateTextField* field = nullptr;
};

// B4, C2: a day typed and left, typed and Return, an arrow step and a pick
// each move the bound session to that day, its time and length kept, and
// no other session. The entry is saved by the window (its test is the
// main window's); the field itself posts nothing.
TEST_F(DaysChangedInTheDateField, EachWayOfChangingTheDayMovesTheBoundSession) {
    const ScopedLocale locale(QStringLiteral("en_GB"));
    const struct {
        const char* id;
        const char* how;
        const char* expected;
    } rows[] = {
        {"B4", "typed and left", "2026-12-10 09:00:00"},
        {"B4", "typed and Return", "2026-12-10 09:00:00"},
        {"B4", "Up arrow", "2026-12-16 09:00:00"},
        {"B4", "Shift+Down", "2026-11-15 09:00:00"},
        {"C2", "picked", "2026-12-10 09:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.how);
        auto other = sessionAt(2026, 12, 15, 11, 0, 600, QStringLiteral("other"));
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        const std::string how = row.how;
        if (how == "typed and left") {
            TypeOver(field, QStringLiteral("10/12/2026"));
        } else if (how == "typed and Return") {
            RetypeText(field, QStringLiteral("10/12/2026"));
            QTest::keyClick(field, Qt::Key_Return);
        } else if (how == "Up arrow") {
            QTest::keyClick(field, Qt::Key_Up);
        } else if (how == "Shift+Down") {
            QTest::keyClick(field, Qt::Key_Down, Qt::ShiftModifier);
        } else {
            QPointer<CalendarPicker> picker = openPicker();
            ASSERT_TRUE(picker);
            const int cell = cellOf(picker, 10);
            ASSERT_GE(cell, 0);
            picker->DayButton_Action(cell);
        }
        deliver(s);
        EXPECT_EQ(s->TheDate().SQLDateTime(), QString::fromLatin1(row.expected));
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
        EXPECT_EQ(other->TheDate().SQLDateTime(), QStringLiteral("2026-12-15 11:00:00"));
        EXPECT_EQ(other->GetTimeUnrounded(), 600);
        field->SetSession(nullptr);
        other->Delete(false, nullptr, false, false);
    }
}

// B1: the field's own text, in other scripts and orders, taken again with
// Return without typing, is the same day; a day of another year and one of
// this year (shown without its year).
TEST_F(DaysChangedInTheDateField, ItsOwnTextInOtherScriptsIsTheSameDay) {
    clock->setNow(msecs(2027, 1, 15, 10, 0));
    const struct {
        int y, mo, d;
    } days[] = {{2026, 12, 15}, {2027, 3, 20}, {2027, 1, 1}};
    for (const char* name : {"de_DE", "fr_FR", "ja_JP", "ko_KR", "ar_EG", "fa_IR", "en_IN", "zh_TW", "th_TH"}) {
        const ScopedLocale locale(QString::fromLatin1(name));
        for (const auto& day : days) {
            auto s = sessionAt(day.y, day.mo, day.d, 9, 30, 1800);
            field->SetSession(s);
            SCOPED_TRACE(std::string(name) + " shows " + field->text().toStdString());
            dialogs.beeps = 0;
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(start(s), wall(day.y, day.mo, day.d, 9, 30));
            EXPECT_EQ(dialogs.beeps, 0);
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
            dialogs.asked.clear();
            field->SetSession(nullptr);
        }
    }
}

// B2, C2: Berlin, over the nights the clocks change in 2027: a step or a
// pick keeps 9:00 on the wall of the new day and the length.
TEST_F(DaysChangedInTheDateField, StepsAndPicksOverTheClockChangesKeepTheWallClock) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const ScopedLocale locale(QStringLiteral("de_DE"));
    clock->setNow(msecs(2027, 1, 15, 10, 0));
    const struct {
        const char* id;
        int mo, d;
        const char* how;
        int toMo, toD;
    } rows[] = {
        {"B2 spring", 3, 27, "up", 3, 28},
        {"B2 spring", 3, 28, "up", 3, 29},
        {"B2 spring", 3, 29, "down", 3, 28},
        {"B2 autumn", 10, 30, "up", 10, 31},
        {"B2 autumn", 10, 31, "up", 11, 1},
        {"B2 a month", 2, 28, "shift-up", 3, 28},
        {"C2 spring", 3, 20, "pick 30", 3, 30},
        {"C2 autumn", 10, 20, "pick 31", 10, 31},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.how);
        auto s = sessionAt(2027, row.mo, row.d, 9, 0, 5400);
        field->SetSession(s);
        const std::string how = row.how;
        if (how == "up")
            QTest::keyClick(field, Qt::Key_Up);
        else if (how == "down")
            QTest::keyClick(field, Qt::Key_Down);
        else if (how == "shift-up")
            QTest::keyClick(field, Qt::Key_Up, Qt::ShiftModifier);
        else {
            QPointer<CalendarPicker> picker = openPicker();
            ASSERT_TRUE(picker);
            const int cell = cellOf(picker, row.toD);
            ASSERT_GE(cell, 0);
            picker->DayButton_Action(cell);
        }
        deliver(s);
        EXPECT_EQ(start(s), wall(2027, row.toMo, row.toD, 9, 0));
        EXPECT_EQ(s->GetEndTimeUnrounded().Hour(), 10);
        EXPECT_EQ(s->GetEndTimeUnrounded().Minute(), 30);
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
        field->SetSession(nullptr);
    }
}

// B3: days that do not exist, written with month names too, are never read
// as the day they would roll over to: told, and the session keeps its day.
TEST_F(DaysChangedInTheDateField, DaysThatDoNotExistAreToldNeverRolledOver) {
    clock->setNow(msecs(2027, 1, 3, 10, 0));
    const struct {
        const char* locale;
        const char* typed;
    } rows[] = {
        {"en_US", "April 31, 2027"}, {"en_US", "Feb 29, 2027"}, {"en_US", "Feb 30"},
        {"de_DE", "31.04.2027"},     {"de_DE", "31. April 2027"}, {"en_GB", "0/1/2027"},
        {"en_GB", "32/1/2027"},      {"ja_JP", "2027/2/29"},
    };
    for (const auto& row : rows) {
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        auto s = sessionAt(2026, 11, 20, 9, 0, 3600);
        field->SetSession(s);
        dialogs.beeps = 0;
        dialogs.asked.clear();
        TypeOver(field, QString::fromUtf8(row.typed));
        EXPECT_EQ(start(s), wall(2026, 11, 20, 9, 0));
        EXPECT_GT(dialogs.beeps + dialogs.asked.size(), 0) << "the user is told";
        field->SetSession(nullptr);
    }
}

// C1: the grid's last cells: August 2027 begins on a Sunday, so its 31st
// is in cell 37, the last a month can need; May 2027 begins on a Saturday.
// Each day lies under its weekday's letter.
TEST_F(DaysChangedInTheDateField, TheGridsLastRowHoldsTheMonthsEnd) {
    const struct {
        int mo;
        int firstCell, lastCell;
    } rows[] = {{8, 7, 37}, {5, 6, 36}, {10, 5, 35}};
    for (const char* name : {"en_US", "de_DE"}) {
        const ScopedLocale locale(QString::fromLatin1(name));
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(name) + " month " + std::to_string(row.mo));
            auto s = sessionAt(2027, row.mo, 15, 9, 0, 1800);
            field->SetSession(s);
            QPointer<CalendarPicker> picker = openPicker();
            ASSERT_TRUE(picker);
            EXPECT_EQ(cellOf(picker, 1), row.firstCell);
            EXPECT_EQ(cellOf(picker, 31), row.lastCell);
            // The 31st of each of these months is a Tuesday, a Monday and a Sunday.
            const char* letter = row.mo == 8 ? "T" : row.mo == 5 ? "M" : "S";
            EXPECT_EQ(picker->Header[row.lastCell % 7]->text(), QString::fromLatin1(letter));
            const int cell = cellOf(picker, 31);
            ASSERT_GE(cell, 0);
            picker->DayButton_Action(cell);
            deliver(s);
            EXPECT_EQ(start(s), wall(2027, row.mo, 31, 9, 0));
            field->SetSession(nullptr);
        }
    }
}

// B5, B6, C3: the session moved to another day elsewhere while the field
// shows it, then Return without typing: the day moved to stands. The
// session deleted while a day is typed, or while the calendar is open:
// nothing comes back, and no other session changes.
TEST_F(DaysChangedInTheDateField, ASessionMovedOrDeletedUnderTheField) {
    const ScopedLocale locale(QStringLiteral("en_GB"));
    {
        SCOPED_TRACE("B5 moved elsewhere, then Return");
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        s->SetDate(wallClockDate(QDate(2026, 12, 16), QTime(9, 0)));
        deliver(s);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        deliver(s);
        EXPECT_EQ(start(s), wall(2026, 12, 16, 9, 0));
        field->SetSession(nullptr);
    }
    const char* hows[] = {"B6 typed", "C3 picked"};
    for (const char* how : hows) {
        SCOPED_TRACE(how);
        auto other = sessionAt(2026, 12, 15, 11, 0, 600, QStringLiteral("other"));
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400, QStringLiteral("gone"));
        const QString uid = s->UID;
        field->SetSession(s);
        QPointer<CalendarPicker> picker;
        if (std::string(how) == "C3 picked") {
            picker = openPicker();
            ASSERT_TRUE(picker);
        } else {
            SendFocus(field, true);
            RetypeText(field, QStringLiteral("10/12/2026"));
        }
        s->Delete(false, nullptr, true, false);
        deliver(s);
        clearRecorders();
        if (picker) {
            const int cell = cellOf(picker, 10);
            ASSERT_GE(cell, 0);
            picker->DayButton_Action(cell);
        } else {
            SendFocus(field, false);
        }
        deliver(s);
        deliver(other);
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr) << "not back in the store";
        const auto kept = project->GetAllSessions();
        EXPECT_EQ(std::find(kept.begin(), kept.end(), s), kept.end()) << "not back in its project";
        EXPECT_TRUE(recorded.posted.isEmpty()) << recorded.posted.join(' ').toStdString();
        EXPECT_EQ(start(other), wall(2026, 12, 15, 11, 0));
        EXPECT_EQ(other->GetTimeUnrounded(), 600);
        field->SetSession(nullptr);
        other->Delete(false, nullptr, false, false);
    }
}

// B7: a day typed and not yet read when the field is clicked opens the
// calendar on the typed day; the day picked there is the user's last word,
// also when it is the day the session had before the typing, and no leaving
// of the field afterwards reads the typed text over it.
TEST_F(DaysChangedInTheDateField, ACalendarOpenedOverATypedDayTakesThePick) {
    const ScopedLocale locale(QStringLiteral("en_GB"));
    const struct {
        int picked;
        const char* expected;
    } rows[] = {
        {15, "2026-12-15 09:00:00"},  // the day it had: the typing is given up
        {10, "2026-12-10 09:00:00"},  // the day typed
        {20, "2026-12-20 09:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("picked " + std::to_string(row.picked));
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        showActive();
        RetypeText(field, QStringLiteral("10/12/2026"));
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        QPointer<CalendarPicker> picker = field->myCalendar;
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->day, 10) << "opened on the day typed";
        const int cell = cellOf(picker, row.picked);
        ASSERT_GE(cell, 0);
        picker->DayButton_Action(cell);
        SendFocus(field, false);
        deliver(s);
        EXPECT_EQ(s->TheDate().SQLDateTime().toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
        EXPECT_EQ(field->text(), Utils::DayOfTheYear(s->TheDate(), false, false));
        field->SetSession(nullptr);
    }
}

}  // namespace
