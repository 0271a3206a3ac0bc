// The current session's fields on a session that already runs over the
// night the clocks change: a range typed for it reads the clock times typed
// on the session's first day, whatever the night took or gave. A day picked
// or stepped onto the day the clocks change lands on that day. And the
// fields when the session changes elsewhere while they hold it: the range
// field focused and left untyped, the calendar closed by Escape, the notes
// being typed.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QLineEdit>
#include <QPointer>
#include <QTextCursor>
#include <QToolButton>

namespace {

class RangesOverTheChangeNight : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 260, 24);
        field->Init(&state);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 100, 100, 22);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
    QLineEdit* other = nullptr;
};

// N1-N4: Berlin in 2027, the clocks go forward at 02:00 on 28 March and back
// at 03:00 on 31 October. A session of the evening before that runs past
// midnight, retyped as a range of one day, is that range on its first day:
// the hour the night took or gave must not shorten or lengthen it. The
// same ranges on a night without a change are the control rows. N6: a
// range whose end says AM runs into the next day whatever the night did to
// its length (twenty hours on the wall are the longest taken).
TEST_F(RangesOverTheChangeNight, ARangeRetypedForASessionPastMidnightIsTheRangeTyped) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const struct {
        const char* id;
        int h;  // the session's start hour; from 22:00 it ends at 02:00 or 01:00 the next day
        int mo, d;
        int64_t seconds;
        const char* typed;
        const char* expected;
        int64_t expectedSeconds;
    } rows[] = {
        {"N4 plain night", 22, 12, 15, 4 * 3600, "10-11", "15 10:00-15 11:00", 3600},
        {"N4 plain night", 22, 12, 15, 4 * 3600, "22-23", "15 22:00-15 23:00", 3600},
        {"N4 plain night", 22, 12, 15, 4 * 3600, "9-5", "15 09:00-15 17:00", 8 * 3600},
        {"N1 autumn", 22, 10, 30, 4 * 3600, "10-11", "30 10:00-30 11:00", 3600},
        {"N2 autumn", 22, 10, 30, 4 * 3600, "22-23", "30 22:00-30 23:00", 3600},
        {"N3 autumn", 22, 10, 30, 4 * 3600, "9-5", "30 09:00-30 17:00", 8 * 3600},
        {"N3 autumn", 22, 10, 30, 4 * 3600, "23-1", "30 23:00-31 01:00", 2 * 3600},
        {"N1 spring", 22, 3, 27, 3 * 3600, "10-11", "27 10:00-27 11:00", 3600},
        {"N2 spring", 22, 3, 27, 3 * 3600, "22-23", "27 22:00-27 23:00", 3600},
        {"N3 spring", 22, 3, 27, 3 * 3600, "9-5", "27 09:00-27 17:00", 8 * 3600},
        {"N3 spring", 22, 3, 27, 3 * 3600, "23-1", "27 23:00-28 01:00", 2 * 3600},
        {"N6 plain night", 9, 12, 15, 5400, "9-5 AM", "15 09:00-16 05:00", 20 * 3600},
        {"N6 autumn", 9, 10, 30, 5400, "9-5 AM", "30 09:00-31 05:00", 21 * 3600},
        {"N6 autumn", 9, 10, 30, 5400, "10 PM to 3AM", "30 22:00-31 03:00", 6 * 3600},
        {"N6 autumn", 22, 10, 30, 4 * 3600, "10 PM to 3AM", "30 22:00-31 03:00", 6 * 3600},
        {"N6 spring", 9, 3, 27, 5400, "9-5 AM", "27 09:00-28 05:00", 19 * 3600},
    };
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.id) + " " + row.typed + (h24 ? " (24-hour)" : " (12-hour)"));
            clock->setNow(msecs(2027, row.mo, row.d + 1, 12, 0));
            auto s = sessionAt(2027, row.mo, row.d, row.h, 0, row.seconds);
            ASSERT_EQ(s->GetEndTimeUnrounded().Day(), row.h == 22 ? row.d + 1 : row.d);
            field->SetSession(s);
            TypeOver(field, QString::fromLatin1(row.typed));
            deliver(s);
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->GetTimeUnrounded(), row.expectedSeconds);
            field->SetSession(nullptr);
        }
    }
    // N7: Lord Howe moves its clocks by half an hour: forward at 02:00 on
    // 3 October 2027, back at 02:00 on 4 April 2027.
    const struct {
        const char* id;
        int mo, d;
        const char* typed;
        const char* expected;
        int64_t expectedSeconds;
    } halfHour[] = {
        {"N7 forward", 10, 2, "10-11", "02 10:00-02 11:00", 3600},
        {"N7 forward", 10, 2, "9-5", "02 09:00-02 17:00", 8 * 3600},
        {"N7 back", 4, 3, "10-11", "03 10:00-03 11:00", 3600},
        {"N7 back", 4, 3, "9-5", "03 09:00-03 17:00", 8 * 3600},
        {"N7 back", 4, 3, "22-23", "03 22:00-03 23:00", 3600},
    };
    const ScopedTZ lordHowe("Australia/Lord_Howe");
    clock->followSystemZone();
    use24Hour(true);
    for (const auto& row : halfHour) {
        SCOPED_TRACE(std::string(row.id) + " " + row.typed);
        clock->setNow(msecs(2027, row.mo, row.d + 1, 12, 0));
        auto s = sessionAt(2027, row.mo, row.d, 22, 0, 4 * 3600);
        ASSERT_EQ(s->GetEndTimeUnrounded().Day(), row.d + 1);
        field->SetSession(s);
        TypeOver(field, QString::fromLatin1(row.typed));
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), row.expectedSeconds);
        field->SetSession(nullptr);
    }
}

