// The current session's range, day and notes fields where the user's world
// differs from a test's: a copy last changed on a computer whose clock runs
// ahead, ranges typed just after midnight and at the year's turn (the
// session's own day, never today's), a day typed and picked in either order,
// and one session shown in two windows while it is edited in one of them.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QPointer>
#include <QToolButton>

namespace {

class SessionFieldsInTwoWindows : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        window->resize(600, 300);
        range = new StartEndTimeTextField(window.get());
        range->setGeometry(10, 10, 200, 24);
        range->Init(&state);
        day = new DateTextField(window.get());
        day->setGeometry(220, 10, 150, 24);
        day->Init(&state, nullptr);
        notes = new MainComment(window.get());
        notes->setGeometry(10, 50, 400, 23);
        editor = new MainCommentEditing(window.get());
        notes->Init(editor, &state);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 250, 100, 22);
    }
    void TearDown() override {
        if (day->myCalendar)
            day->myCalendar->close();
        range->SetSession(nullptr);
        day->SetSession(nullptr);
        notes->SetSession(nullptr);
        secondWindow.reset();
        SessionFieldsFixture::TearDown();
    }
    void bind(const std::shared_ptr<Session>& s) {
        range->SetSession(s);
        day->SetSession(s);
        notes->SetSession(s);
    }
    // Last changed on a computer whose clock runs that many seconds ahead.
    static void stampedAhead(const std::shared_ptr<Session>& s, int64_t ahead) {
        const Date now = Date::now();
        s->SetLastModified(Date::fromUnixSeconds(now.UnixSeconds() + double(ahead), now.GMTOffset()));
    }
    // The cell showing that day in the open picker; -1 when none does.
    static int cellOf(CalendarPicker* picker, int d) {
        for (int cell = 0; cell < int(picker->DayButton.size()); ++cell)
            if (picker->DayButton[cell]->isVisibleTo(picker) && picker->DayButton[cell]->text() == QString::number(d))
                return cell;
        return -1;
    }
    static QString startOf(const std::shared_ptr<Session>& s) { return s->TheDate().SQLDateTime(); }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* range = nullptr;
    DateTextField* day = nullptr;
    MainComment* notes = nullptr;
    MainCommentEditing* editor = nullptr;
    QLineEdit* other = nullptr;
    std::unique_ptr<QWidget> secondWindow;
};

// C14, C15, C17: the copy here was last changed on a computer whose clock
// runs ahead. A range typed, a lone start typed, and each arrow step are
// later changes than that copy: stamped earlier, the next sync would take
// the unchanged copy for the newer one and give the user's change up. A
// range typed as it stands is no change at all and stamps nothing.
TEST_F(SessionFieldsInTwoWindows, AChangeTypedOrSteppedIsLaterThanACopyStampedAhead) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    const struct {
        const char* id;
        const char* typed;  // nullptr: the key below instead
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
        bool changes;
    } rows[] = {
        {"C14 range", "10-11", 0, Qt::NoModifier, "15 10:00-15 11:00", true},
        {"C14 lone start", "13:00", 0, Qt::NoModifier, "15 13:00-15 14:30", true},
        {"C14 over midnight", "23-1", 0, Qt::NoModifier, "15 23:00-16 01:00", true},
        {"C15 Up", nullptr, KeyCodes::Up, Qt::NoModifier, "15 09:15-15 10:30", true},
        {"C15 Down", nullptr, KeyCodes::Down, Qt::NoModifier, "15 08:45-15 10:30", true},
        {"C15 Shift+Up", nullptr, KeyCodes::Up, Qt::ShiftModifier, "15 09:00-15 10:45", true},
        {"C15 Page Down", nullptr, KeyCodes::PageDown, Qt::NoModifier, "15 08:45-15 10:30", true},
        {"C17 as it stands", "9:00-10:30", 0, Qt::NoModifier, "15 09:00-15 10:30", false},
    };
    for (int64_t ahead : {int64_t(90), int64_t(3600), int64_t(86400)}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.id) + ", " + std::to_string(ahead) + " seconds ahead");
            auto s = sessionAt(2026, 12, 15, 9, 0, 5400, QStringLiteral("call Ann"));
            stampedAhead(s, ahead);
            const double stamp = s->GetLastModified().UnixSeconds();
            bind(s);
            clearRecorders();
            if (row.typed) {
                TypeOver(range, QString::fromLatin1(row.typed));
            } else {
                EXPECT_TRUE(range->KeyDown(row.key, row.modifiers));
            }
            deliver(s);
            EXPECT_EQ(span(s).toStdString(), row.expected);
            EXPECT_EQ(s->Comment(), QStringLiteral("call Ann"));
            if (row.changes) {
                EXPECT_GT(s->GetLastModified().UnixSeconds(), stamp) << "stamped before the copy it changes";
                EXPECT_EQ(recorded.posted.count(s->UID), 1) << recorded.posted.join(' ').toStdString();
            } else {
                EXPECT_DOUBLE_EQ(s->GetLastModified().UnixSeconds(), stamp);
                EXPECT_EQ(recorded.posted.count(s->UID), 0);
            }
            bind(nullptr);
            s->Delete(false, nullptr, true, false);
        }
    }
}

