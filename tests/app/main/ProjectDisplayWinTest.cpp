// The document-window base: moves and display changes, the hooks that warn,
// redraw freezing, and the least main window closing with the data file.
#include "ui/main/MainWindow.h"

#include "app/FileLifeCycle.h"
#include "core/diagnostics/Debug.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

namespace {

// A window whose display the test chooses, noting the events it gets.
class ProbeWindow : public ProjectDisplayWin {
public:
    // Returned by OnRetinaDisplay, so a test switches the display kind without a second screen.
    bool onRetina = false;
    // Hook names in the order they were called; comparing the whole list checks order and number
    // together.
    QStringList events;

protected:
    void Moved() override { events << QStringLiteral("Moved"); }
    void RetinaChanged() override { events << QStringLiteral("RetinaChanged"); }
    bool OnRetinaDisplay() const override { return onRetina; }
};

// A window class that overrides nothing, like the preferences window.
class PlainWindow : public ProjectDisplayWin {};

// Cuts off as many characters as the earlier snapshot held, which works as long as the history
// only grows at its end.
QString warningsSince(const QString& before) {
    return Debug::WarningHistory().mid(before.size());
}

// The steps share one window and depend on their order, because isRetinaWindow carries over from
// one to the next and decides whether the display counts as changed.
TEST(ProjectDisplayWinTest, MovesRaiseRetinaChangedOnlyWhenTheDisplayKindChanges) {
    struct Step {
        bool onRetina;
        QStringList events;
        bool isRetinaAfter;
        const char* name;
    };
    // The flag starts false. Step two reports true, which differs, so RetinaChanged follows Moved
    // and the flag turns true; step three reports true again and gives Moved alone; step four
    // turns it back.
    const Step steps[] = {
        {false, {"Moved"}, false, "within a standard display"},
        {true, {"Moved", "RetinaChanged"}, true, "onto a high-resolution display"},
        {true, {"Moved"}, true, "within the high-resolution display"},
        {false, {"Moved", "RetinaChanged"}, false, "back to the standard display"},
    };
    ProbeWindow window;
    for (const Step& step : steps) {
        // Without this, step two would be compared with the Moved of step one still at the front.
        window.events.clear();
        window.onRetina = step.onRetina;
        // Called directly, so no step depends on the window system delivering a move.
        window.Event_Moved();
        EXPECT_EQ(window.events, step.events) << step.name;
        EXPECT_EQ(window.isRetinaWindow, step.isRetinaAfter) << step.name;
    }
}

TEST(ProjectDisplayWinTest, ARealMoveOfTheWindowGoesThroughEventMoved) {
    ProbeWindow window;
    window.resize(200, 100);
    EXPECT_FALSE(window.isRetinaWindow) << "false until the window moves";
    window.show();
    QApplication::processEvents();
    // Showing the window can bring move events of its own. They are handled and dropped here while
    // onRetina is still false, so the flag is still false when the real move comes.
    window.events.clear();
    window.onRetina = true;
    // An offset from the present position, since moving a widget to where it already is sends no
    // move event.
    window.move(window.pos() + QPoint(40, 30));
    QApplication::processEvents();
    EXPECT_EQ(window.events, (QStringList{"Moved", "RetinaChanged"}));
    EXPECT_TRUE(window.isRetinaWindow);
}

TEST(ProjectDisplayWinTest, OnlyReceiveBCAndStartTimingWarnWhenTheyReachTheBase) {
    PlainWindow window;
    // Other tests in the same process may have logged already, so only what is added from here on
    // is counted.
    const QString before = Debug::WarningHistory();

    EXPECT_FALSE(window.ReceiveBC(QStringLiteral("post"))) << "a post the base gets is not handled";
    window.StartTiming(nullptr);
    EXPECT_FALSE(window.ActiveTimer());
    EXPECT_FALSE(window.SessionChanged(nullptr));
    // Every other hook is silently ignored.
    window.ReceiveBCDelete(QStringLiteral("gone"));
    window.Pause(nullptr);
    window.Resume(nullptr);
    window.StopTiming(nullptr);
    window.SetAllProjects();
    window.SetCurrentProject(nullptr);
    window.SetCurrentSession(nullptr);
    window.SetNothingShown(true);
    window.SetShowDetailed(true);
    window.SetSubtotalsOff();
    window.StartStop();
    window.PrepareToClose();

    const QString logged = warningsSince(before);
    // The two exact messages are each expected once and the class name twice in all, so a further
    // warning that names the class, from any hook called above, would make the last count three
    // and fail.
    EXPECT_EQ(logged.count(QStringLiteral("ProjectDisplayWin.ReceiveBC super called")), 1) << logged.toStdString();
    EXPECT_EQ(logged.count(QStringLiteral("ProjectDisplayWin.StartTiming is virtual")), 1) << logged.toStdString();
    EXPECT_EQ(logged.count(QStringLiteral("ProjectDisplayWin")), 2) << "nothing else warns";
    EXPECT_FALSE(window.isClosing) << "the base's PrepareToClose leaves the flag to the subclass";
    EXPECT_EQ(window.CurrentProject, nullptr);
    EXPECT_EQ(window.CurrentSession, nullptr);
}

TEST(ProjectDisplayWinTest, RedrawFreezingSuspendsAndResumesTheWindow) {
    PlainWindow window;
    window.FreezeUpdateSafe();
    // The flag belongs to QWidget and can be read without showing the window.
    EXPECT_FALSE(window.updatesEnabled());
    window.UnfreezeUpdateSafe();
    EXPECT_TRUE(window.updatesEnabled());
}

TEST(ProjectDisplayWinTest, TheDataFileClosingPreparesEveryMainWindowOnce) {
    MainWindow first(QStringLiteral("one"));
    MainWindow second(QStringLiteral("two"));
    // A top-level widget that is no document window is alive during both calls, so they have to
    // get by with one that has no isClosing.
    QWidget other;
    // Checked beforehand, so that the true found later must come from the call.
    EXPECT_FALSE(first.isClosing);
    File::PrepareWindowsToClose();
    EXPECT_TRUE(first.isClosing);
    EXPECT_TRUE(second.isClosing);
    File::PrepareWindowsToClose();
    EXPECT_TRUE(first.isClosing) << "a second closing changes nothing";
}

TEST(ProjectDisplayWinTest, TheMainWindowIsADocumentWindowWithItsSegmentBar) {
    MainWindow window(QStringLiteral("Bellwick is running."));
    window.show();
    QApplication::processEvents();
    // Fatal, because the next check dereferences the pointer.
    ASSERT_NE(window.SegmentedChooser(), nullptr);
    EXPECT_EQ(window.SegmentedChooser()->objectName(), QStringLiteral("SegmentedChooser"));
    // qobject_cast goes by Qt's meta-object data, so this checks the inheritance as Qt sees it at
    // run time.
    EXPECT_NE(qobject_cast<ProjectDisplayWin*>(&window), nullptr);
    // Grabbing renders the window with its children into a pixmap, so the painting code runs too.
    EXPECT_FALSE(window.grab().isNull());
}

}  // namespace