// N5: the field has the focus and nothing is typed when the session is
// moved elsewhere (another window, a sync); leaving it keeps the other
// side's times and shows them, never the times the field held before.
TEST_F(RangesOverTheChangeNight, AFieldLeftUntypedShowsATimeMovedWhileItHadTheFocus) {
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    showActive();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->GotFocus; }));
    const QString before = field->text();
    s->SetDate(wallClockDate(QDate(2026, 12, 15), QTime(13, 0)));
    deliver(s);
    EXPECT_EQ(field->text(), before) << "the text is not replaced under the focus";
    QTest::keyClick(field, Qt::Key_Tab);
    other->setFocus();
    deliver(s);
    EXPECT_EQ(span(s), QStringLiteral("15 13:00-15 14:30"));
    EXPECT_NE(field->text(), before) << "the field shows the session's new times once left";
    const QString shown = field->text();
    field->SetSession(nullptr);
    auto fresh = sessionAt(2026, 12, 15, 13, 0, 5400);
    field->SetSession(fresh);
    EXPECT_EQ(shown, field->text());
}

}  // namespace

namespace {

class DaysOntoTheChangeDay : public SessionFieldsFixture {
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

// P1-P3: Berlin in 2027. A session in the small hours moved onto the day
// the clocks change, by a pick, an arrow step or a month step, lands on that
// day (never the day before or after) and keeps its length; where its
// clock time exists on that day it keeps it too.
TEST_F(DaysOntoTheChangeDay, ASessionOfTheSmallHoursLandsOnTheDayChosen) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    clock->setNow(msecs(2027, 1, 15, 10, 0));
    const struct {
        const char* id;
        int mo, d, h, mi;
        const char* how;
        int toMo, toD;
        int wallH;  // -1: the clock time does not exist that day
    } rows[] = {
        {"P1 spring", 3, 27, 2, 30, "up", 3, 28, -1},
        {"P1 spring", 3, 29, 2, 30, "down", 3, 28, -1},
        {"P1 spring", 2, 28, 2, 30, "shift-up", 3, 28, -1},
        {"P1 spring", 3, 20, 2, 30, "pick", 3, 28, -1},
        {"P2 spring", 3, 20, 1, 30, "pick", 3, 28, 1},
        {"P2 spring", 3, 20, 3, 30, "pick", 3, 28, 3},
        {"P3 autumn", 10, 30, 2, 30, "up", 10, 31, 2},
        {"P3 autumn", 11, 1, 2, 30, "down", 10, 31, 2},
        {"P3 autumn", 10, 20, 2, 30, "pick", 10, 31, 2},
        {"P3 autumn", 10, 20, 23, 30, "pick", 10, 31, 23},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.how + " from " + std::to_string(row.mo) + "-" +
                     std::to_string(row.d) + " " + std::to_string(row.h) + ":" + std::to_string(row.mi));
        auto s = sessionAt(2027, row.mo, row.d, row.h, row.mi, 1800);
        field->SetSession(s);
        const std::string how = row.how;
        if (how == "up") {
            QTest::keyClick(field, Qt::Key_Up);
        } else if (how == "down") {
            QTest::keyClick(field, Qt::Key_Down);
        } else if (how == "shift-up") {
            QTest::keyClick(field, Qt::Key_Up, Qt::ShiftModifier);
        } else {
            field->ShowCalendar();
            QPointer<CalendarPicker> picker = field->myCalendar;
            ASSERT_TRUE(picker);
            const int cell = cellOf(picker, row.toD);
            ASSERT_GE(cell, 0);
            picker->DayButton_Action(cell);
        }
        deliver(s);
        EXPECT_EQ(s->TheDate().Month(), row.toMo);
        EXPECT_EQ(s->TheDate().Day(), row.toD);
        EXPECT_EQ(s->GetTimeUnrounded(), 1800);
        if (row.wallH >= 0) {
            EXPECT_EQ(s->TheDate().Hour(), row.wallH);
            EXPECT_EQ(s->TheDate().Minute(), row.mi);
        }
        field->SetSession(nullptr);
    }
}

