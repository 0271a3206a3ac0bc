// The six menus as built (items, captions, shortcuts), the application's
// enabling step (modal windows, cloud sync, the window list) and the About
// window.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/About_win.h"
#include "app/HelpWindows.h"
#include "app/menubar/MenuBar1.h"
#include "core/WindowMakers.h"
#include "platform/sound/SoundPlayer.h"
#include "sync/cloud/SyncKeeper.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectDisplayWin.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "app/WindowMenu.h"
#include "windows/preferences/Pref_win.h"
#include "windows/preferences/Toolbar1.h"
#include "windows/support/Open_Quit_win.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTest>

#include "tests/support/MenuText.h"
#include "tests/support/TestHome.h"
#include "tests/support/WaitUntil.h"

namespace {

// A document window that answers Quick Report.
class ReportingWindow : public QMainWindow {
    Q_OBJECT
public:
    // EnablingRunsBeforeAShortcutFires reads this to tell whether the window itself or something
    // else answered the command.
    int quickReports = 0;
    // The tests in this document don't call this directly; it runs when the menu's routing reaches
    // the window. Q_INVOKABLE puts the method in the meta-object, where it can be looked up by
    // name at run time.
    Q_INVOKABLE bool ReportsQuickReport_Action() {
        ++quickReports;
        return true;
    }
};

// The counts for one menu level. Separators are part of items, so {25, 7} stands for 18 entries
// that can be read plus 7 lines between them.
struct MenuShape {
    int items;
    int separators;
};

// Counts a single level: a submenu adds one item for the action that holds it, and its own
// contents are not visited.
MenuShape shapeOf(QMenu* menu) {
    MenuShape shape{0, 0};
    for (QAction* a : menu->actions()) {
        ++shape.items;
        shape.separators += a->isSeparator() ? 1 : 0;
    }
    return shape;
}

// Every item of the bar, depth first, in the order built.
QList<QAction*> allItems(const MenuBar1& bar) {
    QList<QAction*> items;
    // A std::function rather than auto, because the lambda has to call itself by name. It captures
    // by reference, so it is usable just within this call.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            // The action that holds a submenu is listed before the submenu's items, so callers
            // that want commands alone must filter on a->menu() and isSeparator(). The actions of
            // the top menus themselves are not in the list, since the walk starts inside them.
            items << a;
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QMenu* m : bar.Menus())
        walk(m);
    return items;
}

// Portable text doesn't vary with the platform or the language of the user interface, so the
// strings can be compared and used as set and hash keys.
QString notationOf(const QKeySequence& key) {
    return key.toString(QKeySequence::PortableText);
}

TEST(Menus, EachMenuHoldsItsItemsInTheirOrder) {
    // Built without the application fixture, so the test sees the bar as its constructor leaves
    // it, before any enabling pass or start-up change.
    MenuBar1 bar;
    // The item counts include separators and the actions that hold submenus. A submenu has a row
    // of its own, so adding an item to one changes that submenu's row and leaves its parent's as
    // it is.
    const struct {
        const char* menu;
        MenuShape shape;
        const char* first;
        const char* last;
    } rows[] = {
        {"FileMenu", {25, 7}, "FileNewWindow", "FileQuit"},
        {"FileExport", {2, 0}, "FileExportReport", "ExportExportasVersion1"},
        {"EditMenu", {31, 10}, "EditUndo", "Preferences"},
        {"ReportsMenu", {37, 9}, "ReportsQuickReport", "ReportsUninvoiced"},
        {"SummarizeClientBy", {8, 1}, "ClientSummaryByProject", "ClientSummaryByYear"},
        {"SummarizeProjectBy", {7, 1}, "SummarizeProjectByCategory", "SummazireProjectByYear"},
        {"SummarizeCategoryBy", {8, 1}, "CategorySummaryByClient", "SummarizeCategoryByYear"},
        {"SummarizeEmployeeBy", {8, 1}, "TeamSummaryByClient", "SummarizeEmployeeByYear"},
        {"ReportsSummarizeDayBy", {6, 1}, "DaySummaryByClient", "SummarizeDayByDay"},
        {"ReportSummarizeWeekBy", {8, 2}, "WeekSummaryByClient", "SummarizeWeekByWeek"},
        {"ReportsSummarizeMonthBy", {9, 2}, "MonthSummaryByClient", "SummarizeMonthByMonth"},
        {"ReportsSummarizeYearBy", {10, 2}, "YearSummaryByClient", "SummarizeYearByYear"},
        {"QuickStartMenu", {4, 2}, "QuickStartEditMenu", "QuickStartDivider"},
        {"theWindowMenu", {7, 2}, "WindowMinimizetoNotificationArea", "WindowGoBack"},
        {"HelpMenu", {13, 5}, "HelpQuickHelp", "HelpBellwickCloud"},
        {"HelpBellwickCloud", {4, 1}, "DeveloperDebugShowLog", "HelpBellwickCloudFullResync"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.menu);
        QMenu* menu = bar.MenuNamed(row.menu);
        // A fatal check, since the menu is dereferenced below. It leaves the whole test, so the
        // rows after a missing menu go unchecked in that run.
        ASSERT_NE(menu, nullptr);
        const MenuShape shape = shapeOf(menu);
        EXPECT_EQ(shape.items, row.shape.items);
        EXPECT_EQ(shape.separators, row.shape.separators);
        EXPECT_EQ(menu->actions().first()->objectName(), row.first);
        EXPECT_EQ(menu->actions().last()->objectName(), row.last);
    }
    // The Reports menu: 69 commands, 20 separators, 8 submenus, 4 headings.
    int commands = 0, separators = 0, submenus = 0, headings = 0;
    // Unlike shapeOf, this descends into submenus. A heading is recognised as a plain item that
    // isn't auto-enabled, which suits the Reports menu; elsewhere real commands such as EditDelete
    // have that flag off too, so the rule can't be reused for other menus.
    std::function<void(QMenu*)> count = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                ++separators;
            else if (a->menu()) {
                ++submenus;
                count(a->menu());
            } else if (!MenuBar1::IsAutoEnabled(a))
                ++headings;
            else
                ++commands;
        }
    };
    // The totals agree with the table above. The top level has 37 items: 9 separators, 8 submenus
    // and 4 headings leave 16 commands. The submenus add 7+6+7+7+5+6+7+8 = 53 commands, which
    // makes 69, and 11 separators, which makes 20.
    count(bar.MenuNamed("ReportsMenu"));
    EXPECT_EQ(commands, 69);
    EXPECT_EQ(separators, 20);
    EXPECT_EQ(submenus, 8);
    EXPECT_EQ(headings, 4);
}