// C11, C12: ranges typed just after midnight, just before it, and after the
// year's turn land on the session's own day, never on today's.
TEST_F(SessionFieldsInTwoWindows, ARangeTypedAtTheDaysTurnStaysOnTheSessionsDay) {
    const struct {
        const char* id;
        int clockY, clockMo, clockD, clockH, clockMi;
        int y, mo, d;
        int64_t seconds;
        const char* typed;
        const char* expected;
    } rows[] = {
        {"C11 after midnight", 2026, 12, 16, 0, 10, 2026, 12, 15, 5400, "10-11", "15 10:00-15 11:00"},
        {"C11 after midnight, lone start", 2026, 12, 16, 0, 10, 2026, 12, 15, 5400, "13:00", "15 13:00-15 14:30"},
        {"C11 after midnight, over it", 2026, 12, 16, 0, 10, 2026, 12, 15, 5400, "23-1", "15 23:00-16 01:00"},
        {"C11 before midnight, tomorrow's", 2026, 12, 15, 23, 55, 2026, 12, 16, 5400, "10-11", "16 10:00-16 11:00"},
        {"C11 before midnight, 9-5", 2026, 12, 15, 23, 55, 2026, 12, 16, 5400, "9-5", "16 09:00-16 17:00"},
        {"C12 after the year's turn", 2027, 1, 1, 0, 10, 2026, 12, 31, 3600, "9-5", "31 09:00-31 17:00"},
        {"C12 over the year's turn", 2027, 1, 1, 0, 10, 2026, 12, 31, 3600, "23-1", "31 23:00-01 01:00"},
        {"C12 leap day", 2028, 3, 1, 0, 10, 2028, 2, 29, 3600, "22-23", "29 22:00-29 23:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        clock->setNow(msecs(row.clockY, row.clockMo, row.clockD, row.clockH, row.clockMi, 20));
        auto s = sessionAt(row.y, row.mo, row.d, 9, 0, row.seconds);
        bind(s);
        TypeOver(range, QString::fromLatin1(row.typed));
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.expected);
        EXPECT_EQ(s->TheDate().Year(), row.y);
        EXPECT_EQ(s->TheDate().Month(), row.mo);
        bind(nullptr);
        s->Delete(false, nullptr, true, false);
    }
}