// P4: the calendar is open when the session is moved to another day
// elsewhere; Escape closes it without a pick, and the session keeps the day
// and time the other side gave it, shown by the field.
TEST_F(DaysOntoTheChangeDay, EscapeAfterTheSessionMovedUnderTheCalendarKeepsTheMove) {
    auto s = sessionAt(2026, 12, 15, 23, 30, 900);
    field->SetSession(s);
    showActive();
    field->ShowCalendar();
    QPointer<CalendarPicker> picker = field->myCalendar;
    ASSERT_TRUE(picker);
    s->SetDate(wallClockDate(QDate(2026, 12, 17), QTime(8, 0)));
    deliver(s);
    QTest::keyClick(picker, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !picker || !picker->isVisible(); }));
    deliver(s);
    EXPECT_EQ(span(s), QStringLiteral("17 08:00-17 08:15"));
    EXPECT_TRUE(waitUntil([&] { return field->GetDate() && field->GetDate()->SQLDate() == QStringLiteral("2026-12-17"); }))
        << field->text().toStdString();
}

}  // namespace

namespace {

class NotesTypedWhileTheSessionChanges : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        window->resize(500, 600);
        display = new MainComment(window.get());
        display->setGeometry(20, 20, 400, 23);
        editor = new MainCommentEditing(window.get());
        display->Init(editor, &state);
        other = new QLineEdit(window.get());
        other->setGeometry(20, 500, 100, 22);
        showActive();
    }
    void TearDown() override {
        display->SetSession(nullptr);
        SessionFieldsFixture::TearDown();
    }

    UIState state;
    MainComment* display = nullptr;
    MainCommentEditing* editor = nullptr;
    QLineEdit* other = nullptr;
};

// T1-T3: the user is typing in the middle of the notes when another window,
// a sync or the phone changes the same session's start, its length, or
// sends back the very notes typed so far. The text, the caret and the
// other side's change all stand: the next key lands where the caret was.
TEST_F(NotesTypedWhileTheSessionChanges, TheTextAndTheCaretStayAndTheOtherChangeStands) {
    const struct {
        const char* id;
        const char* change;
        const char* span;
    } rows[] = {
        {"T1", "start", "15 13:00-15 14:00"},
        {"T2", "length", "15 09:00-15 11:00"},
        {"T3", "same notes", "15 09:00-15 10:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.change);
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600, QStringLiteral("call Dana"));
        display->SetSession(s);
        display->TabInto();
        ASSERT_TRUE(editor->hasFocus());
        auto c = editor->textCursor();
        c.setPosition(5);  // after "call "
        editor->setTextCursor(c);
        TypeText(editor, QStringLiteral("and mail "));
        deliver(s);
        ASSERT_EQ(s->Comment(), QStringLiteral("call and mail Dana"));
        const std::string change = row.change;
        if (change == "start") {
            s->SetDate(wallClockDate(QDate(2026, 12, 15), QTime(13, 0)));
        } else if (change == "length") {
            s->SetTime(7200);
            s->Update(false, false, std::nullopt, false);
        } else {
            s->SetComment(QStringLiteral("call and mail Dana"));
            s->Update(false, false, std::nullopt, false);
        }
        deliver(s);
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("call and mail Dana"));
        TypeText(editor, QStringLiteral("+"));
        deliver(s);
        EXPECT_EQ(s->Comment(), QStringLiteral("call and mail +Dana"));
        other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return !editor->isVisible(); }));
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.span);
        EXPECT_EQ(display->toPlainText(), QStringLiteral("call and mail +Dana"));
        display->SetSession(nullptr);
    }
}

}  // namespace