TEST(Menus, CaptionsKindsAndIndexes) {
    MenuBar1 bar;
    // An index of -1 marks an item without one. Items with an index pass it on when routed: the
    // backup item has 1 here, and the test without a file routes it with 1. Captions are compared
    // raw, with the & that marks the mnemonic.
    const struct {
        const char* name;
        const char* caption;
        MenuBar1::Kind kind;
        int index;
        bool autoEnabled;
    } rows[] = {
        {"FileNewClient", "New Client...", MenuBar1::Kind::Item, -1, true},
        {"FileShowMyDataFile", "S&how File in File Manager", MenuBar1::Kind::Item, -1, true},
        {"FileQuit", "Quit", MenuBar1::Kind::Quit, -1, true},
        {"EditDelete", "&Delete Session", MenuBar1::Kind::Item, -1, false},
        {"EditTickSelected", "&Mark as Complete", MenuBar1::Kind::Item, -1, false},
        {"EditReapplyRounding", "&Apply Rounding To Session", MenuBar1::Kind::Item, -1, false},
        {"EditDuplicateSession", "D&uplicate Session", MenuBar1::Kind::Item, -1, false},
        {"Preferences", "Pre&ferences", MenuBar1::Kind::Prefs, -1, true},
        {"ReportsUninvoiced", "&Items Not 'Done'", MenuBar1::Kind::Item, -1, true},
        {"ReportsDAYS", "DAYS", MenuBar1::Kind::Item, -1, false},
        {"ReportsYEARS", "YEARS", MenuBar1::Kind::Item, -1, false},
        {"SumarizeWeekByDay", "Day", MenuBar1::Kind::Item, 0, true},
        {"SummarizeWeekByWeek", "Just Weeks", MenuBar1::Kind::Item, 1, true},
        {"SummarizeMonthByWeek", "Week", MenuBar1::Kind::Item, 0, true},
        {"SummarizeMonthByMonth", "Just Months", MenuBar1::Kind::Item, 1, true},
        {"FileAboutBellwick", "&About Bellwick", MenuBar1::Kind::AppleMenu, -1, true},
        {"UntitledMenu0", "", MenuBar1::Kind::AppleMenu, -1, true},
        {"HelpCheckforNewVersion", "&Check for Updates...", MenuBar1::Kind::AppleMenu, -1, true},
        {"HelpiPhoneSync", "&Sync...", MenuBar1::Kind::Item, -1, true},
        {"HelpBellwickCloudTestLocalDbBackup", "Backup Database", MenuBar1::Kind::Item, 1, true},
        {"WindowGoBack", "Back", MenuBar1::Kind::Item, -1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QAction* item = bar.Lookup(row.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), row.name) << "names keep their case as built";
        EXPECT_EQ(item->text(), row.caption);
        EXPECT_EQ(MenuBar1::KindOf(item), row.kind);
        EXPECT_EQ(MenuBar1::IndexOf(item), row.index);
        EXPECT_EQ(MenuBar1::IsAutoEnabled(item), row.autoEnabled);
        EXPECT_TRUE(item->isVisible());
    }
    EXPECT_EQ(bar.Lookup("ReportsSummarizeYearBy")->text(), "Year By");
    EXPECT_EQ(bar.Lookup("FileExport")->menu()->title(), "Export");
}

