// Main windows kept in the preferences: what a window writes (mode, segment,
// project) and what the restore makes of saved entries, damaged ones
// included (too many windows, sizes beyond any screen).
#include "tests/app/MainWindows.h"
#include "tests/support/QtPrinters.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Drives the round trip between open main windows and the preferences map, whose keys join a
// window index and an attribute name, such as "0left" or "2segment".
// MainWindow::WriteAllWindowAttributes fills such a map, and app->CreateWindowsFromPreferences
// opens windows from the one in app->Prefs->WindowAttributes. The tests assign that map through
// attributes(), ask for the restore and look at what mainWindows() then returns. Open windows
// count in that list too, so they are deleted before another restore. Set-up empties the map after
// loading a new file, whose project stays in web.
class WindowAttributes : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        web = loadNewFile();
        attributes().clear();
    }
    void TearDown() override {
        for (MainWindow* w : mainWindows())
            delete w;
        LifeCycleFixture::TearDown();
    }
    // Returned by reference, so that assigning to the result replaces the map the restore reads.
    QMap<QString, QVariant>& attributes() { return app->Prefs->WindowAttributes; }
    static QSize ownSize(const MainWindow* w) { return QSize(w->ContentWidth(), w->ContentHeight()); }

    std::shared_ptr<Project> web;
};

// Where an entry is absent or unusable the restore falls back: no size gives 900 x 534, a size of
// 100 x 50 is raised to 655 x 120, and an unknown project gives the default one. Indexes are
// followed only up to a gap: "0left" and "2left" without index 1 open one window.
TEST_F(WindowAttributes, SavedEntriesBecomeWindows) {
    struct Row {
        const char* name;
        QMap<QString, QVariant> saved;
        int windows;
        QSize size;   // of window 0
        int segment;  // of window 0
        bool defaultProject;
    };
    const Row rows[] = {
        {"nothing saved", {}, 0, {}, 0, false},
        {"a gap at index 1", {{"0left", 10}, {"2left", 30}}, 1, {900, 534}, 1, true},
        {"left only", {{"0left", 40}}, 1, {900, 534}, 1, true},
        {"below the minimum size", {{"0left", 10}, {"0width", 100}, {"0height", 50}}, 1, {655, 120}, 1, true},
        {"segment 5", {{"0left", 10}, {"0segment", 5}}, 1, {900, 534}, 1, true},
        // A damaged file: a segment no bar has would open a window that shows no view.
        {"segment 0", {{"0left", 10}, {"0segment", 0}}, 1, {900, 534}, 1, true},
        {"segment -3", {{"0left", 10}, {"0segment", "-3"}}, 1, {900, 534}, 1, true},
        {"projects mode, segment 3", {{"0left", 10}, {"0mode", 3}, {"0segment", 3}}, 1, {900, 534}, 3, true},
        {"unknown project", {{"0left", 10}, {"0projectUID", "P-gone"}}, 1, {900, 534}, 1, true},
        {"a known project, sizes as text", {{"0left", 10}, {"0width", "700"}, {"0height", "400"}, {"0projectUID", ""}},
         1, {700, 400}, 1, false},
    };
    // Taken by value because the table is const and the UID may be filled in below.
    for (Row row : rows) {
        SCOPED_TRACE(row.name);
        for (MainWindow* w : mainWindows())
            delete w;
        // A row whose UID text is empty gets web's own UID here, so the restore meets a project
        // that is loaded; "P-gone" is not empty and passes through unchanged.
        if (row.saved.contains("0projectUID") && row.saved.value("0projectUID").toString().isEmpty())
            row.saved.insert("0projectUID", web->GetUID());
        attributes() = row.saved;
        app->CreateWindowsFromPreferences();
        const QList<MainWindow*> windows = mainWindows();
        ASSERT_EQ(windows.size(), row.windows);
        // front() needs a non-empty list, so a row expecting no window ends here and its remaining
        // columns are not looked at.
        if (windows.isEmpty())
            continue;
        MainWindow* w = windows.front();
        EXPECT_EQ(ownSize(w), row.size);
        EXPECT_EQ(w->Mode(), 1) << "every restored window opens in the first mode";
        // The row with mode 3 and segment 3 shows that the two are treated apart: the window opens
        // in mode 1 but keeps segment 3. Segments 5, 0 and -3 end up as 1.
        EXPECT_EQ(w->Segment(), row.segment);
        EXPECT_EQ(w->CurrentProject, row.defaultProject ? app->Prefs->GetDefaultProject() : web);
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(WindowAttributes, WindowsWriteBackmostFirstWithTheirModeAndSegment) {
    // A visible window that is not a MainWindow. If the writer counted it, four windows would take
    // the indexes 0 to 3 and "3left" would exist.
    QWidget other;
    other.show();
    auto* back = new MainWindow(10, 20, 700, 300, 1, 1, web);
    auto* middle = new MainWindow(30, 40, 700, 300, 1, 1, nullptr);
    auto* front = new MainWindow(50, 60, 700, 300, 1, 1, nullptr);
    // The mode is switched first, so that GetCurrentState() then hands out the state the segment
    // is meant for.
    middle->TheUIState()->SetMode(3, false);
    middle->TheUIState()->GetCurrentState()->SetSegmentedLabelState(3);
    front->TheUIState()->GetCurrentState()->SetSegmentedLabelState(7);
    // Raising in this order makes the last window the front-most. Events are processed after each
    // one, so that its activation is handled before the next window is raised.
    for (QWidget* w : {static_cast<QWidget*>(back), static_cast<QWidget*>(middle), static_cast<QWidget*>(front)}) {
        w->raise();
        w->activateWindow();
        QApplication::processEvents();
    }
    QMap<QString, QVariant> saved;
    MainWindow::WriteAllWindowAttributes(saved);
    EXPECT_EQ(saved.value("0projectUID").toString(), web->GetUID()) << "index 0 is the back-most";
    EXPECT_EQ(saved.value("1mode").toInt(), 3);
    EXPECT_EQ(saved.value("1segment").toInt(), 3);
    EXPECT_EQ(saved.value("2segment").toInt(), 1) << "a back view is written as the first segment";
    EXPECT_EQ(saved.value("2mode").toInt(), 1);
    EXPECT_FALSE(saved.contains("3left")) << "other windows take no index";

    // Reopened: the former front-most comes last, so it is in front.
    for (MainWindow* w : mainWindows())
        delete w;
    attributes() = saved;
    app->CreateWindowsFromPreferences();
    ASSERT_EQ(mainWindows().size(), 3);
    // The saved place is the frame's: the window comes back with its title bar where it was.
    EXPECT_EQ(app->GetTopWindow()->frameGeometry().topLeft(),
              QPoint(saved.value("2left").toInt(), saved.value("2top").toInt()));
}

// 09r5-23: two projects whose names differ only in letter case: each saved
// window reopens on its own one, also once the data file has been saved and
// opened again.
TEST_F(WindowAttributes, WindowsOfProjectsTwinnedByCaseReopenOnTheirOwn) {
    // The names are equal when case is ignored, so only the UID tells the projects apart reliably;
    // that is why the UIDs are required to differ below.
    auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    addSession(lower, 600, QStringLiteral("lower's work"));
    addSession(upper, 900, QStringLiteral("upper's work"));
    const QString upperUID = upper->GetUID();
    const QString lowerUID = lower->GetUID();
    ASSERT_NE(upperUID, lowerUID);
    for (MainWindow* w : mainWindows())
        delete w;
    // The widths serve as marks: 700 belongs to "design" and 800 to "Design", so a window reopened
    // on the wrong twin shows up in the comparison at the end.
    auto* back = new MainWindow(10, 20, 700, 300, 1, 1, lower);
    auto* front = new MainWindow(50, 60, 800, 400, 1, 1, upper);
    for (QWidget* w : {static_cast<QWidget*>(back), static_cast<QWidget*>(front)}) {
        w->raise();
        w->activateWindow();
        QApplication::processEvents();
    }
    QMap<QString, QVariant> saved;
    MainWindow::WriteAllWindowAttributes(saved);
    ASSERT_TRUE(File::SaveFile());
    for (MainWindow* w : mainWindows())
        delete w;
    File::CloseWithoutSaving(false);
    // With the test's own references gone, the projects looked at below are those of the reopened
    // file. The UIDs and the saved map are local copies and outlast the closing.
    upper.reset();
    lower.reset();

    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    // This program runs without windows of its own: the restore is asked for.
    attributes() = saved;
    app->CreateWindowsFromPreferences();
    QStringList shown;
    for (MainWindow* w : mainWindows()) {
        ASSERT_TRUE(w->CurrentProject);
        shown << w->CurrentProject->GetName() + QLatin1Char(' ') + w->CurrentProject->GetUID() + QLatin1Char(' ') +
                     QString::number(ownSize(w).width());
    }
    // Sorting makes the comparison independent of window order. The order is case-sensitive, so
    // "Design" comes before "design". Which window is in front is checked separately.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Design ") + upperUID + QStringLiteral(" 800"),
                                  QStringLiteral("design ") + lowerUID + QStringLiteral(" 700")}));
    MainWindow* top = app->GetTopWindow();
    ASSERT_TRUE(top && top->CurrentProject);
    EXPECT_EQ(top->CurrentProject->GetUID(), upperUID) << "the front one comes back in front";
}

