// Main windows reopened from the window attributes the preferences kept:
// only the run of indexes from 0 comes back, a Reports segment comes back as
// the first, and a size below the window's least comes back at that least.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"
#include "tests/support/QtPrinters.h"

namespace {

class MainWindowsReopened : public MainWindowProgram {};

// c14, c15
TEST_F(MainWindowsReopened, FromTheAttributesKept) {
    struct Row {
        const char* name;
        QMap<QString, QVariant> attributes;
        int windows;
        int segment;  // of the first window
        bool leastSize;
    };
    const Row rows[] = {
        {"c14 Reports segment and a size below the least",
         {{"0left", 100}, {"0top", 80}, {"0width", 300}, {"0height", 50}, {"0segment", 5}}, 1, 1, true},
        {"c14 only the left position", {{"0left", 120}}, 1, 1, false},
        {"c14 a segment kept as text", {{"0left", 120}, {"0segment", QStringLiteral("3")}}, 1, 3, false},
        {"c15 indexes 0 and 2 without 1", {{"0left", 100}, {"0segment", 2}, {"2left", 300}}, 1, 2, false},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        closeWindows();
        app->Prefs->WindowAttributes = row.attributes;
        app->CreateWindowsFromPreferences();
        const QList<MainWindow*> made = mainWindows();
        ASSERT_EQ(made.size(), row.windows);
        MainWindow* w = made.front();
        EXPECT_EQ(w->Segment(), row.segment);
        EXPECT_EQ(w->CurrentProject, app->Prefs->GetDefaultProject());
        if (row.leastSize) {
            // The least of the window's content; the menu bar comes above it.
            EXPECT_EQ(w->Content()->minimumSize(), QSize(655, 120));
            EXPECT_EQ(w->width(), w->minimumWidth());
            EXPECT_EQ(w->height(), w->minimumHeight());
        } else {
            EXPECT_GT(w->width(), w->minimumWidth());
        }
    }
}

}  // namespace