TEST(Menus, ShortcutsInTheirOrderNoneShared) {
    MenuBar1 bar;
    QStringList shortcuts;
    QSet<QString> seen;
    for (QAction* a : allItems(bar)) {
        // Items without a shortcut have to be skipped before the duplicate check: they would share
        // the same empty text, and the second one would be reported as a clash.
        if (a->shortcut().isEmpty())
            continue;
        const QString key = notationOf(a->shortcut());
        // A non-fatal check, so one run reports each clash in the bar and not just the first.
        EXPECT_FALSE(seen.contains(key)) << key.toStdString() << " is carried twice";
        seen << key;
        shortcuts << key;
        EXPECT_FALSE(a->isSeparator() || a->menu()) << "separators and submenus carry no shortcut";
    }
    // The bar's shortcuts in the order of the items that carry them.
    const char* expected[] = {"Cmd+N", "Cmd+W", "Cmd+Option+K", "Cmd+Option+P", "Cmd+Option+C", "Cmd+Option+S",
                              "Cmd+Option+E", "Cmd+O", "Cmd+Shift+s", "Cmd+i", "Cmd+Q", "Cmd+Z", "Cmd+X", "Cmd+C",
                              "Cmd+V", "Cmd+A", "Cmd+.", "Cmd+Backspace", "Cmd+D", "Cmd+Shift+M", "Cmd+Shift+N",
                              "Cmd+,", "Cmd+R", "Cmd+Shift+R", "Cmd+T", "Cmd+Y", "Cmd+K", "Cmd+L", "Cmd+]", "Cmd+[",
                              "Cmd+E", "Cmd+U", "Cmd+H", "Cmd+M", "Cmd+Shift+F", "Cmd+Left"};
    // The expected notations go through the bar's own ShortcutFor and then notationOf, the same
    // rendering the items had. The comparison therefore doesn't depend on which Qt modifier stands
    // for Cmd. The lists are compared in order, so moving an item that carries a shortcut also
    // means moving its notation.
    QStringList wanted;
    for (const char* notation : expected)
        wanted << notationOf(MenuBar1::ShortcutFor(QLatin1String(notation)));
    EXPECT_EQ(shortcuts, wanted);
    // The size check keeps the loop below from passing on an empty menu. The loop covers the Help
    // menu's own level and doesn't enter its submenu.
    EXPECT_EQ(bar.Lookup("HelpMenu")->menu()->actions().size(), 13);
    for (QAction* a : bar.MenuNamed("HelpMenu")->actions())
        EXPECT_TRUE(a->shortcut().isEmpty()) << "no Help item has a shortcut";
}

// ---------------------------------------------------------------- enabling

class MenuEnabling : public LifeCycleFixture {
protected:
    // The base class has to run first, because the bar is looked up from app. The tests below work
    // on the application's own bar, not on a fresh one, so what they change in it stays until a
    // pass or the test changes it again.
    void SetUp() override {
        LifeCycleFixture::SetUp();
        bar = MenuBar1::OfApp(app.get());
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use bar without checking it.
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        // The windows are collected first and deleted afterwards. Deleting one can take another
        // with it, in which case its QPointer turns null and the delete does nothing; a plain
        // pointer would be deleted twice. Widgets on a test's stack are already gone, since
        // TearDown runs after the body. Menus are filtered out because Qt counts a QMenu as a
        // top-level widget too.
        QList<QPointer<QWidget>> windows;
        // The application's own windows (the no-file window) go with it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!qobject_cast<QMenu*>(w) && w != static_cast<QWidget*>(app->NoFileWindow.get()))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        // Comes last, because the loop above still reads app->NoFileWindow.
        LifeCycleFixture::TearDown();
    }
    // The name must be one the bar holds, since the result of Lookup is used at once.
    bool enabled(const char* name) { return bar->Lookup(QLatin1String(name))->isEnabled(); }
    // This is the action's own visible flag, not whether its menu is open on the screen.
    bool visible(const char* name) { return bar->Lookup(QLatin1String(name))->isVisible(); }
    // Reads the entries as the last pass left them and runs no pass itself, so a test has to call
    // EnableMenuItems first to see a change in the windows.
    QStringList windowEntries() {
        QStringList entries;
        const auto items = bar->MenuNamed("theWindowMenu")->actions();
        for (int i = 0; i < items.size(); ++i) {
            if (auto* entry = qobject_cast<WindowMenu*>(items[i])) {
                // The fixed items take indexes 0 to 6, as in the theWindowMenu row {7, 2} above,
                // so the first entry for a window can stand at 7 at the earliest.
                EXPECT_GE(i, 7) << "entries follow the seven fixed items";
                entries << entry->text();
            }
        }
        return entries;
    }
    MenuBar1* bar = nullptr;
};

TEST_F(MenuEnabling, AModalWindowInFrontDisablesEveryTopItemButQuit) {
    loadNewFile();
    bar->EnableMenuItems();
    // Both items must be enabled beforehand, or finding them disabled later would say nothing
    // about the modal window.
    ASSERT_TRUE(enabled("FileNew"));
    ASSERT_TRUE(enabled("WindowBringAlltoFront"));
    QDialog dialog;
    // Set before show(), because Qt doesn't apply a change of modality to a window that is already
    // visible.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    bar->EnableMenuItems();
    int enabledTopItems = 0;
    // Looks at the top level of each menu; items inside submenus are not counted. Separators are
    // left out because they are actions with an enabled flag of their own.
    for (QMenu* menu : bar->Menus())
        for (QAction* a : menu->actions())
            if (a->isEnabled() && !a->isSeparator()) {
                ++enabledTopItems;
                EXPECT_EQ(a->objectName(), "FileQuit");
            }
    EXPECT_EQ(enabledTopItems, 1) << "only Quit stays";
    EXPECT_FALSE(enabled("WindowBringAlltoFront"));
    EXPECT_FALSE(enabled("HelpBellwickCloud")) << "the item that holds a submenu goes with it";
    dialog.hide();
}

