// The current session's fields where the wall clock says less than the
// moment: a range shown in the hour the clocks repeat, visited and left, is
// the range it was; a day step of a session timing keeps it from starting
// after now. And the notes: a character typed or removed between line ends
// that came from elsewhere leaves the other line ends as they came.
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
#include <QToolButton>
#include <QTextCursor>

#include <optional>

namespace {

class FieldsAtTheRepeatedHour : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        field = new StartEndTimeTextField(window.get());
        field->setGeometry(10, 10, 260, 24);
        field->Init(&state);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 100, 100, 22);
    }
    std::shared_ptr<Session> sessionFrom(const QString& start, int64_t seconds) {
        auto s = project->AddSession(localDate(start), seconds, QString(), nullptr, Currency(), Currency(), QString(),
                                     true, false, nullptr, false, QString(), true, false);
        clearRecorders();
        return s;
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* field = nullptr;
    QLineEdit* other = nullptr;
};

// C18: Berlin, 25 October 2026, the clocks go back from 03:00 to 02:00. A
// session whose ends fall in the repeated hour shows that hour's wall clock;
// a visit that leaves the text as shown (an edit undone at once) must not
// move the session to the other pass of the hour nor change its length.
TEST_F(FieldsAtTheRepeatedHour, AVisitLeavingTheShownTextKeepsTheMoments) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    clock->setNow(localTextMs(QStringLiteral("2026-10-25 12:00:00 +01:00")));
    const struct {
        const char* id;
        const char* start;
        int64_t seconds;
    } rows[] = {
        {"C18 second pass", "2026-10-25 02:15:00 +01:00", 1800},
        {"C18 first pass", "2026-10-25 02:15:00 +02:00", 1800},
        {"C18 first to second", "2026-10-25 02:30:00 +02:00", 3600},
        {"C18 before to second", "2026-10-25 01:30:00 +02:00", 7200},
        {"C18 second to after", "2026-10-25 02:30:00 +01:00", 3600},
    };
    showActive();
    for (bool h24 : {true, false}) {
        use24Hour(h24);
        for (const auto& row : rows) {
            auto s = sessionFrom(QString::fromLatin1(row.start), row.seconds);
            const QString start = localText(s->TheDate());
            field->SetSession(s);
            const QString shown = field->text();
            SCOPED_TRACE(std::string(row.id) + " shows " + shown.toStdString() + (h24 ? " (24-hour)" : " (12-hour)"));
            field->setFocus();
            ASSERT_TRUE(waitUntil([&] { return field->GotFocus; }));
            field->end(false);
            TypeText(field, QStringLiteral("x"));
            QTest::keyClick(field, Qt::Key_Backspace);
            ASSERT_EQ(field->text(), shown);
            other->setFocus();
            deliver(s);
            EXPECT_EQ(localText(s->TheDate()), start);
            EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
            field->SetSession(nullptr);
        }
    }
}

}  // namespace

