// The window's view state: the exclusive main-area flags, posting through
// the state's own bus, modes and segments (a damaged segment names no view),
// and the session list's calls that the main window makes.
#include "tests/support/WaitUntil.h"
#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives UIState, its mode states and the session list directly, without a window, and checks the
// state they leave. The flags of the main area are copied into a plain value, so that one
// comparison covers the six of them and shows a flag changed by mistake. Updates go from UIState
// to its subscribers within the call, and the tests that post make an App first. Views belong to
// segments, segments to a mode state and mode states to the UIState, so the raw pointers held here
// stay good while that UIState lives.
struct Flags {
    // The braces in the tables fill these by position, and since all are bool a swapped pair would
    // still compile. flagsOf has to list them in this same order.
    bool nothing, add, play, retro, editing, expense;
    // The default comparison takes in each member, so a flag added later is compared without a
    // change here.
    bool operator==(const Flags&) const = default;
};

Flags flagsOf(const UIState& s) {
    return {s.MainAreaShowingNothingTiming(), s.MainAreaShowingAdd(), s.MainAreaShowingPlay(),
            s.MainAreaShowRetroactiveEdit(), s.MainAreaIsEditing, s.MainAreaShowingAddExpense};
}

// Compared as text, a failure names the flags, as in "nothing 0 add 1 play 0", where the struct
// itself would be printed as bytes.
std::string text(const Flags& f) {
    return QStringLiteral("nothing %1 add %2 play %3 retro %4 editing %5 expense %6")
        .arg(f.nothing).arg(f.add).arg(f.play).arg(f.retro).arg(f.editing).arg(f.expense)
        .toStdString();
}

}  // namespace

TEST(ViewStateTest, MainAreaFlagsStayExclusiveAsEachSetterSays) {
    // Each row starts from every flag on that can be on at once with the
    // editing and expense flags set, then sets one flag.
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(UIState&);
        Flags before;  // reached by the row's own preparation
        Flags after;
    };
    UIState fresh;
    EXPECT_EQ(flagsOf(fresh), (Flags{true, false, false, false, false, false})) << "a new state is idle";

    // The order counts. Switching add on from idle clears editing and expense, so these two are
    // assigned last. Idle is set first, since a new state starts with it on and the row may want
    // it off.
    auto prepare = [](UIState& s, const Flags& f) {
        s.SetMainAreaShowingNothingTiming(f.nothing);
        if (f.add)
            s.SetMainAreaShowingAdd(true);
        if (f.play)
            s.SetMainAreaShowingPlay(true);
        s.MainAreaIsEditing = f.editing;
        s.MainAreaShowingAddExpense = f.expense;
    };
    // Switching a flag on moves the main area there and clears expense; add and idle clear editing
    // as well, play keeps it. Switching off touches that flag alone, so add off leaves the area
    // with none on. Setting add when it is already on returns early: editing and expense survive,
    // though a real change would clear both.
    const Row rows[] = {
        {"add on from idle clears editing and expense", [](UIState& s) { s.SetMainAreaShowingAdd(true); },
         {true, false, false, false, true, true}, {false, true, false, false, false, false}},
        {"idle on from add clears editing and expense",
         [](UIState& s) { s.SetMainAreaShowingNothingTiming(true); }, {false, true, false, false, true, true},
         {true, false, false, false, false, false}},
        {"play on keeps editing, clears expense", [](UIState& s) { s.SetMainAreaShowingPlay(true); },
         {false, true, false, false, true, true}, {false, false, true, false, true, false}},
        {"add off changes only add", [](UIState& s) { s.SetMainAreaShowingAdd(false); },
         {false, true, false, false, true, true}, {false, false, false, false, true, true}},
        {"play off changes only play", [](UIState& s) { s.SetMainAreaShowingPlay(false); },
         {false, false, true, false, true, false}, {false, false, false, false, true, false}},
        {"add on while already on does nothing", [](UIState& s) { s.SetMainAreaShowingAdd(true); },
         {false, true, false, false, true, true}, {false, true, false, false, true, true}},
    };
    for (const Row& row : rows) {
        UIState s;
        prepare(s, row.before);
        // A wrong start would make the result below meaningless, so this stops the test rather
        // than going on.
        ASSERT_EQ(text(flagsOf(s)), text(row.before)) << row.name;
        row.set(s);
        EXPECT_EQ(text(flagsOf(s)), text(row.after)) << row.name;
    }
}

