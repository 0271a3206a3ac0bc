// The program's New Window, asked while no main window is in front (another
// window of the program is), opens on the views the open main windows show
// now, not on what a window closed earlier saved; where two open windows
// differ, the front one's view stands.
#include "app/Shell.h"
#include "tests/app/MainWindows.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/utils/UtilsFiles.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/MainWindow.h"

#include <QDir>

namespace {

class ANewWindowReadsTheOpenWindowsViews : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        clearViews();
    }
    void TearDown() override {
        for (MainWindow* w : mainWindows())
            delete w;
        clearViews();
        LifeCycleFixture::TearDown();
    }
    static void clearViews() {
        QDir(Utils::GetApplicationSupportFolder().child(QStringLiteral("Views")).nativePath()).removeRecursively();
    }
    static ViewData& timesheetOf(MainWindow* w) {
        UIState* state = w->TheUIState();
        state->SetMode(1, false);
        return *state->GetCurrentState()->GetSegment(1);
    }
    QList<MainWindow*> openedSince(const QList<MainWindow*>& before) {
        QList<MainWindow*> made;
        for (MainWindow* w : mainWindows())
            if (!before.contains(w) && !w->WindowWasClosed)
                made << w;
        return made;
    }
};

// H20-9/V11 (added after the first cases were run).
TEST_F(ANewWindowReadsTheOpenWindowsViews, TheNewWindowShowsTheRangesOfTheOpenWindows) {
    loadNewFile();
    // An earlier window saved the timesheet as it starts ("Recent").
    app->mNewProjectsWindow();
    ASSERT_EQ(mainWindows().size(), 1);
    MainWindow* earlier = mainWindows().front();
    EXPECT_EQ(timesheetOf(earlier).DateRangeString(), QStringLiteral("Recent"));
    earlier->close();
    delete earlier;

    struct Row {
        const char* what;
        const char* back;   // the range of the window behind
        const char* front;  // the range of the window in front, or none
        const char* shown;  // the new window's
    };
    const Row rows[] = {
        {"one open window", "Last Month", nullptr, "Last Month"},
        {"two open windows: the front one's range", "Last Year", "Yesterday", "Yesterday"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QList<MainWindow*> open;
        for (const char* range : {row.back, row.front}) {
            if (!range)
                continue;
            const auto before = mainWindows();
            app->mNewProjectsWindow();
            const auto made = openedSince(before);
            ASSERT_EQ(made.size(), 1);
            timesheetOf(made.front()).SetDateByString(QString::fromLatin1(range));
            open << made.front();
        }
        const auto before = mainWindows();
        ASSERT_TRUE(app->FileNewWindow_Action());
        const auto made = openedSince(before);
        ASSERT_EQ(made.size(), 1);
        EXPECT_EQ(timesheetOf(made.front()).DateRangeString(), QLatin1String(row.shown));
        for (MainWindow* w : mainWindows())
            delete w;
    }
}

}  // namespace