namespace {

class DayStepsOfTheCurrentSession : public SessionFieldsFixture {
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

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    DateTextField* field = nullptr;
};

// C19: a session timing since 14:00 today, the clock at 14:07:33. A day
// step moves its start to that day at 14:00; it goes on timing, and its
// time is the time it has run, never less (a start moved past now keeps
// the timer's length, as a start typed for it does).
TEST_F(DayStepsOfTheCurrentSession, AStepMovesATimerAndKeepsItsTime) {
    const struct {
        const char* id;
        Qt::Key key;
        int day;  // of December 2026
    } rows[] = {
        {"C19 back", Qt::Key_Down, 14},
        {"C19 forward", Qt::Key_Up, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = sessionAt(2026, 12, 15, 14, 0, 0);
        clock->setNow(msecs(2026, 12, 15, 14, 0, 0));
        s->StartTiming(false);
        clock->setNow(msecs(2026, 12, 15, 14, 7, 33));
        deliver(s);
        clearRecorders();
        field->SetSession(s);
        QTest::keyClick(field, row.key);
        deliver(s);
        EXPECT_EQ(s->TheDate().Day(), row.day);
        EXPECT_EQ(s->TheDate().Hour(), 14);
        EXPECT_EQ(s->TheDate().Minute(), 0);
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(s->GetTimeUnrounded(), 7 * 60 + 33);
        advance(60);
        EXPECT_EQ(s->GetTimeUnrounded(), 8 * 60 + 33);
        field->SetSession(nullptr);
        s->StopTiming(true, true);
    }
}

// C21: Berlin. A step forward and one back return the session to the moment
// it had, its length kept: from the second pass of the hour the clocks
// repeat (25 October 2026), and from the day before a night whose hour the
// clocks skip (28 March 2026 02:30, a time 29 March does not have).
TEST_F(DayStepsOfTheCurrentSession, ForwardAndBackReturnToTheMomentItHad) {
    std::optional<ScopedTZ> zone;
    zone.emplace("Europe/Berlin");
    clock->followSystemZone();
    clock->setNow(localTextMs(QStringLiteral("2026-11-02 12:00:00 +01:00")));
    const struct {
        const char* id;
        const char* start;
        Qt::Key first, second;
    } rows[] = {
        {"C21 second pass, up then down", "2026-10-25 02:15:00 +01:00", Qt::Key_Up, Qt::Key_Down},
        {"C21 first pass, down then up", "2026-10-25 02:15:00 +02:00", Qt::Key_Down, Qt::Key_Up},
        {"C21 before the skipped hour, up then down", "2026-03-28 02:30:00 +01:00", Qt::Key_Up, Qt::Key_Down},
        {"C21 after the skipped hour, down then up", "2026-03-30 02:30:00 +02:00", Qt::Key_Down, Qt::Key_Up},
    };
    const struct {
        const char* id;
        const char* start;
        Qt::Key first, second;
    } lordHowe[] = {
        // Lord Howe skips half an hour, 02:00 to 02:30, on 4 October 2026.
        {"C21 Lord Howe, up then down", "2026-10-03 02:15:00 +10:30", Qt::Key_Up, Qt::Key_Down},
        {"C21 Lord Howe, down then up", "2026-10-05 02:15:00 +11:00", Qt::Key_Down, Qt::Key_Up},
    };
    const auto stepBackAndForth = [&](const auto& row) {
        SCOPED_TRACE(row.id);
        auto s = project->AddSession(localDate(QString::fromLatin1(row.start)), 1800, QString(), nullptr, Currency(),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        clearRecorders();
        const QString start = localText(s->TheDate());
        field->SetSession(s);
        QTest::keyClick(field, row.first);
        const QString between = localText(s->TheDate());
        QTest::keyClick(field, row.second);
        deliver(s);
        EXPECT_EQ(localText(s->TheDate()).toStdString(), start.toStdString()) << "by way of " << between.toStdString();
        EXPECT_EQ(s->GetTimeUnrounded(), 1800);
        field->SetSession(nullptr);
    };
    for (const auto& row : rows)
        stepBackAndForth(row);
    zone.emplace("Australia/Lord_Howe");
    clock->followSystemZone();
    for (const auto& row : lordHowe)
        stepBackAndForth(row);
    zone.emplace("Europe/Berlin");
    clock->followSystemZone();

    // A start moved elsewhere while the field is bound is the one the next
    // step keeps: the clock time it lost on the way is not put back.
    SCOPED_TRACE("C21 a start moved elsewhere in between");
    auto s = project->AddSession(localDate(QStringLiteral("2026-03-28 02:30:00 +01:00")), 1800, QString(), nullptr,
                                 Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    clearRecorders();
    field->SetSession(s);
    QTest::keyClick(field, Qt::Key_Up);
    s->SetDate(localDate(QStringLiteral("2026-03-29 04:15:00 +02:00")));
    deliver(s);
    QTest::keyClick(field, Qt::Key_Down);
    deliver(s);
    EXPECT_EQ(localText(s->TheDate()).toStdString(), "2026-03-28 04:15:00 +01:00");
    EXPECT_EQ(s->GetTimeUnrounded(), 1800);
    field->SetSession(nullptr);
}

// C23: the same through the calendar: 28 March 2026 02:30 picked onto the
// 29th, then back onto the 28th, starts at 02:30 again.
TEST_F(DayStepsOfTheCurrentSession, PickedThereAndBackReturnsToTheMomentItHad) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    clock->setNow(localTextMs(QStringLiteral("2026-04-02 12:00:00 +02:00")));
    auto s = project->AddSession(localDate(QStringLiteral("2026-03-28 02:30:00 +01:00")), 1800, QString(), nullptr,
                                 Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    clearRecorders();
    field->SetSession(s);
    for (int day : {29, 28}) {
        SCOPED_TRACE(day);
        field->ShowCalendar();
        QPointer<CalendarPicker> picker = field->myCalendar;
        ASSERT_TRUE(picker);
        int cell = -1;
        for (int j = 0; j < int(picker->DayButton.size()); ++j)
            if (picker->DayButton[j]->isVisibleTo(picker) && picker->DayButton[j]->text() == QString::number(day))
                cell = j;
        ASSERT_GE(cell, 0);
        picker->DayButton_Action(cell);
        deliver(s);
        EXPECT_EQ(s->TheDate().Day(), day);
    }
    EXPECT_EQ(localText(s->TheDate()).toStdString(), "2026-03-28 02:30:00 +01:00");
    EXPECT_EQ(s->GetTimeUnrounded(), 1800);
    field->SetSession(nullptr);
}

}  // namespace

namespace {

class NotesBetweenLineEnds : public SessionFieldsFixture {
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
    }
    void caretAt(int position) {
        auto c = editor->textCursor();
        c.setPosition(position);
        editor->setTextCursor(c);
    }

    UIState state;
    MainComment* display = nullptr;
    MainCommentEditing* editor = nullptr;
    QLineEdit* other = nullptr;
};

// C20: notes written on another computer with CR LF, lone CR and U+2028
// line ends; the user types or removes one character in the middle (the
// caret counted in the editor's text, where each line end is one
// character). The character changes; every line end not touched stays as
// it came, also once the editor is left.
TEST_F(NotesBetweenLineEnds, AnEditInTheMiddleKeepsTheOtherLineEnds) {
    const struct {
        const char* id;
        QString notes;
        int caret;
        Qt::Key key;  // Key_Exclam types "!"
        QString expected;
    } rows[] = {
        {"C20 typed after the first line end", QStringLiteral("a\r\nb\r\nc"), 2, Qt::Key_Exclam,
         QStringLiteral("a\r\n!b\r\nc")},
        {"C20 typed before the first line end", QStringLiteral("a\r\nb\r\nc"), 1, Qt::Key_Exclam,
         QStringLiteral("a!\r\nb\r\nc")},
        {"C20 typed in the last line", QStringLiteral("a\r\nb\rc\u2028d"), 7, Qt::Key_Exclam,
         QStringLiteral("a\r\nb\rc\u2028d!")},
        {"C20 typed between mixed ends", QStringLiteral("a\rb\r\nc\u2028d"), 3, Qt::Key_Exclam,
         QStringLiteral("a\rb!\r\nc\u2028d")},
        {"C20 a character removed", QStringLiteral("ab\r\ncd\r\nef"), 4, Qt::Key_Backspace,
         QStringLiteral("ab\r\nd\r\nef")},
        {"C20 a line end removed", QStringLiteral("ab\r\ncd\r\nef"), 3, Qt::Key_Backspace,
         QStringLiteral("abcd\r\nef")},
    };
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = sessionAt(2026, 12, 15, 9, 0, 60, row.notes);
        display->SetSession(s);
        display->TabInto();
        ASSERT_TRUE(editor->hasFocus());
        caretAt(row.caret);
        if (row.key == Qt::Key_Exclam)
            QTest::keyClick(editor, '!');
        else
            QTest::keyClick(editor, row.key);
        EXPECT_EQ(s->Comment(), row.expected);
        // C22: undone and done again, the notes are what they were each time.
        editor->undo();
        EXPECT_EQ(s->Comment(), row.notes) << "undone";
        editor->redo();
        EXPECT_EQ(s->Comment(), row.expected) << "done again";
        other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return display->isVisible() && !editor->isVisible(); }));
        deliver(s);
        EXPECT_EQ(s->Comment(), row.expected);
        display->SetSession(nullptr);
    }
}

}  // namespace