TEST_F(WindowAttributes, DamagedEntriesOpenFewWindowsWithinTheScreen) {
    // The virtual geometry spans the whole desktop across its screens, while the available one is
    // the part of the primary screen left for windows.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    // A window far off every screen comes back inside it.
    attributes() = {{"0left", 100000}, {"0top", -90000}};
    app->CreateWindowsFromPreferences();
    ASSERT_EQ(mainWindows().size(), 1);
    // An overlap is enough: the frame need not lie wholly inside the screen.
    EXPECT_TRUE(available.intersects(mainWindows().front()->frameGeometry()));
    delete mainWindows().front();

    // Sizes beyond any integer a window takes.
    const qint64 huge = qint64(1) << 40;
    attributes() = {{"0left", 0}, {"0width", huge}, {"0height", QString::number(huge)}};
    app->CreateWindowsFromPreferences();
    ASSERT_EQ(mainWindows().size(), 1);
    const QSize size = ownSize(mainWindows().front());
    EXPECT_GE(size.width(), 655);
    // The larger of desktop and default size is the limit, because on a screen narrower than 900
    // or lower than 534 the default size may still be used.
    EXPECT_LE(size.width(), std::max(desktop.width(), 900));
    EXPECT_LE(size.height(), std::max(desktop.height(), 534));
    delete mainWindows().front();

    // 100,000 saved indexes: a handful of windows and a note of the rest.
    QMap<QString, QVariant> many;
    // Gapless indexes, so that a gap cannot end the restore early: 30 windows open and 100,000 -
    // 30 = 99,970 are reported.
    for (int i = 0; i < 100000; ++i)
        many.insert(QString::number(i) + QStringLiteral("left"), 10);
    attributes() = many;
    const QString before = Debug::WarningHistory();
    app->CreateWindowsFromPreferences();
    EXPECT_EQ(mainWindows().size(), 30);
    // Only text added since the restore began is searched, so an older warning cannot satisfy the
    // check.
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains(QStringLiteral("99970 more saved windows not reopened")));
}

}  // namespace
