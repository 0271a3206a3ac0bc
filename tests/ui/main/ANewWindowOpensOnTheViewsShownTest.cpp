// The File menu's new window opens on the views the window it was asked
// from shows now, not on what an earlier window left in the views folder.
// The sessions each list shows are worked out by hand from the world of
// ViewWorld.h (twelve sessions of 1:00 on 2, 9 and 15 December 2026).
#include "tests/ui/main/ViewWorld.h"

#include <QApplication>

namespace {

class ANewWindowOpensOnTheViewsShown : public ViewWorld {
protected:
    // The main window the command made beside `window`.
    QPointer<MainWindow> theOtherWindow() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<MainWindow*>(w); m && m != window.data() && !m->WindowWasClosed)
                return m;
        return nullptr;
    }
};

// H20-9/V10 (added after the first cases were run): the user narrows a
// timesheet segment and asks for a new window from it. An earlier window
// had saved those segments unfiltered, so the folder holds the old views.
TEST_F(ANewWindowOpensOnTheViewsShown, TheNewWindowShowsEachTimesheetSegmentAsLeft) {
    struct Row {
        const char* what;
        int64_t segment;
        std::function<void(ViewData&)> change;
        int64_t seconds;  // what the segment lists in both windows
    };
    const std::vector<Row> rows = {
        {"TIMESHEET narrowed to Design", 1, [this](ViewData& v) { v.SetProjects({design}, false, false); }, 3 * 3600},
        // Yesterday is 15 December: one session of each of the four projects.
        {"PROJECTS narrowed to yesterday", 3, [](ViewData& v) { v.SetDateByString(QStringLiteral("Yesterday")); },
         4 * 3600},
        {"CATEGORIES narrowed to Audit and Internal", 4,
         [this](ViewData& v) { v.SetProjects({audit, internal}, false, false); }, 6 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clearViews();
        open(1);
        select(row.segment);
        settle();
        ASSERT_TRUE(showsSeconds(12 * 3600)) << described();
        window->close();
        settle();

        open(1);
        select(row.segment);
        row.change(view());
        window->TheUIState()->Update(true);
        settle();
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();

        ASSERT_TRUE(window->FileNewWindow_Action());
        settle();
        QPointer<MainWindow> first = window;
        window = theOtherWindow();
        ASSERT_TRUE(window) << "the command opens a main window";
        select(row.segment);
        settle();
        EXPECT_TRUE(showsSeconds(row.seconds)) << "the new window: " << described();

        window->close();
        settle();
        window = first;
        window->close();
        settle();
    }
}

}  // namespace
