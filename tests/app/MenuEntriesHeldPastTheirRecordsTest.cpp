// Entries of the menu bar made for one window or one project (the Window
// menu's window list, the QuickStart menu's favourites), chosen after that
// window or project went, or when another project shares its name in other
// letters: the choice acts on its own record or on nothing; a window's
// entry brings its window back, also from the Dock or task bar.

#include "tests/app/MainWindowProgramFixture.h"

#include "app/WindowMenu.h"
#include "app/menubar/MenuBar1.h"
#include "reports/ReportWin.h"
#include "tests/support/MenuText.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace {

// Chooses entries of the Window and QuickStart menus at moments when the window or project behind
// them has gone, has a near namesake or is minimized, and checks what the choice changed. The
// fixture's helpers read the live menus, sessions and top-level windows afresh on every call, so a
// test compares a reading from before a choice with one from after it. The usual order is to set
// the state up, run EnableMenuItems, pick out an entry, change the state, trigger the entry and
// settle. Windows and entries that may be destroyed along the way are held in QPointer, which
// turns null instead of dangling.
class MenuEntriesHeldPastTheirRecords : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) != nullptr;
    }
    MenuBar1* bar() const { return MenuBar1::OfApp(app.get()); }
    QMenu* menu(const char* name) const { return bar()->MenuNamed(QString::fromLatin1(name)); }
    // Window entries are told from the menu's fixed items and separators by their class, so
    // neither their position nor their text matters here.
    QList<WindowMenu*> windowEntries() const {
        QList<WindowMenu*> out;
        for (QAction* a : menu("theWindowMenu")->actions())
            if (auto* entry = qobject_cast<WindowMenu*>(a))
                out << entry;
        return out;
    }
    // Keeps one element per entry, nulls included, so an entry that has lost its window still
    // counts and can be looked for.
    QList<QWidget*> listedWindows() const {
        QList<QWidget*> out;
        for (WindowMenu* e : windowEntries())
            out << e->Window();
        return out;
    }
    QStringList quickStartShown() const {
        QStringList out;
        for (QAction* a : menu("QuickStartMenu")->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : shownText(a));
        return out;
    }
    // Skips the four fixed rows at the top (two items, each followed by a separator), so a
    // favourite is never confused with them. The comparison is case-sensitive, which the test with
    // "design" and "Design" depends on. Gives null when no favourite matches.
    QAction* quickStartEntry(const QString& shown) const {
        const QList<QAction*> all = menu("QuickStartMenu")->actions();
        for (QAction* a : all.mid(4))
            if (!a->isSeparator() && shownText(a) == shown)
                return a;
        return nullptr;
    }
    // Paused sessions count as well as running ones, so a session that was started and then paused
    // still shows up. A session without a project appears as "(none)" rather than being dropped.
    QStringList timingProjects() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && (s->IsTiming() || s->IsPaused()))
                out << (s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)"));
        return out;
    }
    // A minimized window still counts, since Qt keeps it visible; a hidden one does not.
    static int mainWindowCount() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<MainWindow*>(w) && w->isVisible() ? 1 : 0;
        return n;
    }
    // processEvents alone can leave objects passed to deleteLater alive, so the deferred deletions
    // are sent explicitly. Without that, a QPointer to a closed window could still be set when a
    // test checks that it is gone.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// c01, c02: the window list follows the windows, and an entry chosen after
// its window closed raises nothing and opens nothing.
TEST_F(MenuEntriesHeldPastTheirRecords, AWindowEntryChosenAfterItsWindowClosed) {
    // A fatal failure inside a helper returns from the helper alone; the wrapper ends the test
    // too, before anything the helper should have prepared is used.
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* a = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(a));
    ASSERT_TRUE(a->FileNewWindow_Action());
    QPointer<MainWindow> b;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MainWindow*>(t); m && m != a && m->isVisible())
            b = m;
    ASSERT_TRUE(b && b != a);
    app->mSummaryReport(QStringLiteral("day"), QStringLiteral("none"), design);
    QPointer<ReportWin> report = newest<ReportWin>();
    ASSERT_TRUE(report);

    bar()->EnableMenuItems();
    QList<QWidget*> listed = listedWindows();
    // Two main windows and the report make three.
    EXPECT_EQ(listed.size(), 3);
    EXPECT_TRUE(listed.contains(a) && listed.contains(b.data()) && listed.contains(report.data()));
    // The entry may be destroyed along with its window or stay in the menu until the next pass;
    // both are accepted, hence the guard before the trigger below.
    QPointer<WindowMenu> entryOfB;
    for (WindowMenu* e : windowEntries())
        if (e->Window() == b)
            entryOfB = e;
    ASSERT_TRUE(entryOfB);

    b->close();
    settle();
    ASSERT_FALSE(b) << "the second main window is gone";
    // The first window is made active beforehand, so that anything the stale entry raised would
    // show as a change of the active window.
    QApplication::setActiveWindow(a);
    ASSERT_TRUE(QTest::qWaitForWindowActive(a));
    // Counted after the second window has gone, so a main window reopened by the entry would make
    // the number differ.
    const int mainWindows = mainWindowCount();
    if (entryOfB)
        entryOfB->trigger();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), a) << "nothing else came to the front";
    EXPECT_EQ(mainWindowCount(), mainWindows) << "no window was opened for it";
    EXPECT_TRUE(report && report->isVisible());

    bar()->EnableMenuItems();
    listed = listedWindows();
    EXPECT_EQ(listed.size(), 2);
    EXPECT_FALSE(listed.contains(nullptr));
    EXPECT_TRUE(listed.contains(a) && listed.contains(report.data()));
    // The window entries come after seven fixed actions, which must keep their order when the list
    // shrinks.
    const QList<QAction*> fixed = menu("theWindowMenu")->actions().mid(0, 7);
    QStringList names;
    for (QAction* f : fixed)
        names << f->objectName();
    EXPECT_EQ(names, (QStringList{"WindowMinimizetoNotificationArea", "WindowMinimize", "WindowZoom",
                                  "UntitledSeparator1", "WindowBringAlltoFront", "UntitledMenu3", "WindowGoBack"}));
}

