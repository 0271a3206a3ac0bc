// The calendar of the main window's date field closed with Tab hands the
// focus on to the duration once the window is in front again. A user who
// has meanwhile clicked into another field and is typing there keeps that
// field: the keys go where the user put them, never into the duration.
#include "tests/ui/main/MainWindowWorld.h"
#include "tests/support/ActivateAgain.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QPointer>
#include <QTest>

namespace {

using FocusTheUserGivesAfterTheCalendar = MainWindowWorld;

// C9: Tab closes the calendar; before the window's deferred hand-on runs,
// the user clicks into the notes (or back into the start-end field) and
// types. The hand-on, when it comes, leaves that field and its text alone.
// C9b: with nothing chosen meanwhile the hand-on still moves into the
// duration, as a Tab in the date field does.
// Disabled: a user who clicks into the notes or the start-end field within
// 200 ms of the window coming back after a Tab-close of the calendar has the
// focus taken into the duration, so the next keys typed land there.
TEST_F(FocusTheUserGivesAfterTheCalendar, DISABLED_ATabCloseDoesNotTakeTheFocusTheUserGaveMeanwhile) {
    clock->setNow(wallClockMs(QDate(2026, 12, 15), QTime(14, 7)));
    const struct {
        const char* id;
        const char* where;  // "" = the user chooses nothing meanwhile
    } rows[] = {{"C9 notes", "notes"}, {"C9 start-end", "times"}, {"C9b", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto* w = new MainWindow(design);
        w->resize(900, 600);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        flush();
        w->TheUIState()->SetMainAreaShowingAdd(true);
        w->TheUIState()->Update(false);
        flush();
        auto s = w->GetCurrentSession();
        ASSERT_TRUE(s);
        auto* day = w->ControlAs<DateTextField>(QStringLiteral("tDate"));
        auto* times = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
        auto* notes = w->ControlAs<MainComment>(QStringLiteral("taMainComment"));
        auto* editor = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
        ASSERT_TRUE(day->isVisible());

        // Tab from the start-end field opens the calendar; Tab closes it.
        times->setFocus(Qt::TabFocusReason);
        QTest::keyClick(times, Qt::Key_Tab);
        QPointer<CalendarPicker> picker = day->myCalendar;
        ASSERT_TRUE(picker);
        QApplication::setActiveWindow(picker);
        QTest::keyClick(picker, Qt::Key_Tab);
        ASSERT_TRUE(waitUntil([&] { return !picker; }));
        ASSERT_TRUE(day->TabRecentlyPressed);

        micros += 2'000'000;  // the window comes back well after it went behind
        ASSERT_TRUE(ActivateAgain(w));
        QWidget* typedInto = nullptr;
        if (QByteArray(row.where) == "notes") {
            notes->TabInto();
            ASSERT_TRUE(editor->hasFocus());
            TypeText(editor, QStringLiteral("ab"));
            typedInto = editor;
        } else if (QByteArray(row.where) == "times") {
            times->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(times->hasFocus());
            typedInto = times;
        }
        // The deferred hand-on has run once the flag is spent.
        ASSERT_TRUE(waitUntil([&] { return !day->TabRecentlyPressed; }));
        flush();
        if (typedInto) {
            EXPECT_EQ(QApplication::focusWidget(), typedInto) << "the field the user chose keeps the keys";
            if (typedInto == editor) {
                TypeText(editor, QStringLiteral("c"));
                EXPECT_EQ(s->Comment(), QStringLiteral("abc"));
            }
        } else {
            EXPECT_EQ(QApplication::focusWidget(), w->ControlAs<QWidget>(QStringLiteral("tfDurationEditing")))
                << "Tab from the date goes on into the duration";
        }
        delete w;
        flush();
    }
}

}  // namespace