TEST(ViewStateTest, RetroactiveEditorRemembersAndRestoresWhatShowed) {
    UIState s;
    s.SetMainAreaShowingPlay(true);
    // Opening the editor notes by name what it covers and switches that off; closing it reads the
    // name to decide what to switch on again.
    s.SetMainAreaShowRetroactiveEdit(true);
    EXPECT_EQ(s.PriorMainAreaShowing, QStringLiteral("Playing"));
    EXPECT_FALSE(s.MainAreaShowingPlay());
    s.SetMainAreaShowRetroactiveEdit(false);
    EXPECT_TRUE(s.MainAreaShowingPlay());

    s.SetMainAreaShowingNothingTiming(true);
    s.SetMainAreaShowRetroactiveEdit(true);
    EXPECT_EQ(s.PriorMainAreaShowing, QStringLiteral("Nothing"));
    EXPECT_FALSE(s.MainAreaShowingNothingTiming());
    s.SetMainAreaShowRetroactiveEdit(false);
    EXPECT_TRUE(s.MainAreaShowingNothingTiming());

    s.SetMainAreaShowRetroactiveEdit(true);
    // The name is a public field, so it can hold a value that closing doesn't know. That ends in a
    // warning rather than in a guess at what to show.
    s.PriorMainAreaShowing = QStringLiteral("Elsewhere");
    const QString before = Debug::WarningHistory();
    s.SetMainAreaShowRetroactiveEdit(false);
    // The history holds earlier warnings too, so only the text added after the saved length is
    // searched.
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains(
        QStringLiteral("UIState.MainAreaShowRetroactiveEdit.Set unknown PriorMainAreaShowing")));
}

TEST(ViewStateTest, UpdateDeliversInsideTheCallUnlessFrozenOrUnsubscribed) {
    App app;
    UIState s;
    int received = 0;
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& value) {
        EXPECT_EQ(value.value<UIState*>(), &s);
        ++received;
        return true;
    });
    s.Subscribe(listener);
    s.UpdateNeeded = true;
    s.Update(true);
    EXPECT_EQ(received, 1) << "every subscriber hears the state inside the call";
    EXPECT_EQ(s.DeliveredCount(), 1);
    EXPECT_FALSE(s.UpdateNeeded);
    // Update stores its argument in the reload flag: true sets it here, and the calls with false
    // below clear it again.
    EXPECT_TRUE(s.GetCurrentState()->ViewData()->SessionBoxReloadNeeded);

    s.Update(false);
    // Two calls in a row give two deliveries; they aren't merged into one.
    s.Update(false);
    EXPECT_EQ(received, 3) << "each update is delivered";
    EXPECT_EQ(s.DeliveredCount(), 3);
    EXPECT_FALSE(s.GetCurrentState()->ViewData()->SessionBoxReloadNeeded);

    s.Freeze = true;
    s.UpdateNeeded = true;
    s.Update(true);
    EXPECT_EQ(received, 3) << "frozen: nothing delivered";
    // A caller that froze the state must update again after thawing, as the skipped update isn't
    // made up for by itself.
    EXPECT_TRUE(s.UpdateNeeded) << "and the wish stays";
    s.Freeze = false;

    s.Unsubscribe(listener.get());
    s.Unsubscribe(listener.get());  // twice is no error
    s.Update(true);
    // The count is of posts made, not of listeners reached: it goes from 3 to 4 with nobody
    // subscribed, and the frozen call above didn't raise it.
    EXPECT_EQ(s.DeliveredCount(), 4);
    EXPECT_EQ(received, 3);
}