TEST_F(MenuEnabling, CloudSyncHidesTheDataFileCommands) {
    loadNewFile();
    app->Prefs->WinPrefSyncCloud = true;
    bar->EnableMenuItems();
    for (const char* name : {"FileNew", "FileOpen", "FileSaveAs"}) {
        SCOPED_TRACE(name);
        // Hidden and disabled are checked separately, since they are two flags of the action. The
        // caption check below makes sure that the item was hidden and not blanked.
        EXPECT_FALSE(visible(name));
        EXPECT_FALSE(enabled(name));
        EXPECT_EQ(bar->Lookup(QLatin1String(name))->text().isEmpty(), false) << "the caption stays";
    }
    EXPECT_TRUE(visible("FileMergeFiles")) << "importing a file into the records still works";
    EXPECT_TRUE(enabled("FileSyncNow"));

    // A modal window in front leaves them as the last pass left them.
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Sync is switched off while the dialog is in front. A pass that worked out visibility again
    // would bring FileOpen back, so finding it still hidden shows that the modal case leaves
    // visibility alone.
    app->Prefs->WinPrefSyncCloud = false;
    bar->EnableMenuItems();
    EXPECT_FALSE(visible("FileOpen"));
    dialog.hide();
    QApplication::setActiveWindow(nullptr);

    // With the dialog hidden and no active window, this pass takes the ordinary path and catches
    // up with the preference changed above.
    bar->EnableMenuItems();
    for (const char* name : {"FileNew", "FileOpen", "FileSaveAs"}) {
        EXPECT_TRUE(visible(name)) << name;
        EXPECT_TRUE(enabled(name)) << name;
    }
    app->Prefs->WinPrefSyncCloud = false;
}

TEST_F(MenuEnabling, WithNoFileOpenAndNoWindowItemsStayWithTheirCaptions) {
    // The rest of the test depends on this: it calls no loadNewFile, so the fixture must start
    // without a file.
    ASSERT_FALSE(File::FileLoaded);
    bar->EnableMenuItems();
    // The application's own commands stay enabled: they beep without a file.
    for (const char* name : {"FileNewWindow", "FileOpen", "FileNew", "FileSyncNow", "FileAboutBellwick",
                             "WindowBringAlltoFront", "HelpCheckforNewVersion", "EditRemoveDuplicates",
                             "HelpBellwickCloudTestLocalDbBackup", "HelpiPhoneSync", "Preferences", "FileNewProject",
                             "ReportsQuickReport", "EditEditCategories"})
        EXPECT_TRUE(enabled(name)) << name;
    // Items answered only by windows, or whose window comes later.
    for (const char* name : {"FileNewSession", "FileNewExpense", "FileMakeInvoice", "WindowMinimize", "WindowZoom",
                             "WindowGoBack", "EditStartPause", "EditEditProjectNotes", "EditDelete",
                             "EditTickSelected", "ReportsDAYS", "EditUndo", "Close"}) {
        EXPECT_FALSE(enabled(name)) << name;
        EXPECT_FALSE(bar->Lookup(QLatin1String(name))->text().isEmpty()) << name;
    }
    EXPECT_TRUE(enabled("FileQuit"));
    EXPECT_TRUE(windowEntries().isEmpty());

    // With no file the commands beep and change nothing.
    EXPECT_TRUE(MenuBar1::Route("EditRemoveDuplicates", -1, nullptr, nullptr));
    // The two null arguments are the control with the focus and the window in front, so neither
    // can answer and the command falls to the application.
    EXPECT_TRUE(MenuBar1::Route("FileSyncNow", -1, nullptr, nullptr));
    EXPECT_TRUE(MenuBar1::Route("HelpBellwickCloudTestLocalDbBackup", 1, nullptr, nullptr));
    // Three routed commands, one beep each. The empty list below shows that none of them got as
    // far as asking the user something.
    EXPECT_EQ(dialogs.beeps, 3);
    EXPECT_TRUE(dialogs.asked.isEmpty());

    // A window for the later items plugs in and the item comes alive.
    WindowMakers::Register(WindowMakers::kPreferences, [](const WindowMakers::Request&) { return new QWidget; });
    bar->EnableMenuItems();
    EXPECT_TRUE(enabled("HelpiPhoneSync"));
    EXPECT_TRUE(enabled("Preferences"));
    // The TearDown shown here doesn't withdraw the registration, so the test does it itself and
    // later tests don't get the plain QWidget as their preferences window.
    WindowMakers::Unregister(WindowMakers::kPreferences);
}