// C25: the field entered by Tab or a click and typed into at once, before
// the whole text is selected for typing over: what was typed stays, and the
// keys that follow go after it. A range read with its first digits taken
// away bills another stretch of the day.
TEST_F(SessionFieldsInTwoWindows, KeysTypedRightAfterEnteringTheRangeAreAllKept) {
    showActive();
    // The field takes the focus from the window once, just after it is set
    // up; the user starts after that.
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return !other->hasFocus(); }));
    const struct {
        const char* id;
        Qt::FocusReason reason;
        const char* first;
        const char* rest;
        const char* expected;
    } rows[] = {
        {"C25 Tab, 9 then -5", Qt::TabFocusReason, "9", "-5", "15 09:00-15 17:00"},
        {"C25 Tab, 10 then -11:45", Qt::TabFocusReason, "10", "-11:45", "15 10:00-15 11:45"},
        {"C25 click, 13 then -14", Qt::MouseFocusReason, "13", "-14", "15 13:00-15 14:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        bind(s);
        // Entered once before, so that this entry is not the first.
        range->setFocus(Qt::OtherFocusReason);
        other->setFocus();
        range->setFocus(row.reason);
        ASSERT_TRUE(range->hasFocus());
        range->selectAll();
        TypeText(range, QString::fromLatin1(row.first));
        // The event loop runs on while the user reaches for the next key.
        const QString typed = QString::fromLatin1(row.first);
        waitUntil([&] { return range->selectedText() == typed; }, 400);
        TypeText(range, QString::fromLatin1(row.rest));
        EXPECT_EQ(range->text().toStdString(), std::string(row.first) + row.rest);
        other->setFocus();
        deliver(s);
        EXPECT_EQ(span(s).toStdString(), row.expected);
        bind(nullptr);
        s->Delete(false, nullptr, true, false);
    }
}