TEST(ViewStateTest, ModesAndSegmentsGiveViewsAndADamagedSegmentGivesNone) {
    UIState s;
    EXPECT_EQ(s.Mode(), 0) << "no mode before the first SetMode";
    EXPECT_EQ(s.GetCurrentState()->Mode(), 0) << "a state asked for before it is mode 0's";
    s.SetMode(1, false);
    ModeState* timesheet = s.GetCurrentState();
    EXPECT_EQ(timesheet->Mode(), 1);
    EXPECT_EQ(timesheet->SegmentedLabelState(), 1);
    ::ViewData* first = timesheet->ViewData();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->ShowFilters);
    EXPECT_TRUE(first->ShowDetails()) << "the timesheet segment's view shows its sessions";
    EXPECT_EQ(first->DisplayName, QStringLiteral("TIMESHEET"));

    timesheet->SetSegmentedLabelState(5);
    ::ViewData* reports = timesheet->ViewData();
    ASSERT_NE(reports, nullptr);
    EXPECT_NE(reports, first) << "each segment its own view";
    EXPECT_TRUE(reports->ShowFilters);
    timesheet->SetSegmentedLabelState(1);
    EXPECT_EQ(timesheet->ViewData(), first) << "a segment keeps its view";

    // The damaged number isn't put right, so code that asks for the view must be ready for null.
    for (int damaged : {0, -3}) {
        timesheet->SetSegmentedLabelState(damaged);
        EXPECT_EQ(timesheet->SegmentedLabelState(), damaged) << "kept as given";
        EXPECT_EQ(timesheet->ViewData(), nullptr) << damaged;
    }
    // Needed from here on, because Update posts. The steps before it set modes with false and
    // deliver nothing.
    App app;
    s.Update(true);  // no view: nothing to mark, still posts
    EXPECT_EQ(s.DeliveredCount(), 1);

    s.SetMode(3, false);
    EXPECT_EQ(s.GetCurrentState()->Mode(), 3);
    EXPECT_TRUE(s.GetCurrentState()->ViewData()->SessionReloadNeeded());
    EXPECT_TRUE(s.GetCurrentState()->ViewData()->SessionBoxReloadNeeded);
    // The state comes back with the segment it was left on, here the damaged -3, so its view is
    // still null.
    s.SetMode(1, false);
    EXPECT_EQ(s.GetCurrentState(), timesheet) << "a mode keeps its state";
}

TEST(ViewStateTest, TheListKeepsTheWindowsCallsAndMinus99OnlyClearsTheNotes) {
    SessionBox_o list(QStringList(13, QStringLiteral(" ")));
    EXPECT_EQ(list.OKToUpdate, 0) << "nothing is filled before the window sets the list up";
    UIState s;
    list.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(list.OKToUpdate, 1);
    list.InitUIState(&s);
    list.AddRow({QStringLiteral("a")}, nullptr);
    list.AddRow({QStringLiteral("b")}, nullptr);
    list.FixColumnBounds(true);
    // Rows count from 0, so this is "b".
    list.SelectRow(1, true);
    EXPECT_EQ(list.SelectedRowCount(), 1);
    list.SelectRow(-5, false);
    EXPECT_EQ(list.SelectedRowCount(), 1) << "another row below 0 changes nothing";
    list.SelectRow(-99, false);
    EXPECT_EQ(list.SelectedRowCount(), 1) << "-99 only tells the notes field to show no session";
    list.RemoveSelections();
    EXPECT_EQ(list.SelectedRowCount(), 0);
    // A null member must be ignored, not stored as an empty entry in the list.
    list.EmployeeAdd(nullptr, false, true);
    EXPECT_TRUE(list.Employees.isEmpty()) << "no team member given, none added";
    list.SetUpdate(false, false, true);
    EXPECT_EQ(list.OKToUpdate, 0);
    EXPECT_TRUE(list.AllowCellPaint) << "asked to keep painting";
    list.AdjustHeight();
    list.UpdateColumnWidths();
    EXPECT_EQ(list.TheUIState, &s);
    // Selecting row 1 raises the change event: the notes follow the one
    // selected row, the resume button moves there and the height is fitted.
    EXPECT_EQ(list.Calls, (QStringList{"SetVisible", "FixColumnBounds", "SelectRow", "SelectRow", "MoveResumeButton 1",
                                       "AdjustHeight", "SelectRow", "SelectRow", "AdjustHeight",
                                       "UpdateColumnWidths"}));
}