// c03: a favourite's entry still on screen after its project was deleted
// starts nothing, neither the deleted project nor another one.
TEST_F(MenuEntriesHeldPastTheirRecords, AFavouriteEntryChosenAfterItsProjectWasDeleted) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    auto other = std::make_shared<Project>(QStringLiteral("Support"), QString());
    app->ProjectKeeper->AddNewProject(other, false, false);
    // Sets the flag on every project, clearing it where it is not wanted, so exactly these two are
    // favourites. "Support" is there to reveal an entry that falls through to a neighbouring
    // project.
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        p->SetMenuFavorite(p == design || p == other);
    app->BuildQuickStartMenu();
    bar()->EnableMenuItems();
    QPointer<QAction> entry = quickStartEntry(QStringLiteral("Design"));
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->isEnabled());

    ASSERT_TRUE(app->ProjectKeeper->Delete(design));
    settle();
    // The deletion may already have taken the entry away, in which case there is nothing left to
    // choose.
    if (entry)
        entry->trigger();
    settle();
    EXPECT_EQ(timingProjects(), QStringList()) << "nothing is timed";
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Design")), nullptr) << "not brought back";
    EXPECT_EQ(strayedSessions(), QStringList());
    // Polled, because the menu may be rebuilt some time after the deletion.
    EXPECT_TRUE(waitUntil([&] { return quickStartEntry(QStringLiteral("Design")) == nullptr; }))
        << "the menu drops its entry once the project list is posted";
    EXPECT_EQ(quickStartShown().mid(0, 4), (QStringList{"Edit Menu...", "-", "Remind Me...", "-"}));
}

// c04: two favourites whose names differ in letter case only: each entry
// starts its own project.
TEST_F(MenuEntriesHeldPastTheirRecords, FavouritesNamedAlikeInOtherLettersStartTheirOwnProject) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(lower, false, false);
    ASSERT_NE(lower, design);
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        p->SetMenuFavorite(p == design || p == lower);
    app->BuildQuickStartMenu();

    struct Row {
        const char* id;
        const char* shown;
        const char* started;
    };
    const Row rows[] = {{"c04 lower", "design", "design"}, {"c04 upper", "Design", "Design"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        bar()->EnableMenuItems();
        // Looked up again for each row, as an entry kept from the previous row might not outlive a
        // rebuilt menu.
        QAction* entry = quickStartEntry(QString::fromLatin1(row.shown));
        ASSERT_NE(entry, nullptr) << quickStartShown().join(u'|').toStdString();
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        settle();
        EXPECT_EQ(timingProjects(), QStringList{QString::fromLatin1(row.started)});
        // Stops what this row started; otherwise the second row would find "design" still timed
        // beside "Design" and its one-element comparison would fail.
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->IsTiming() || s->IsPaused())
                s->StopTiming(true, true);
        settle();
    }
}

// c18: the entry of a main window minimized (by Minimize, Ctrl+M) brings it
// back to the screen and to the front, as it does a window behind others;
// a maximized window comes back maximized.
TEST_F(MenuEntriesHeldPastTheirRecords, AWindowEntryBringsBackAMinimizedWindow) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* a = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(a));
    ASSERT_TRUE(a->FileNewWindow_Action());
    QPointer<MainWindow> b;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MainWindow*>(t); m && m != a && m->isVisible())
            b = m;
    ASSERT_TRUE(b);
    struct Row {
        const char* id;
        bool maximizedBefore;
    };
    for (const Row row : {Row{"c18 normal", false}, Row{"c18 maximized", true}}) {
        SCOPED_TRACE(row.id);
        // The state is set before minimizing, because it is what the entry has to restore.
        if (row.maximizedBefore)
            b->showMaximized();
        else
            b->showNormal();
        QApplication::setActiveWindow(b);
        ASSERT_TRUE(QTest::qWaitForWindowActive(b));
        b->WindowMinimize_Action();
        ASSERT_TRUE(waitUntil([&] { return b->isMinimized(); }));
        // With the other window in front, the final check can pass only if the entry really
        // activates the minimized one.
        QApplication::setActiveWindow(a);
        ASSERT_TRUE(QTest::qWaitForWindowActive(a));
        bar()->EnableMenuItems();
        WindowMenu* entry = nullptr;
        for (WindowMenu* e : windowEntries())
            if (e->Window() == b)
                entry = e;
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        EXPECT_TRUE(waitUntil([&] { return !b->isMinimized() && b->isVisible(); }));
        // Tells a true restore from a plain showNormal, which would bring the window back but lose
        // the maximized state in the second row.
        EXPECT_EQ(b->isMaximized(), row.maximizedBefore);
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == b; }));
    }
}

}  // namespace