// Edit > Preferences, the Sync page asked for by name, and the switch to no
// sync all reach the one preferences window.
TEST_F(MenuEnabling, PreferencesCommandsReachThePreferencesWindow) {
    const auto file = loadNewFile();
    EXPECT_TRUE(MenuBar1::Route("Preferences", -1, nullptr, nullptr));
    Pref_win* prefs = Pref_win::Current();
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_TRUE(HelpWindows::ShowPreferencesPage(QStringLiteral("tbSync")));
    // The same pointer as before shows that asking for a page reuses the open window and doesn't
    // make a second one.
    EXPECT_EQ(Pref_win::Current(), prefs);
    EXPECT_EQ(prefs->windowTitle(), QStringLiteral("Sync"));
    // The title names the toolbar's Sync entry, while Page() tells which page is behind it: here
    // the one for no sync.
    EXPECT_EQ(prefs->Page(), Pref_win::kNoSyncPage);
    // Called while the Sync page is showing, so the checks below see the open window move to
    // General, in its title as well as in the pushed toolbar button.
    SyncKeeper::SetSyncToNone(false);
    EXPECT_EQ(prefs->windowTitle(), QStringLiteral("General"));
    EXPECT_EQ(prefs->PrefToolbar->PushedName(), QStringLiteral("tbGeneral"));
    delete prefs;
}

TEST_F(MenuEnabling, TheWindowMenuListsTheOpenDocumentWindowsBackmostFirst) {
    const auto web = loadNewFile();
    auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(design, true, false);
    // Clears away the windows opened so far, so that the two made below are the only main windows
    // the entries can come from.
    for (QWidget* w : app->WindowList())
        if (w != static_cast<QWidget*>(app->NoFileWindow.get()))  // the application's own
            delete w;
    auto* b = new MainWindow(web);
    auto* a = new MainWindow(design);
    // An idle window is named after its selected segment: a shows another.
    a->TheUIState()->GetCurrentState()->SetSegmentedLabelState(2);
    // The order is checked by title, so with equal titles a wrong order would pass unnoticed.
    ASSERT_NE(a->GetTitle(), b->GetTitle());
    // A visible top-level window that isn't a document window, there to show that it gets no
    // entry.
    QWidget plain;
    plain.setWindowTitle(QStringLiteral("not a document window"));
    // Both windows show themselves when made; b is brought to the front
    // first, then a.
    b->activateWindow();
    QApplication::setActiveWindow(b);
    // Each activation is awaited before the next one starts. Otherwise the order of b and a, which
    // decides the order of the entries, would be left to chance.
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    a->activateWindow();
    QApplication::setActiveWindow(a);
    ASSERT_TRUE(QTest::qWaitForWindowActive(a));
    plain.show();
    About_win* about = About_win::instance();
    // About is the active window during the pass, so this also covers a front window that must not
    // appear in the list.
    QApplication::setActiveWindow(about);
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));

    bar->EnableMenuItems();
    const QStringList entries = windowEntries();
    // b was activated before a, so b lies further back and comes first.
    EXPECT_EQ(entries, (QStringList{b->GetTitle(), a->GetTitle()}))
        << "main windows only, backmost first; dialogs and About get none";
    // Reading the entries a second time without a pass must give the same list.
    EXPECT_EQ(windowEntries(), entries);
    bar->EnableMenuItems();
    EXPECT_EQ(windowEntries().size(), 2) << "a second pass doesn't add them again";
    EXPECT_TRUE(enabled("WindowBringAlltoFront"));

    // Choosing an entry brings its window forward.
    a->hide();
    bar->EnableMenuItems();
    EXPECT_EQ(windowEntries().size(), 2) << "a hidden window keeps its entry";
    // The entry for a is expected last, as the frontmost of the two, even though its window is now
    // hidden.
    QAction* entryA = bar->MenuNamed("theWindowMenu")->actions().last();
    // Has to exist before the trigger, so that the line logged by the choice is captured.
    LogCapture log;
    entryA->trigger();
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(log.msgs().filter(" window menu selected").size(), 1);

    delete b;
    // The entries are brought up to date by a pass, so the list is read after one has run
    // following the deletion.
    bar->EnableMenuItems();
    EXPECT_EQ(windowEntries(), QStringList{a->GetTitle()}) << "a window gone loses its entry";
}

// A window titled with a project's name: its Window menu entry shows the
// name as written.
TEST_F(MenuEnabling, TheWindowMenuShowsTitlesAsWritten) {
    // A project window whose title the test can set freely, so the entry can be checked with
    // characters that are special in menus.
    struct TitledWindow : ProjectDisplayWin {};
    loadNewFile();
    for (QWidget* w : app->WindowList())
        if (w != static_cast<QWidget*>(app->NoFileWindow.get()))  // the application's own
            delete w;
    auto* window = new TitledWindow;
    // In a Qt action's text a single & marks the mnemonic and && shows one &. Taken over raw, R&D
    // would be shown as RD with D as its mnemonic, so the entry has to escape the title, and the
    // test compares what is shown rather than the stored text.
    window->setWindowTitle(QStringLiteral("R&D Tom & Jerry"));
    window->show();
    bar->EnableMenuItems();
    const QStringList entries = windowEntries();
    // Fatal, because front() on an empty list is not allowed.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(shownText(entries.front()), QStringLiteral("R&D Tom & Jerry"));
    delete window;
}

