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
#include "ui/controls/KeyState.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QPointer>
#include <QTimer>
#include <QTest>

namespace {

using FocusTheUserGivesAfterTheCalendar = MainWindowWorld;

// The start-end field clears the window's focus once, a moment after the
// window is built; its timer is the field's only one.
bool startUpFocusClearDone(StartEndTimeTextField* times) {
    const auto* timer = times->findChild<QTimer*>();
    return !timer || !timer->isActive();
}

// C9: Tab closes the calendar; before the window's deferred hand-on runs,
// the user clicks into the notes (or back into the start-end field) and
// types. The hand-on, when it comes, leaves that field and its text alone.
// C9b: with nothing chosen meanwhile the hand-on still moves into the
// duration, as a Tab in the date field does.
TEST_F(FocusTheUserGivesAfterTheCalendar, ATabCloseDoesNotTakeTheFocusTheUserGaveMeanwhile) {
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
        // The start-up clear of the focus, 100 ms after the window is built,
        // is long past when a user starts to work in it.
        ASSERT_TRUE(waitUntil([&] { return startUpFocusClearDone(times); }));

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

// The main window with an entry being added, shown and in front.
struct AddArea {
    MainWindow* w;
    std::shared_ptr<Session> s;
    DateTextField* day;
    StartEndTimeTextField* times;
    MainComment* notes;
    MainCommentEditing* editor;
    QWidget* duration;
};

class FocusAfterComingBack : public MainWindowWorld {
protected:
    AddArea open() {
        clock->setNow(wallClockMs(QDate(2026, 12, 15), QTime(14, 7)));
        auto* w = new MainWindow(design);
        w->resize(900, 600);
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        flush();
        w->TheUIState()->SetMainAreaShowingAdd(true);
        w->TheUIState()->Update(false);
        flush();
        auto* times = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
        EXPECT_TRUE(waitUntil([&] { return startUpFocusClearDone(times); }));
        return {w,
                w->GetCurrentSession(),
                w->ControlAs<DateTextField>(QStringLiteral("tDate")),
                w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime")),
                w->ControlAs<MainComment>(QStringLiteral("taMainComment")),
                w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing")),
                w->ControlAs<QWidget>(QStringLiteral("tfDurationEditing"))};
    }
    // Lets every deferred call of an activation run: the focus clear and the
    // calendar's hand-on 200 ms later.
    static void letDeferredWorkRun() { QTest::qWait(500); }
    // The user goes to another window and, a while later, comes back.
    bool comeBackAfterAWhile(QWidget* window) {
        QWidget other;
        other.show();
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other))
            return false;
        micros += 2'000'000;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
};

// C8, C9: the window coming back to the front takes away the focus it gave
// back to a field, but not the focus of a field the user clicked into at
// once: the keys typed there stay there. With no calendar involved.
TEST_F(FocusAfterComingBack, TheFieldClickedAtOnceKeepsTheKeys) {
    const struct {
        const char* id;
        const char* before;   // the field the user was in when the window went behind
        const char* clicked;  // "" = the user clicks nothing
    } rows[] = {{"C9 notes", "times", "notes"}, {"C9 start-end", "notes", "times"}, {"C8 nothing", "notes", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        AddArea a = open();
        ASSERT_TRUE(a.s);
        auto enter = [&](const char* field) -> QWidget* {
            if (QByteArray(field) == "notes") {
                a.notes->TabInto();
                return a.editor;
            }
            if (QByteArray(field) == "times") {
                a.times->setFocus(Qt::MouseFocusReason);
                return a.times;
            }
            return nullptr;
        };
        ASSERT_TRUE(enter(row.before)->hasFocus());
        ASSERT_TRUE(comeBackAfterAWhile(a.w));
        QWidget* chosen = enter(row.clicked);
        letDeferredWorkRun();
        if (chosen) {
            EXPECT_EQ(QApplication::focusWidget(), chosen) << "the field clicked into keeps the focus";
        } else {
            EXPECT_EQ(a.w->focusWidget(), nullptr) << "the focus given back on coming to the front is cleared";
        }
        delete a.w;
        flush();
    }
}

// C4: a Tab that closes the calendar at once, before the window counts as
// having come back, is handed on then and there, and is not kept to move the
// focus into the duration at some later return of the window, away from the
// notes the user has been typing in since.
TEST_F(FocusAfterComingBack, AQuickTabThroughTheCalendarIsNotHandedOnAtALaterReturn) {
    AddArea a = open();
    ASSERT_TRUE(a.s);
    a.times->setFocus(Qt::TabFocusReason);
    QTest::keyClick(a.times, Qt::Key_Tab);
    QPointer<CalendarPicker> picker = a.day->myCalendar;
    ASSERT_TRUE(picker);
    QApplication::setActiveWindow(picker);
    QTest::keyClick(picker, Qt::Key_Tab);  // the steady clock stands still: well within half a second
    ASSERT_TRUE(waitUntil([&] { return !picker; }));
    a.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a.w));
    letDeferredWorkRun();
    EXPECT_EQ(QApplication::focusWidget(), a.duration) << "the Tab moves on into the duration";

    a.notes->TabInto();
    ASSERT_TRUE(a.editor->hasFocus());
    TypeText(a.editor, QStringLiteral("ab"));
    ASSERT_TRUE(comeBackAfterAWhile(a.w));
    letDeferredWorkRun();
    EXPECT_NE(a.w->focusWidget(), a.duration) << "a later return does not hand the old Tab on";
    EXPECT_EQ(a.s->Comment(), QStringLiteral("ab"));
}

// C7: Shift+Tab closes the calendar and the Shift key is let go at once, as
// it is: the focus goes back to the start-end field once the window is in
// front again, as Shift+Tab in the date field does; plain Tab goes on into
// the duration.
TEST_F(FocusAfterComingBack, ShiftTabThatClosesTheCalendarGoesBack) {
    bool shiftHeld = false;
    auto shift = [&] { return shiftHeld ? Qt::KeyboardModifiers(Qt::ShiftModifier) : Qt::NoModifier; };
    KeyState::setSources(shift, shift);
    struct PutQtsKeysBack {
        ~PutQtsKeysBack() { KeyState::setSources({}, {}); }
    } putBack;
    for (const bool withShift : {true, false}) {
        SCOPED_TRACE(withShift ? "C7 Shift+Tab" : "C7 Tab");
        AddArea a = open();
        ASSERT_TRUE(a.s);
        a.times->setFocus(Qt::TabFocusReason);
        QTest::keyClick(a.times, Qt::Key_Tab);
        QPointer<CalendarPicker> picker = a.day->myCalendar;
        ASSERT_TRUE(picker);
        QApplication::setActiveWindow(picker);
        shiftHeld = withShift;
        QTest::keyClick(picker, withShift ? Qt::Key_Backtab : Qt::Key_Tab,
                        withShift ? Qt::ShiftModifier : Qt::NoModifier);
        shiftHeld = false;
        ASSERT_TRUE(waitUntil([&] { return !picker; }));
        ASSERT_TRUE(comeBackAfterAWhile(a.w));
        ASSERT_TRUE(waitUntil([&] { return !a.day->TabRecentlyPressed; }));
        flush();
        EXPECT_EQ(QApplication::focusWidget(), withShift ? static_cast<QWidget*>(a.times) : a.duration);
        delete a.w;
        flush();
    }
}

}  // namespace
