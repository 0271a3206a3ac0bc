// The date field's calendar over every year its arrows reach: each month's
// grid puts the 1st under its weekday with as many days as the month has,
// and a day picked in any of those years moves the bound session there, its
// clock time kept, in a form the data file reads back as the same start.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"

#include <QRegularExpression>
#include <QToolButton>

namespace {

class DaysPickedInEveryYear : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new DateTextField(window.get());
        field->setGeometry(10, 10, 200, 24);
        field->Init(&state, nullptr);
    }
    void TearDown() override {
        if (field->myCalendar)
            field->myCalendar->close();
        field->SetSession(nullptr);
        SessionFieldsFixture::TearDown();
    }
    static int cellOf(CalendarPicker* picker, int d) {
        for (int cell = 0; cell < int(picker->DayButton.size()); ++cell)
            if (picker->DayButton[cell]->isVisibleTo(picker) && picker->DayButton[cell]->text() == QString::number(d))
                return cell;
        return -1;
    }
    static int shownDays(CalendarPicker* picker) {
        int n = 0;
        for (auto* b : picker->DayButton)
            n += b->isVisibleTo(picker) ? 1 : 0;
        return n;
    }
    // The session's block of the data file read back as another session's:
    // its start, or none when the reader refuses it.
    std::optional<int64_t> readBackStart(const std::shared_ptr<Session>& s) {
        DiskIO out;
        if (!s->Write(out))
            return std::nullopt;
        QStringList lines = out.Lines();
        const QString uid = QStringLiteral("S-read-back");
        lines.replaceInStrings(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(s->UID) +
                                                  QStringLiteral("$")),
                               uid);
        DiskIO in;
        for (const QString& line : QStringList{QStringLiteral("1")} + lines)
            in.Append(line, false);
        in.ResetCursor();
        auto back = newProject(QStringLiteral("Read back"));
        std::optional<int64_t> start;
        if (back->ReadSessions(in, 24, ImportStyle{}))
            if (const auto again = app->SessionKeeper->GetSession(uid)) {
                start = again->TheDate().TotalSeconds();
                again->Delete(false, nullptr, false, false);
            }
        app->ProjectKeeper->Delete(back);
        flush();
        return start;
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DateTextField* field = nullptr;
};

// C22: the grid of every month of years across the arrows' range, leap
// years of every kind among them.
TEST_F(DaysPickedInEveryYear, EveryMonthsGridStartsUnderItsWeekday) {
    auto s = sessionAt(2026, 12, 15, 14, 30, 600);
    field->SetSession(s);
    field->ShowCalendar();
    CalendarPicker* picker = field->myCalendar;
    ASSERT_TRUE(picker);
    for (const int y : {1582, 1600, 1700, 1899, 1900, 1904, 2000, 2023, 2024, 2026, 2100, 2199, 2200, 2399}) {
        for (int m = 1; m <= 12; ++m) {
            SCOPED_TRACE(QStringLiteral("%1-%2").arg(y).arg(m).toStdString());
            picker->year = y;
            picker->month = m;
            picker->day = 1;
            picker->SetUpCalendar();
            const int first = cellOf(picker, 1);
            ASSERT_GE(first, 1) << "the 1st sits in cells 1 to 7";
            ASSERT_LE(first, 7);
            EXPECT_EQ(first % 7, QDate(y, m, 1).dayOfWeek() % 7) << "Sunday column first";
            EXPECT_EQ(shownDays(picker), QDate(y, m, 1).daysInMonth());
        }
    }
}

// C21, kind "accepted here, refused there": a day picked in any year the
// arrows reach moves the session there at its own clock time, and the data
// file reads that start back unchanged; or the pick leaves the session
// where it was. Never a start the file can't hold.
TEST_F(DaysPickedInEveryYear, APickInAnyYearIsAStartTheFileReadsBack) {
    for (const int y : {1582, 1600, 1903, 1904, 1919, 1920, 2026, 2199, 2200, 2399}) {
        SCOPED_TRACE(y);
        auto s = sessionAt(2026, 12, 15, 14, 30, 600);
        const int64_t before = s->TheDate().TotalSeconds();
        field->SetSession(s);
        field->ShowCalendar();
        CalendarPicker* picker = field->myCalendar;
        ASSERT_TRUE(picker);
        picker->year = y;
        picker->month = 6;
        picker->SetUpCalendar();
        const int cell = cellOf(picker, 15);
        ASSERT_GE(cell, 0);
        picker->DayButton_Action(cell);
        flush();
        const Date now = s->TheDate();
        if (now.TotalSeconds() != before) {
            EXPECT_EQ(now.Year(), y);
            EXPECT_EQ(now.Month(), 6);
            EXPECT_EQ(now.Day(), 15);
            EXPECT_EQ(now.Hour(), 14);
            EXPECT_EQ(now.Minute(), 30);
            EXPECT_EQ(s->GetTimeUnrounded(), 600);
        }
        const auto back = readBackStart(s);
        ASSERT_TRUE(back.has_value()) << "the data file refuses the start picked";
        EXPECT_EQ(*back, now.TotalSeconds());
        if (field->myCalendar)
            field->myCalendar->close();
        field->SetSession(nullptr);
        s->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace
