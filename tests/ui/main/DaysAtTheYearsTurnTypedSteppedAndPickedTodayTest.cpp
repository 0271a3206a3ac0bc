// The current session's date field at the year's turn and around 29
// February: the words Today and Yesterday, weekday names typed in front of
// a day, the arrow steps (in Berlin, onto the days the clocks change), and
// the calendar's Today and Yesterday buttons. Each moves only the day; the
// session keeps its time of day and its length.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"

#include <QPointer>

namespace {

class DaysAtTheYearsTurn : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        use24Hour(false);  // en_US: "Dec 31, 2026"
        field = new DateTextField(window.get());
        field->setGeometry(10, 10, 200, 24);
        field->Init(&state, nullptr);
    }
    void setClock(int y, int mo, int d, int h, int mi) { clock->setNow(msecs(y, mo, d, h, mi)); }
    static QString start(const std::shared_ptr<Session>& s) { return s->TheDate().SQLDateTime().left(19); }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DateTextField* field = nullptr;
};

// D1, D2: words and weekday names typed, then Return. The clock stands
// just after midnight of the day named.
TEST_F(DaysAtTheYearsTurn, WordsAndWeekdayNamesTyped) {
    const struct {
        const char* id;
        int clockY, clockMo, clockD;
        int y, mo, d;  // the session, at 9:00 for an hour
        const char* typed;
        const char* expected;
    } rows[] = {
        {"D1", 2027, 1, 1, 2027, 1, 1, "yesterday", "2026-12-31 09:00:00"},
        {"D1", 2027, 1, 1, 2027, 1, 1, "  YESTERDAY ", "2026-12-31 09:00:00"},
        {"D1", 2027, 1, 1, 2026, 12, 15, " TODAY ", "2027-01-01 09:00:00"},
        {"D1", 2028, 3, 1, 2028, 3, 1, "Yesterday", "2028-02-29 09:00:00"},
        {"D2", 2027, 1, 1, 2027, 1, 1, "Thursday, Dec 31, 2026", "2026-12-31 09:00:00"},
        {"D2", 2027, 1, 1, 2027, 1, 1, "thursday Dec 31, 2026", "2026-12-31 09:00:00"},
        {"D2", 2028, 3, 1, 2028, 3, 1, "Tuesday, Feb 29, 2028", "2028-02-29 09:00:00"},
        // Added after reading: a comma with no blank after it.
        {"D2", 2027, 1, 1, 2027, 1, 1, "Dec 31,2026", "2026-12-31 09:00:00"},
        {"D2", 2027, 1, 1, 2027, 1, 1, "Thursday,Dec 31,2026", "2026-12-31 09:00:00"},
    };
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " typed \"" + row.typed + "\"");
        setClock(row.clockY, row.clockMo, row.clockD, 0, 10);
        auto s = sessionAt(row.y, row.mo, row.d, 9, 0, 3600);
        field->SetSession(s);
        field->setFocus();
        field->selectAll();
        TypeText(field, QString::fromLatin1(row.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(start(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        EXPECT_EQ(dialogs.beeps, 0);
        dialogs.beeps = 0;
        field->SetSession(nullptr);
    }
}

// D3: the arrow steps over the year's end, onto and off 29 February, and in
// Berlin onto the days the clocks change, and a summer day typed for a
// winter session: 9:00 on the wall of the new day, the length kept.
TEST_F(DaysAtTheYearsTurn, StepsOverTheYearsEndTheLeapDayAndTheClockChanges) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    setClock(2026, 12, 15, 14, 7);
    const struct {
        int y, mo, d;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* expected;
    } rows[] = {
        {2026, 12, 31, Qt::Key_Up, Qt::NoModifier, "2027-01-01 09:00:00"},
        {2026, 12, 15, Qt::Key_Up, Qt::ShiftModifier, "2027-01-15 09:00:00"},
        {2027, 1, 15, Qt::Key_Down, Qt::ShiftModifier, "2026-12-15 09:00:00"},
        {2028, 2, 28, Qt::Key_Up, Qt::NoModifier, "2028-02-29 09:00:00"},
        {2028, 3, 29, Qt::Key_Down, Qt::ShiftModifier, "2028-02-29 09:00:00"},
        {2027, 2, 28, Qt::Key_Up, Qt::NoModifier, "2027-03-01 09:00:00"},
        {2026, 3, 28, Qt::Key_Up, Qt::NoModifier, "2026-03-29 09:00:00"},
        {2026, 10, 26, Qt::Key_Down, Qt::NoModifier, "2026-10-25 09:00:00"},
        {2026, 10, 24, Qt::Key_PageUp, Qt::NoModifier, "2026-10-25 09:00:00"},
    };
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.y) + "-" + std::to_string(row.mo) + "-" + std::to_string(row.d) + " to " +
                     row.expected);
        auto s = sessionAt(row.y, row.mo, row.d, 9, 0, 5400);
        field->SetSession(s);
        field->setFocus();
        QTest::keyClick(field, row.key, row.mods);
        EXPECT_EQ(start(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
        field->SetSession(nullptr);
    }
    auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
    field->SetSession(s);
    field->setFocus();
    field->selectAll();
    TypeText(field, QStringLiteral("Jul 15, 2026"));
    QTest::keyClick(field, Qt::Key_Tab);
    SendFocus(field, false);
    EXPECT_EQ(start(s), QStringLiteral("2026-07-15 09:00:00")) << "a summer day typed for a winter session";
    EXPECT_EQ(s->TheDate().GMTOffset(), 2.0);
    EXPECT_EQ(s->GetTimeUnrounded(), 5400);
}

// D5: the calendar's Today and Yesterday, pressed at 10:05 on 1 January
// 2027, give the session that day and keep its 9:00 and its length.
TEST_F(DaysAtTheYearsTurn, TheCalendarsTodayAndYesterdayKeepTheSessionsTime) {
    showActive();
    setClock(2027, 1, 1, 10, 5);
    const struct {
        bool today;
        const char* expected;
    } rows[] = {{true, "2027-01-01 09:00:00"}, {false, "2026-12-31 09:00:00"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.today ? "Today" : "Yesterday");
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        field->SetSession(s);
        field->ShowCalendar();
        QPointer<CalendarPicker> picker = field->myCalendar;
        ASSERT_TRUE(picker);
        if (row.today)
            picker->TodayButton_Action();
        else
            picker->YesterdayButton_Action();
        ASSERT_TRUE(waitUntil([&] { return !picker; }));
        EXPECT_EQ(start(s).toStdString(), row.expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
        EXPECT_EQ(field->GetDate()->SQLDate(), QString::fromLatin1(row.expected).left(10));
        field->SetSession(nullptr);
    }
}

}  // namespace