TEST_F(MenuEnabling, EnablingRunsBeforeAShortcutFires) {
    loadNewFile();
    for (QWidget* w : app->WindowList())
        if (w != static_cast<QWidget*>(app->NoFileWindow.get()))  // the application's own
            delete w;
    auto* window = new ReportingWindow;
    app->AddMenuBarTo(window);
    auto* field = new QLineEdit(window);
    window->setCentralWidget(field);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setFocus();
    // A state left by an earlier pass, when no window answered Quick Report.
    bar->Lookup("ReportsQuickReport")->setEnabled(false);
    // Qt doesn't fire the shortcut of a disabled action. With the item switched off just above,
    // the key press can reach the window only if a pass runs first and enables it again.
    const int before = bar->EnablingPasses();
    // The item's notation is Cmd+R; Cmd corresponds to Qt's control modifier.
    QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
    const int after = bar->EnablingPasses();
    // Checks for at least one pass, not exactly one, as a key press may cause more than one event.
    EXPECT_GT(after, before);
    EXPECT_EQ(window->quickReports, 1) << "the pass enabled the item before its shortcut was matched";

    // With a window in front that doesn't answer it, the application does
    // (on the front main window): the window's handler is not reached.
    auto* other = new QMainWindow;
    app->AddMenuBarTo(other);
    other->show();
    QApplication::setActiveWindow(other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    QTest::keyClick(other, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(enabled("ReportsQuickReport"));
    // Still 1 from the first key press: the window that has the handler is no longer in front, so
    // it isn't asked.
    EXPECT_EQ(window->quickReports, 1);

    // A focused text field answers the editing items itself.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setText(QStringLiteral("typed text"));
    field->setFocus();
    // Makes sure nothing is selected, so the selection found below must come from the routed
    // command.
    field->deselect();
    // The focused field is passed along with the window, so the control gets its chance to answer
    // the command.
    ASSERT_TRUE(MenuBar1::Route("EditSelectAll", -1, field, window));
    EXPECT_EQ(field->selectedText(), QStringLiteral("typed text"));
    // Runs while the whole text is selected by the step before, so nothing may be left over.
    ASSERT_TRUE(MenuBar1::Route("EditClear", -1, field, window));
    EXPECT_TRUE(field->text().isEmpty());
    const int typed = bar->EnablingPasses();
    // X is a telling key here, because Cmd+X is one of the bar's shortcuts: without the modifier
    // it must count as typing.
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(bar->EnablingPasses(), typed) << "plain typing runs no pass";
}

TEST_F(MenuEnabling, EachMenuOpensFromAWindowsMenuBarAfterAPass) {
    const auto web = loadNewFile();
    for (QWidget* w : app->WindowList())
        if (w != static_cast<QWidget*>(app->NoFileWindow.get()))  // the application's own
            delete w;
    auto* window = new MainWindow(web);
    window->resize(760, 520);
    window->move(20, 20);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Without a window manager (a bare X server) activation may not come.
    (void)QTest::qWaitForWindowActive(window, 1000);
    // The environment variable lets a run keep its pictures in a chosen folder; unset or empty,
    // they go below the test home.
    QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
    if (folder.isEmpty())
        folder = TestHome::path() + QStringLiteral("/shots");
    QDir().mkpath(folder);
    const QList<QAction*> tops = window->menuBar()->actions();
    ASSERT_EQ(tops.size(), 6);
    for (QAction* top : tops) {
        SCOPED_TRACE(top->objectName().toStdString());
        QMenu* menu = top->menu();
        ASSERT_NE(menu, nullptr);
        // Read immediately before the menu opens, so the difference of one below belongs to this
        // opening and not to the window's activation or an earlier menu.
        const int before = bar->EnablingPasses();
        window->menuBar()->setActiveAction(top);
        // The menu is waited for, at most five seconds, and a failure is fatal: the picture and
        // the submenus below need it open.
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }, 5000));
        EXPECT_EQ(bar->EnablingPasses(), before + 1) << "one pass as the menu opens";
        // A demand on the Window menu alone, which must list the one main window. For the other
        // five menus the second half is true and the check passes whatever the entries are.
        EXPECT_TRUE(windowEntries().size() == 1 || top->objectName() != "theWindowMenu");
        // Gives the menu time to be painted before its picture is taken.
        QTest::qWait(50);
        // Under a real display server the whole screen shows the window and
        // its open menu; offscreen the menu alone.
        QScreen* screen = window->screen();
        // Window id 0 makes grabWindow take the whole screen. The null check on screen also sends
        // a window without a screen to the plain grab of the menu.
        const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb") && screen
                                 ? screen->grabWindow(0)
                                 : menu->grab();
        EXPECT_FALSE(shot.isNull());
        shot.save(folder + QStringLiteral("/menu-") + top->objectName() + QStringLiteral(".png"));
        // Its submenus open beside it, one at a time.
        for (QAction* item : menu->actions()) {
            QMenu* sub = item->menu();
            if (!sub)
                continue;
            SCOPED_TRACE(item->objectName().toStdString());
            menu->setActiveAction(item);
            ASSERT_TRUE(waitUntil([&] { return sub->isVisible(); }, 5000));
            EXPECT_FALSE(sub->actions().isEmpty());
            QTest::qWait(50);
            const QPixmap subShot = QGuiApplication::platformName() == QLatin1String("xcb") && screen
                                        ? screen->grabWindow(0)
                                        : sub->grab();
            EXPECT_FALSE(subShot.isNull());
            subShot.save(folder + QStringLiteral("/menu-") + top->objectName() + QStringLiteral("-") +
                         item->objectName() + QStringLiteral(".png"));
            // Closed before the next one opens, so that a whole-screen picture shows a single
            // submenu.
            sub->hide();
        }
        menu->hide();
        // Without this reset the bar would still have a current item when the next round sets its
        // own. The events of closing are then handled before the next round reads the pass
        // counter.
        window->menuBar()->setActiveAction(nullptr);
        QApplication::processEvents();
    }
}