// C8: a day typed and not yet read, then a pick in the calendar; a pick,
// then a day typed and left by Tab, Return or a click elsewhere. The last
// thing the user did is the day the session gets, its time kept.
TEST_F(SessionFieldsInTwoWindows, TheLastOfATypedDayAndAPickedDayStands) {
    showActive();
    enum Order { TypedThenPicked, TypedThenToday, TypedThenYesterday, PickedThenTyped };
    enum Leave { ByTab, ByReturn, ByClick };
    const struct {
        const char* id;
        Order order;
        const char* typed;
        int picked;  // the day cell picked, in December 2026
        Leave leave;
        const char* expected;
    } rows[] = {
        {"C8 typed, picked", TypedThenPicked, "18/12/2026", 17, ByClick, "2026-12-17 09:00:00"},
        {"C8 typed, picked the day shown", TypedThenPicked, "18/12/2026", 15, ByClick, "2026-12-15 09:00:00"},
        {"C8 typed yesterday, Today", TypedThenToday, "Yesterday", 0, ByClick, "2026-12-15 09:00:00"},
        {"C8 typed today, Yesterday", TypedThenYesterday, "today", 0, ByClick, "2026-12-14 09:00:00"},
        {"C8 picked, typed, Tab", PickedThenTyped, "18/12/2026", 17, ByTab, "2026-12-18 09:00:00"},
        {"C8 picked, typed, Return", PickedThenTyped, "18/12/2026", 17, ByReturn, "2026-12-18 09:00:00"},
        {"C8 picked, typed, click", PickedThenTyped, "18/12/2026", 17, ByClick, "2026-12-18 09:00:00"},
        {"C8 picked, typed the day shown", PickedThenTyped, "15/12/2026", 17, ByClick, "2026-12-15 09:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
        bind(s);
        auto pick = [&] {
            day->ShowCalendar();
            QPointer<CalendarPicker> picker = day->myCalendar;
            ASSERT_TRUE(picker);
            if (row.order == TypedThenToday) {
                picker->TodayButton_Action();
            } else if (row.order == TypedThenYesterday) {
                picker->YesterdayButton_Action();
            } else {
                const int cell = cellOf(picker, row.picked);
                ASSERT_GE(cell, 0);
                picker->DayButton_Action(cell);
            }
            // The picker closed, the window is the front window again.
            QApplication::setActiveWindow(window.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        };
        if (row.order == PickedThenTyped) {
            pick();
            RetypeText(day, QString::fromLatin1(row.typed));
            if (row.leave == ByTab)
                QTest::keyClick(day, Qt::Key_Tab);
            else if (row.leave == ByReturn)
                QTest::keyClick(day, Qt::Key_Return);
            other->setFocus();
        } else {
            RetypeText(day, QString::fromLatin1(row.typed));
            pick();
            other->setFocus();
        }
        deliver(s);
        EXPECT_EQ(startOf(s).toStdString(), row.expected) << "the field shows " << day->text().toStdString();
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        if (day->myCalendar)
            day->myCalendar->close();
        bind(nullptr);
        s->Delete(false, nullptr, true, false);
    }
}

// C23, C24: one session shown in two windows. Notes typed in one reach the
// other window's notes and its open editor; a range typed in one reaches the
// other's range; the other window visited without typing changes nothing;
// the notes and the range, each typed in its own window, both stand.
TEST_F(SessionFieldsInTwoWindows, OneSessionEditedInOneWindowWhileTheOtherShowsIt) {
    secondWindow = std::make_unique<QWidget>();
    secondWindow->resize(600, 300);
    UIState secondState;
    auto* range2 = new StartEndTimeTextField(secondWindow.get());
    range2->setGeometry(10, 10, 200, 24);
    range2->Init(&secondState);
    auto* notes2 = new MainComment(secondWindow.get());
    notes2->setGeometry(10, 50, 400, 23);
    auto* editor2 = new MainCommentEditing(secondWindow.get());
    notes2->Init(editor2, &secondState);
    auto* other2 = new QLineEdit(secondWindow.get());
    other2->setGeometry(10, 250, 100, 22);

    auto s = sessionAt(2026, 12, 15, 9, 0, 5400, QStringLiteral("call Ann"));
    bind(s);
    range2->SetSession(s);
    notes2->SetSession(s);
    showActive();
    // The other window's notes editor stands open under the pointer.
    notes2->ShowChildControl();
    ASSERT_TRUE(editor2->isVisibleTo(secondWindow.get()));

    notes->TabInto();
    ASSERT_TRUE(editor->hasFocus());
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(", Bo"));
    deliver(s);
    EXPECT_EQ(s->Comment(), QStringLiteral("call Ann, Bo"));
    EXPECT_EQ(editor2->toPlainText(), QStringLiteral("call Ann, Bo")) << "the open editor of the other window";
    EXPECT_EQ(notes2->toPlainText(), QStringLiteral("call Ann, Bo"));
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && !editor->isVisible(); }));

    // The range typed in the first window; the second shows it.
    TypeOver(range, QStringLiteral("10-11"));
    deliver(s);
    EXPECT_EQ(span(s).toStdString(), "15 10:00-15 11:00");
    EXPECT_EQ(range2->text(), QStringLiteral("10:00-11:00"));
    EXPECT_EQ(s->Comment(), QStringLiteral("call Ann, Bo"));

    // The second window's editor hides: its display shows the notes typed.
    editor2->HideControl();
    ASSERT_TRUE(waitUntil([&] { return notes2->isVisibleTo(secondWindow.get()); }));
    EXPECT_EQ(notes2->toPlainText(), QStringLiteral("call Ann, Bo"));

    // The second window visited without typing: nothing changes.
    const Date stamp = s->GetLastModified();
    clearRecorders();
    secondWindow->show();
    QApplication::setActiveWindow(secondWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(secondWindow.get()));
    SendFocus(range2, true);
    SendFocus(range2, false);
    notes2->TabInto();
    other2->setFocus();
    ASSERT_TRUE(waitUntil([&] { return notes2->isVisibleTo(secondWindow.get()); }));
    deliver(s);
    EXPECT_EQ(span(s).toStdString(), "15 10:00-15 11:00");
    EXPECT_EQ(s->Comment(), QStringLiteral("call Ann, Bo"));
    EXPECT_EQ(s->GetLastModified(), stamp);
    EXPECT_EQ(recorded.posted.count(s->UID), 0);

    // Notes typed in the second window while the first shows a range typed
    // and not yet left: both stand.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    SendFocus(range, true);
    range->selectAll();
    QTest::keyClick(range, Qt::Key_Delete);
    TypeText(range, QStringLiteral("14-16"));
    notes2->TabInto();
    editor2->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor2, QStringLiteral("!"));
    deliver(s);
    SendFocus(range, false);
    deliver(s);
    EXPECT_EQ(span(s).toStdString(), "15 14:00-15 16:00");
    EXPECT_EQ(s->Comment(), QStringLiteral("call Ann, Bo!"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("call Ann, Bo!"));
    EXPECT_EQ(range2->text(), QStringLiteral("14:00-16:00"));
    range2->SetSession(nullptr);
    notes2->SetSession(nullptr);
}

}  // namespace