TEST_F(MenuEnabling, NoTwoCommandsOfADocumentWindowShareAShortcut) {
    const auto web = loadNewFile();
    auto* window = new MainWindow(web);
    ASSERT_FALSE(window->menuBar()->actions().isEmpty());
    // Maps a key to the name of its latest carrier. With three carriers of one key, the third is
    // therefore reported against the second.
    QHash<QString, QString> carrier;
    // The same action is met more than once: through the bar, through the actions of a widget and
    // as a child object. Without this set it would be reported as clashing with itself.
    QSet<const QObject*> seen;
    const auto note = [&](const QObject* who, const QList<QKeySequence>& keys) {
        if (seen.contains(who))
            return;
        seen << who;
        // An action or shortcut object can carry several keys, and each of them has to be free.
        for (const QKeySequence& key : keys) {
            const QString k = notationOf(key);
            // Actions added by controls may have no object name; the class name then at least
            // hints at where the clash comes from.
            const QString name = who->objectName().isEmpty() ? QString::fromLatin1(who->metaObject()->className())
                                                             : who->objectName();
            EXPECT_FALSE(carrier.contains(k))
                << k.toStdString() << " is carried by " << carrier.value(k).toStdString() << " and by "
                << name.toStdString();
            carrier.insert(k, name);
        }
    };
    // The bar's items, then whatever the window and its controls add.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& items) {
        for (QAction* a : items) {
            note(a, a->shortcuts());
            if (a->menu())
                walk(a->menu()->actions());
        }
    };
    // The bar goes first, so its items are entered as the carriers and a clash names the control's
    // action as the second one.
    walk(window->menuBar()->actions());
    walk(window->actions());
    // An action can be attached to a widget without being its child, and a child action need not
    // be attached to a widget, so both ways of finding them are walked.
    for (QWidget* w : window->findChildren<QWidget*>())
        walk(w->actions());
    walk(window->findChildren<QAction*>());
    // QShortcut isn't a QAction and appears in none of the lists above, so it needs its own
    // search.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        note(shortcut, shortcut->keys());
    // 36 is the number of notations in the ordered list of the shortcut test. The check also keeps
    // the test from passing because the walk found nothing.
    EXPECT_GE(carrier.size(), 36) << "the bar's own shortcuts are all there";
}

TEST_F(MenuEnabling, AboutShowsTheVersionOnceAtATime) {
    // A bar built on its own has "&About Bellwick" here, as the caption table shows; the
    // application's bar has the caption without the mnemonic.
    EXPECT_EQ(bar->Lookup("FileAboutBellwick")->text(), "About Bellwick") << "start-up replaced the caption";
    ASSERT_TRUE(MenuBar1::Route("FileAboutBellwick", -1, nullptr, nullptr));
    // This can be null, as the end of the test shows once the window is closed, so it is checked
    // before use.
    About_win* about = About_win::current();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About Bellwick");
    EXPECT_EQ(about->Label2->text(), "Bellwick");
    EXPECT_EQ(about->Version_t->text(), QStringLiteral("Version ") + app->GetVersion() + " (" +
                                            QString::number(app->NonReleaseVersion()) + ") (64 bit)");
    EXPECT_EQ(about->size(), QSize(284, 255));
    ASSERT_TRUE(MenuBar1::Route("FileAboutBellwick", -1, nullptr, nullptr));
    EXPECT_EQ(About_win::current(), about) << "one About window";

    // Pre-release builds carry the beta number twice.
    app->SetStageCode(2);
    // arg() replaces each occurrence of a marker, so one number fills both %2. section(' ', 0, 0)
    // keeps what stands before the first space: a version text of "1.2 x" would give "1.2".
    EXPECT_EQ(About_win::VersionLine(),
              QStringLiteral("Version %1 (Beta %2) (%2) (64 bit)")
                  .arg(app->GetVersion().section(' ', 0, 0))
                  .arg(app->NonReleaseVersion()));
    // Put back so that the rest of the test runs with the final stage again.
    app->SetStageCode(Shell::kFinalStage);

    // The history holds earlier warnings too. Its length is noted here, and mid() below looks just
    // at the text added by the clicks.
    const QString before = Debug::WarningHistory();
    RecordingSoundPlayer sounds;
    {
        // The recorder is declared outside this block, so it outlives the scoped object that
        // points to it and can still be read afterwards.
        const ScopedSoundPlayer scoped(&sounds);
        QTest::mouseClick(about->Canvas1, Qt::LeftButton);
        QTest::mouseClick(about->Canvas1, Qt::LeftButton);
    }
    // Two clicks, two messages: the count is exact, so a click that is lost or handled twice is
    // noticed.
    EXPECT_EQ(Debug::WarningHistory().mid(before.size()).count("Thank you for making a little logo very happy."), 2);
    EXPECT_EQ(sounds.played, (std::vector<TimerSound>{TimerSound::Applause, TimerSound::Applause}))
        << "each click plays the applause";
    EXPECT_TRUE(about->isVisible());

    // Close Window closes it when it is in front.
    QApplication::setActiveWindow(about);
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    // About is passed as the window in front, with no focused control, so the command has to reach
    // it through the window argument.
    ASSERT_TRUE(MenuBar1::Route("Close", -1, nullptr, about));
    // Lets events queued by the close run before the window is asked for again.
    QApplication::processEvents();
    EXPECT_EQ(About_win::current(), nullptr);
}

TEST_F(MenuEnabling, TheTimeTravelJoke) {
    // Answers are set in advance, because no user is there to click: the first question gets
    // Cancel.
    dialogs.answers = {UserDialogs::Answer::Cancel};
    EXPECT_TRUE(MenuBar1::Route("helpEasterEgg", -1, nullptr, nullptr));
    ASSERT_EQ(dialogs.asked.size(), 1) << "Cancel ends the joke";
    EXPECT_TRUE(dialogs.asked[0].startsWith("Ready to attempt reverse time travel!\n\n"));
    dialogs.answers = {UserDialogs::Answer::Ok};
    app->ShowEasterEgg();
    // The list of questions isn't cleared between the two runs: one from the cancelled run plus
    // two from this one make 3, and index 2 is the last message of the joke.
    ASSERT_EQ(dialogs.asked.size(), 3);
    // Three parts mean that two blank lines divide the message into paragraphs.
    EXPECT_EQ(dialogs.asked[2].split("\n\n").size(), 3);
    EXPECT_TRUE(dialogs.asked[2].startsWith("Time travel failed.\n\n"));
    EXPECT_TRUE(dialogs.asked[2].contains("matrix.  You will"));
}

}  // namespace

namespace {

// With a main window in front, every command of the bar is answered by
// someone along the route from the control with the focus: a command nobody
// answers is greyed out for good, or worse, left enabled and dead.
TEST_F(MenuEnabling, EveryCommandIsAnsweredFromTheMainWindowsControls) {
    const auto web = loadNewFile();
    auto* window = new MainWindow(web);
    window->show();
    auto* list = window->findChild<SessionBox_o*>();
    auto* notes = window->findChild<TextAreaWithSpellCheckingAndCopyPasteMenu*>();
    // Both controls serve as starting points of the route, so the test can't go on without them.
    ASSERT_NE(list, nullptr);
    ASSERT_NE(notes, nullptr);
    // The unanswered names must stand in the order of the bar, since they are compared as one
    // joined string: EditUndo comes before EditClear.
    const struct {
        const char* name;
        QWidget* focus;
        QStringList unanswered;
    } rows[] = {
        // Undo and Clear are a text control's own; the list copies, cuts and
        // selects its sessions.
        {"the session list", list, {"EditUndo", "EditClear"}},
        // The list's commands reach it through the window.
        {"a notes field", notes, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QStringList none;
        for (QAction* a : allItems(*bar)) {
            // Headings are never enabled, Quit always quits; the entries
            // with a target of their own (the QuickStart menu's favourites,
            // as the Window menu's windows) answer themselves.
            if (a->isSeparator() || a->menu() || qobject_cast<WindowMenu*>(a) || !MenuBar1::IsAutoEnabled(a) ||
                MenuBar1::KindOf(a) == MenuBar1::Kind::Quit || MenuBar1::KindOf(a) == MenuBar1::Kind::WindowEntry)
                continue;
            bool answered = false;
            // Walks the route from the focused control and asks each object for a handler by name
            // and index. One object that answers is enough, and after that the || skips the
            // remaining questions.
            for (QObject* o : MenuBar1::RoutingOrder(r.focus, window))
                answered = answered || MenuBar1::HasHandler(o, a->objectName(), MenuBar1::IndexOf(a));
            if (!answered)
                none << a->objectName();
        }
        // Joined into one string, so a failure prints all the names without a handler at once; an
        // empty list becomes an empty string and must match the empty list of the notes row.
        EXPECT_EQ(none.join(QLatin1Char(',')).toStdString(), r.unanswered.join(QLatin1Char(',')).toStdString());
    }
}
}  // namespace

#include "MenusTest.moc"
