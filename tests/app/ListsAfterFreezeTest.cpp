// Every window that holds a session list, after changes made under the
// program's freeze: when the freeze ends each list shows exactly the lines a
// fresh build of the same list gives, and the pie charts and totals labels
// show what a fresh reading gives.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "model/stores/Stores.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "reports/ReportWin.h"
#include "sync/device/XMLParser.h"
#include "reports/chart/Graph.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "windows/projectwin/ProjectWin.h"
#include "core/bus/CallLater.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"
#include <QPushButton>
#include "tests/support/WaitUntil.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/preferences/Pref_win.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"

#include <QApplication>
#include <QMenu>

#include <functional>

namespace {

// What a chart shows: its slices' names and values.
QString slices(const Graph& chart) {
    QStringList out;
    for (qsizetype i = 0; i < chart.Names.size(); ++i)
        out << chart.Names[i] + QLatin1Char('=') + QString::number(i < chart.Values.size() ? chart.Values[i] : -1);
    return out.join(QLatin1Char(' '));
}

// The texts of a manager's rows, one line per row.
QString rowsOf(const QTreeWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c)
            cells << list.topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// The entries of the menu bar's Quick Start menu.
QString quickStart() {
    QMenu* menu = GlobalMenuLinks::QuickStartMenu() ? GlobalMenuLinks::QuickStartMenu()() : nullptr;
    QStringList out;
    if (menu)
        for (const QAction* a : menu->actions())
            out << a->text();
    return out.join(QLatin1Char('|'));
}

enum class Kind { Main, Report, ProjectWindow };

class ListsAfterFreeze : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) || qobject_cast<ProjectWin*>(w) ||
               qobject_cast<GraphLargeWin*>(w) || qobject_cast<ProjectManager_w*>(w) ||
               qobject_cast<CategoryManager_w*>(w) || qobject_cast<CategoryManager_old*>(w);
    }
    // Projects Apps, Books (a divider after it) and Cars, categories Code
    // and Meetings; four sessions a day of each project from 7 to 10 March
    // (the clock stands at noon on 10 March 2026, so the last two days are
    // "Yesterday" and "Today"), in turn in both categories. Saved and opened
    // as the program opens a file. Call under ASSERT_NO_FATAL_FAILURE.
    void openFile() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        std::vector<std::shared_ptr<Project>> projects;
        for (const char* name : {"Apps", "Books", "Cars"}) {
            projects.push_back(std::make_shared<Project>(QString::fromLatin1(name), QString()));
            app->ProjectKeeper->AddNewProject(projects.back(), true, false);
        }
        projects[1]->SetdividerFollows(true);
        std::vector<std::shared_ptr<Category>> categories;
        for (const char* name : {"Code", "Meetings"}) {
            categories.push_back(
                Category::make(QString::fromLatin1(name), Currency::fromUnits(60), 0x336699, QString()));
            app->CatKeeper->AddNewCategory(categories.back(), true);
        }
        app->AfterDataCreated();
        app->Prefs->ShowDurationAs = 0;
        app->Prefs->ShowRelativeDates = true;
        for (int i = 0; i < 24; ++i)
            projects[size_t(i % 3)]->AddSession(Date::fromLocalFields(2026, 3, 7 + i / 6, 8 + i % 6),
                                                600 * (1 + i % 5), QStringLiteral("s%1").arg(i),
                                                categories[size_t(i / 3 % 2)], Currency(), Currency(), QString(),
                                                true, false, nullptr, false, QString(), true, false);
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        apps = app->ProjectKeeper->FindProject(QStringLiteral("Apps"));
        books = app->ProjectKeeper->FindProject(QStringLiteral("Books"));
        ASSERT_TRUE(apps && books);
    }
    // Opens a window of that kind and gives its list the kinds: the main
    // window through its view, the report window through its subtotal
    // boxes, the version-1 window (which has none) directly. With dividersOnly, blank lines follow only the projects
    // marked with a divider (and so only where a view sorts by menu order);
    // otherwise one stands above every group but the first.
    SessionBox_o* openList(Kind kind, const std::vector<int>& kinds, bool details, bool dividersOnly) {
        SessionBox_o* list = nullptr;
        switch (kind) {
        case Kind::Main: {
            MainWindow* front = nullptr;
            list = mainListOfAllSessions(*app, front, kinds, details);
            main = front;
            break;
        }
        case Kind::Report:
            report = new ReportWin(false, true);
            report->show();
            list = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
            break;
        case Kind::ProjectWindow:
            projectWindow = new ProjectWin(apps);
            projectWindow->show();
            list = projectWindow->SessionBox();
            break;
        }
        if (kind == Kind::Report) {
            // The report's boxes, ticked in the order of the kinds; they
            // always keep the total on top.
            report->SetShowDetailed(details);
            for (const int k : kinds)
                if (k != 2)
                    report->SetSubTotal(true, k == 1   ? QStringLiteral("project")
                                              : k == 3 ? QStringLiteral("category")
                                              : k == 5 ? QStringLiteral("week")
                                                       : QStringLiteral("day"));
        } else if (kind == Kind::ProjectWindow) {
            list->SubtotalList = kinds;
            list->SubTotalShowDetails = details;
        }
        list->BlankLinesFollowUserDividers = dividersOnly;
        list->UpdateSessions();
        deliver();
        return list;
    }
    // Delivers every post waiting on the sessions' buses, the session bus
    // and the stores' buses, twice over (a delivery may post again).
    void deliver() {
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                s->Bus()->ProcessQueue(true);
            for (const auto& s : deleted)
                s->Bus()->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // The project's visible session of these notes.
    std::shared_ptr<Session> session(const char* notes) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == QLatin1String(notes))
                return s;
        ADD_FAILURE() << "no session " << notes;
        return nullptr;
    }
    void checkEveryCase(Kind kind);

    using Faces = std::vector<std::pair<std::string, QString>>;
    static DisplayTotalV2* totalsOf(QWidget* w) {
        return w->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"));
    }
    // Every window that shows the records, open as a user leaves them: the
    // main, report and version-1 windows' lists (kinds [2,1,4], [2,1] and
    // [2,4]) with their totals and charts, the chart's large window, the
    // project manager, both category managers and the Quick Start menu.
    struct EveryWindow {
        SessionBox_o* mainList = nullptr;
        SessionBox_o* reportList = nullptr;
        SessionBox_o* oldList = nullptr;
        GraphClone* large = nullptr;
        Graph* mainChart = nullptr;
        Graph* reportChart = nullptr;
        ProjectManager_w* projects = nullptr;
        CategoryManager_w* categories = nullptr;
        CategoryManager_old* oldCategories = nullptr;
    };
    // Call under ASSERT_NO_FATAL_FAILURE.
    void openEveryWindow(EveryWindow& w) {
        w.mainList = openList(Kind::Main, {2, 1, 4}, true, false);
        w.reportList = openList(Kind::Report, {2, 1}, true, false);
        w.oldList = openList(Kind::ProjectWindow, {2, 4}, true, false);
        ASSERT_TRUE(w.mainList && w.reportList && w.oldList);
        report->PieMagnifyButton_ButtonPushed();
        ASSERT_TRUE(report->theGraphLargeWin);
        w.large = report->theGraphLargeWin->TheGraph();
        w.mainChart = main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->TheGraph;
        w.reportChart = report->ControlAs<Graph>(QStringLiteral("TheGraph"));
        w.projects = new ProjectManager_w;
        w.projects->show();
        w.categories = new CategoryManager_w;
        w.categories->show();
        w.oldCategories = new CategoryManager_old;
        w.oldCategories->show();
        app->GlobalMenu->ClearCache();
        app->GlobalMenu->UpdateMenus();
        deliver();
    }
    // Each window's face, the managers' from the ones given.
    Faces faces(const EveryWindow& w, ProjectManager_w& pm, CategoryManager_w& cm, CategoryManager_old& old) {
        return Faces{
            {"main window's list", listing(*w.mainList)},
            {"main window's totals", totalsOf(main)->text()},
            {"main window's chart", slices(*w.mainChart)},
            {"report window's list", listing(*w.reportList)},
            {"report window's totals", totalsOf(report)->text()},
            {"report window's chart", slices(*w.reportChart)},
            {"the chart's large window", slices(*w.large)},
            {"version-1 window's list", listing(*w.oldList)},
            {"version-1 window's totals", totalsOf(projectWindow)->text()},
            {"project manager", rowsOf(*pm.ActiveBox) + QStringLiteral("\n--\n") + rowsOf(*pm.ArchiveBox)},
            {"category manager", rowsOf(*cm.CatBox) + QStringLiteral("\n--\n") + rowsOf(*cm.ArchiveBox)},
            {"simple category manager", rowsOf(*old.CatBox)},
            {"Quick Start menu", quickStart()},
        };
    }
    Faces faces(const EveryWindow& w) { return faces(w, *w.projects, *w.categories, *w.oldCategories); }
    // What a fresh build of every window shows: the lists, charts and totals
    // read again, the menus made again, and managers opened anew.
    Faces freshFaces(const EveryWindow& w) {
        w.mainList->UpdateSessions();
        w.mainChart->Reload();
        totalsOf(main)->Update();
        w.reportList->UpdateSessions();
        w.reportChart->Reload();
        totalsOf(report)->Update();
        w.oldList->UpdateSessions();
        totalsOf(projectWindow)->Update();
        app->GlobalMenu->ClearCache();
        app->GlobalMenu->UpdateMenus();
        const auto freshProjects = std::make_unique<ProjectManager_w>();
        const auto freshCategories = std::make_unique<CategoryManager_w>();
        const auto freshOldCategories = std::make_unique<CategoryManager_old>();
        return faces(w, *freshProjects, *freshCategories, *freshOldCategories);
    }
    // Closes what the case opened and the data file.
    void closeAll() {
        delete report.data();
        delete projectWindow.data();
        closeWindows();
        deleted.clear();
        File::CloseWithoutSaving(false);
    }

    std::shared_ptr<Project> apps, books;
    std::vector<std::shared_ptr<Session>> deleted;
    QPointer<MainWindow> main;
    QPointer<ReportWin> report;
    QPointer<ProjectWin> projectWindow;
};

// Each kind list (the total first, below the project, and three deep) with
// blank lines between groups and after dividers only, and each change made
// under the freeze: after it the window's list equals a fresh build of it.
void ListsAfterFreeze::checkEveryCase(Kind kind) {
    const struct {
        const char* name;
        std::vector<int> kinds;
    } kindLists[] = {{"[2,1,4]", {2, 1, 4}}, {"[1,2]", {1, 2}}, {"[4,3,1]", {4, 3, 1}}};
    // s15 of Apps times from before the freeze, for the case that stops it.
    const struct {
        const char* name;
        std::function<void()> make;
    } changes[] = {
        {"a session of yesterday moves to another project", [&] { session("s12")->SetProject(books, false); }},
        {"a new session",
         [&] {
             apps->AddSession(Date::fromLocalFields(2026, 3, 9, 19), 1500, QStringLiteral("new"), nullptr,
                              Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                              false);
         }},
        {"a deletion",
         [&] {
             deleted.push_back(session("s3"));
             deleted.back()->Delete(false, nullptr, false, false);
         }},
        {"a project renamed", [&] { ASSERT_TRUE(app->ProjectKeeper->RenameProject(apps, QStringLiteral("Zulu"))); }},
        {"timing starts", [&] { session("s18")->StartTiming(false); }},
        {"timing stops", [&] { session("s15")->StopTiming(true, true); }},
    };
    for (const auto& k : kindLists)
        for (const bool dividersOnly : {false, true})
            for (const auto& change : changes) {
                SCOPED_TRACE(testing::Message() << "kinds " << k.name
                                                << (dividersOnly ? ", blank lines after dividers only"
                                                                 : ", blank lines between groups")
                                                << ": " << change.name);
                ASSERT_NO_FATAL_FAILURE(openFile());
                session("s15")->StartTiming(false);
                SessionBox_o* list = openList(kind, k.kinds, true, dividersOnly);
                ASSERT_NE(list, nullptr);
                const QString before = listing(*list);
                app->Freeze = true;
                change.make();
                deliver();
                app->Unfreeze(0);
                deliver();
                const QString after = listing(*list);
                EXPECT_NE(after.toStdString(), before.toStdString()) << "the change reached the list";
                list->UpdateSessions();
                EXPECT_EQ(after.toStdString(), listing(*list).toStdString());
                closeAll();
            }
}

TEST_F(ListsAfterFreeze, TheMainWindowsListShowsWhatAFreshBuildWouldWhenTheFreezeEnds) {
    checkEveryCase(Kind::Main);
}

TEST_F(ListsAfterFreeze, TheReportWindowsListShowsWhatAFreshBuildWouldWhenTheFreezeEnds) {
    checkEveryCase(Kind::Report);
}

TEST_F(ListsAfterFreeze, TheVersion1WindowsListShowsWhatAFreshBuildWouldWhenTheFreezeEnds) {
    checkEveryCase(Kind::ProjectWindow);
}

// A list that keeps its rows through the freeze (no session lines, so no
// reload is owed) leaves its chart and totals to the replay.
TEST_F(ListsAfterFreeze, ChartsAndTotalsShowWhatAFreshReadingGivesWhenTheFreezeEnds) {
    for (const Kind kind : {Kind::Main, Kind::Report}) {
        SCOPED_TRACE(kind == Kind::Main ? "main window" : "report window");
        ASSERT_NO_FATAL_FAILURE(openFile());
        SessionBox_o* list = openList(kind, {2, 1}, false, false);
        ASSERT_NE(list, nullptr);
        Graph* chart = kind == Kind::Main
                           ? main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->TheGraph
                           : report->ControlAs<Graph>(QStringLiteral("TheGraph"));
        auto* totals = (kind == Kind::Main ? static_cast<QWidget*>(main) : static_cast<QWidget*>(report))
                           ->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"));
        ASSERT_TRUE(chart && totals);
        chart->Reload();
        list->selectAll();
        totals->Update();
        const QString chartBefore = slices(*chart);
        const QString totalsBefore = totals->text();

        app->Freeze = true;
        // Two of today's sessions, which the charts show.
        session("s19")->SetTime(3 * 3600);
        session("s20")->SetProject(apps, false);
        deliver();
        EXPECT_TRUE(chart->ChangeRequestedWhileFrozen);
        app->Unfreeze(0);
        deliver();
        const QString chartAfter = slices(*chart);
        const QString totalsAfter = totals->text();
        EXPECT_NE(chartAfter.toStdString(), chartBefore.toStdString());
        EXPECT_NE(totalsAfter.toStdString(), totalsBefore.toStdString());
        chart->Reload();
        totals->Update();
        EXPECT_EQ(chartAfter.toStdString(), slices(*chart).toStdString());
        EXPECT_EQ(totalsAfter.toStdString(), totals->text().toStdString());
        EXPECT_FALSE(chart->ChangeRequestedWhileFrozen);
        closeAll();
    }
}

// A later call of an object of its own, as a window asks for one.
struct LaterCall : QObject {
    void Run() { ++ran; }
    int ran = 0;
};

// Every window that holds a list or totals (the main window's list, totals
// and chart, the report window's and the large window of its chart, the
// version-1 window's list and totals, the project manager, both category
// managers, the menu bar's Quick Start menu), after a freeze (as a sync
// holds the windows while it renames a project and a category and changes
// sessions) that noted 1, 21, 22 or 500 rows, ended at once or on the timer
// as cloud and device sync end it, and after a burst of more than 101 later
// calls that gives way to one full refresh: each shows what a fresh build
// of it shows.
TEST_F(ListsAfterFreeze, EveryWindowShowsWhatAFreshBuildShowsAfterAFreezeOfAnySize) {
    const struct {
        const char* name;
        int noted;       // rows noted when the freeze ends; -1: ended by the later calls
        int retimed;     // sessions changed under the freeze (-1 every one, twice)
        int unfreezeMs;  // how the freeze ends
    } cases[] = {
        {"a freeze that noted one row", 1, 0, 0},
        {"21 rows, ended as cloud sync ends it", 21, 1, 100},
        {"22 rows", 22, 1, 0},
        {"500 rows, ended as device sync ends it", 500, -1, 200},
        {"a burst of 102 later calls while frozen", -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openFile());
        app->ProjectKeeper->MenuFavoritesAdd(QStringLiteral("Apps"));
        EveryWindow w;
        ASSERT_NO_FATAL_FAILURE(openEveryWindow(w));

        const Faces before = faces(w);
        ASSERT_TRUE(quickStart().contains(QStringLiteral("Apps")));

        app->Freeze = true;
        ASSERT_TRUE(app->ProjectKeeper->RenameProject(apps, QStringLiteral("Zulu")));
        app->CatKeeper->FindCategory(QStringLiteral("Code"), true)->SetName(QStringLiteral("Coding"));
        std::vector<std::shared_ptr<Session>> visible;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                visible.push_back(s);
        const size_t retimed = c.retimed < 0 ? visible.size() : size_t(c.retimed);
        for (int pass = 0; pass < (c.retimed < 0 ? 2 : 1); ++pass)
            for (size_t i = 0; i < retimed; ++i)
                visible[i]->SetTime(visible[i]->GetTimeDisplay() + 600);
        deliver();
        if (c.noted >= 0) {
            // The rows the changes noted, and the main list's master row
            // asking again for the rest.
            ASSERT_LE(app->FrozenSubtotalCount(), c.noted);
            while (app->FrozenSubtotalCount() < c.noted)
                app->AddFrozenSubtotal(w.mainList->MasterSubTotal);
            app->Unfreeze(c.unfreezeMs);
            ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
        } else {
            std::vector<std::unique_ptr<LaterCall>> calls;
            for (int i = 0; i < 102; ++i) {
                calls.push_back(std::make_unique<LaterCall>());
                CallLater::CallMe(CallLater::MethodToCall::of(calls.back().get(), &LaterCall::Run));
            }
            CallLater::ProcessQueue();
            EXPECT_FALSE(app->Freeze);
            for (const auto& call : calls)
                EXPECT_EQ(call->ran, 0) << "dropped for the refresh";
        }
        deliver();
        const Faces after = faces(w);

        const Faces fresh = freshFaces(w);
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].second.toStdString(), fresh[i].second.toStdString()) << after[i].first;
            if (after[i].first.find("totals") == std::string::npos)
                EXPECT_NE(after[i].second.toStdString(), before[i].second.toStdString())
                    << after[i].first << ": the changes reached it";
        }
        closeAll();
    }
}

// The preferences that change how every list writes its lines (the duration
// style, relative dates) or groups them (the day weeks start on) ask for the
// full refresh themselves: every window's list then shows what a fresh build
// of it shows.
TEST_F(ListsAfterFreeze, APreferenceThatRefreshesEveryWindowReachesEveryList) {
    const struct {
        const char* name;
        std::vector<int> kinds;
        std::function<void(Pref_win*)> change;
    } changes[] = {
        {"durations shown as 1.5h", {2, 4}, [](Pref_win* w) { w->pmDurationType->setCurrentIndex(2); }},
        {"dates shown without Today and Yesterday", {2, 4}, [](Pref_win* w) { w->cbRelativeDates->click(); }},
        // Case W1: week rows of 7 to 10 March, weeks then starting a day later.
        {"weeks starting on the next day", {2, 5},
         [](Pref_win* w) { w->WeeksPop->setCurrentIndex(int(App::instance()->Prefs->WeekStartDay % 7)); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openFile());
        SessionBox_o* lists[] = {openList(Kind::Main, c.kinds, true, false), openList(Kind::Report, c.kinds, true, false),
                                 openList(Kind::ProjectWindow, c.kinds, true, false)};
        QStringList before;
        for (SessionBox_o* list : lists)
            before << listing(*list);
        Pref_win* prefs = Pref_win::Instance();
        prefs->show();
        c.change(prefs);
        deliver();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i == 0 ? "main window" : i == 1 ? "report window" : "version-1 window");
            const QString after = listing(*lists[i]);
            EXPECT_NE(after.toStdString(), before[i].toStdString()) << "the change reached the list";
            lists[i]->UpdateSessions();
            EXPECT_EQ(after.toStdString(), listing(*lists[i]).toStdString());
        }
        delete prefs;
        closeAll();
    }
}

// The project manager's commands that change projects and their sessions (a
// merge, which is done at once, and a deletion and an archiving, which OK
// writes): every open list, total and chart shows what a fresh build of it
// shows, and the change reached it.
TEST_F(ListsAfterFreeze, EveryWindowShowsWhatAFreshBuildShowsAfterTheProjectManagersCommands) {
    const struct {
        const char* name;
        QStringList picked;
        int command;  // 0 merge, then Cancel; 1 delete, then OK; 2 archive, then OK
    } cases[] = {
        {"Books merged into Apps, then Cancel", {"Apps", "Books"}, 0},
        {"Cars deleted", {"Cars"}, 1},
        {"Books archived", {"Books"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openFile());
        SessionBox_o* mainList = openList(Kind::Main, {1, 2}, true, false);
        SessionBox_o* reportList = openList(Kind::Report, {1, 2}, true, false);
        SessionBox_o* oldList = openList(Kind::ProjectWindow, {2, 4}, true, false);
        ASSERT_TRUE(mainList && reportList && oldList);
        Graph* mainChart = main->ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->TheGraph;
        Graph* reportChart = report->ControlAs<Graph>(QStringLiteral("TheGraph"));
        const auto faces = [&] {
            return Faces{
                {"main window's list", listing(*mainList)},
                {"main window's totals", totalsOf(main)->text()},
                {"main window's chart", slices(*mainChart)},
                {"report window's list", listing(*reportList)},
                {"report window's totals", totalsOf(report)->text()},
                {"report window's chart", slices(*reportChart)},
                {"version-1 window's list", listing(*oldList)},
                {"version-1 window's totals", totalsOf(projectWindow)->text()},
            };
        };
        const Faces before = faces();

        auto* manager = new ProjectManager_w;
        manager->setAttribute(Qt::WA_DeleteOnClose, false);
        manager->show();
        manager->ActiveBoxFocus = true;
        ManagerBox* list = manager->ActiveBox;
        list->clearSelection();
        for (int i = 0; i < list->RowCount(); ++i)
            if (c.picked.contains(list->Row(i)->text(1)))
                list->Row(i)->setSelected(true);
        dialogs.answers = {UserDialogs::Answer::Yes};
        if (c.command == 0) {
            list->MergeSelected();
            deliver();
            manager->PushButton2->click();
        } else {
            if (c.command == 1)
                list->Delete();
            else
                manager->MoveBut_Action();
            manager->OKBut_Action();
        }
        delete manager;
        deliver();
        const Faces after = faces();

        mainList->UpdateSessions();
        mainChart->Reload();
        totalsOf(main)->Update();
        reportList->UpdateSessions();
        reportChart->Reload();
        totalsOf(report)->Update();
        oldList->UpdateSessions();
        totalsOf(projectWindow)->Update();
        const Faces fresh = faces();
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].second.toStdString(), fresh[i].second.toStdString()) << after[i].first;
        // The main window's list groups by project: each command changes it.
        EXPECT_NE(after[0].second.toStdString(), before[0].second.toStdString()) << "the command reached the list";
        closeAll();
    }
}

}  // namespace

// Case F3 (added at 09:33, after reading the area's tests: the freezes above
// are made by hand, not by a phone's document). A phone's pass renames a
// project and a category (with a new rate), deletes a category and a
// session, moves a session, and adds projects and sessions, in a document
// small enough to apply without the windows' freeze and in one large enough
// to apply under it: every window that holds a list or totals then shows
// what a fresh build of it shows.
TEST_F(ListsAfterFreeze, EveryWindowShowsWhatAFreshBuildShowsAfterAPhonesPass) {
    const struct {
        const char* name;
        bool changes;  // false: the deletions alone
        int newProjects;
        int newSessions;
    } cases[] = {
        {"a small document", true, 1, 1},
        {"a document applied under the freeze", true, 12, 14},
        {"a document of deletions only", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openFile());
        app->Prefs->WinPrefsSyncWifi = true;
        app->ProjectKeeper->MenuFavoritesAdd(QStringLiteral("Apps"));
        auto code = app->CatKeeper->FindCategory(QStringLiteral("Code"), true);
        auto meetings = app->CatKeeper->FindCategory(QStringLiteral("Meetings"), true);
        auto cars = app->ProjectKeeper->FindProject(QStringLiteral("Cars"));
        ASSERT_TRUE(code && meetings && cars);
        // Our copies are older than the phone's changes.
        const qint64 now = kStartMs / 1000;
        const Date before = Date::fromUnixSeconds(double(now - 3600), 0);
        apps->LastModified = before;
        code->SetLastModified(before);
        meetings->SetLastModified(before);
        auto moved = session("s12");
        auto gone = session("s3");
        ASSERT_TRUE(moved && gone);

        EveryWindow w;
        ASSERT_NO_FATAL_FAILURE(openEveryWindow(w));


        const Faces ahead = faces(w);

        const QByteArray stamp = QByteArray::number(now);
        QByteArray cats = "<category uid=\"" + code->UID().toUtf8() +
                          "\"><name>Coding</name><rate>75</rate><lastModified>" + stamp +
                          "</lastModified><menuOrder>1</menuOrder><color>&amp;h00336699</color></category>";
        QByteArray projs = "<project uid=\"" + apps->UID().toUtf8() +
                           "\"><name>Zulu</name><lastModified>" + stamp + "</lastModified><notes></notes>"
                           "<menuOrder>0</menuOrder></project>";
        for (int i = 0; i < c.newProjects; ++i)
            projs += "<project uid=\"P-phone-" + QByteArray::number(i) + "\"><name>Phone " + QByteArray::number(i) +
                     "</name><lastModified>" + stamp + "</lastModified><notes></notes><menuOrder>" +
                     QByteArray::number(10 + i) + "</menuOrder></project>";
        // 9 March 2026, 14:00 UTC onwards: the day before the clock's.
        const qint64 start = 1773064800;
        QByteArray sessions = "<s uid=\"" + moved->UID.toUtf8() + "\"><notes>s12</notes><projectUID>" +
                              cars->UID().toUtf8() + "</projectUID><categoryUID>" +
                              moved->TheCategory()->UID().toUtf8() + "</categoryUID><rate>60</rate><date>" +
                              QByteArray::number(qint64(moved->TheDate().UnixSeconds())) + "</date><duration>" +
                              QByteArray::number(moved->DurationNotIncludingRunningTimer()) +
                              "</duration><lastModified>" + stamp + "</lastModified></s>";
        for (int i = 0; i < c.newSessions; ++i)
            sessions += "<s uid=\"S-phone-" + QByteArray::number(i) + "\"><notes>phone " + QByteArray::number(i) +
                        "</notes><projectUID>" + books->UID().toUtf8() + "</projectUID><categoryUID>" +
                        code->UID().toUtf8() + "</categoryUID><rate>75</rate><date>" +
                        QByteArray::number(start + 600 * i) + "</date><duration>3600</duration><lastModified>" +
                        stamp + "</lastModified></s>";
        const QByteArray deletions = "<o uid=\"" + meetings->UID().toUtf8() + "\" date=\"" + stamp + "\"/><o uid=\"" +
                                     gone->UID.toUtf8() + "\" date=\"" + stamp + "\"/>";
        deleted.push_back(gone);
        if (!c.changes)
            cats = projs = sessions = {};
        const QByteArray doc = "<bellwick-sync changesSince=\"1\" changesUntil=\"" + stamp + "\"><categories>" + cats +
                               "</categories><projects>" + projs + "</projects><sessions>" + sessions +
                               "</sessions><expenses/><deleted-objects>" + deletions +
                               "</deleted-objects></bellwick-sync>";
        bool done = false;
        auto reader = std::make_shared<XMLParser>(doc, nullptr, [&] { done = true; }, 0);
        reader->Run();
        ASSERT_TRUE(waitUntil([&] { return done; }, 20000));
        ASSERT_TRUE(reader->Applied);
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
        deliver();
        // The document was applied as sent.
        ASSERT_FALSE(app->CatKeeper->FindCategoryByUID(meetings->UID()));
        ASSERT_TRUE(gone->Deleted());
        if (c.changes) {
            ASSERT_EQ(apps->Name(), QStringLiteral("Zulu"));
            ASSERT_EQ(code->Name(), QStringLiteral("Coding"));
            ASSERT_EQ(moved->myProject(), cars);
        }
        const Faces after = faces(w);

        const Faces fresh = freshFaces(w);
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].second.toStdString(), fresh[i].second.toStdString()) << after[i].first;
            // Every face but the totals changes with the whole document; the
            // deletions alone change the lists and the category managers.
            const bool changed = c.changes ? after[i].first.find("totals") == std::string::npos
                                           : after[i].first.find("list") != std::string::npos ||
                                                 after[i].first.find("category manager") != std::string::npos;
            if (changed)
                EXPECT_NE(after[i].second.toStdString(), ahead[i].second.toStdString())
                    << after[i].first << ": the pass reached it";
        }
        closeAll();
    }
}

// M16 (added after the first cases ran): the same windows after a merge of
// Dana Lee's data file through the merge window. Her file holds a "Books" of
// her own (joined to the open file's by its name) with two sessions, a new
// project "Dana Site" with one, and a new category "Review" they use. After
// the merge every window shows what a fresh build of it shows, and each
// face that the merge changes shows the change.
TEST_F(ListsAfterFreeze, EveryWindowShowsWhatAFreshBuildShowsAfterAMerge) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QString dana = dir->path() + QStringLiteral("/Dana.bwd");
    {
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        app->Prefs->FilePath = FolderItem(dana);
        app->CreateDefaultData();
        auto review = Category::make(QStringLiteral("Review"), Currency::fromUnits(80), 0x993366, QString());
        app->CatKeeper->AddNewCategory(review, true);
        auto herBooks = std::make_shared<Project>(QStringLiteral("Books"), QString());
        auto site = std::make_shared<Project>(QStringLiteral("Dana Site"), QString());
        app->ProjectKeeper->AddNewProject(herBooks, true, false);
        app->ProjectKeeper->AddNewProject(site, true, false);
        app->AfterDataCreated();
        const struct {
            std::shared_ptr<Project> project;
            int day, hour, seconds;
            const char* notes;
        } hers[] = {{herBooks, 9, 15, 2700, "dana books 1"},
                    {herBooks, 10, 9, 5400, "dana books 2"},
                    {site, 10, 11, 1800, "dana site"}};
        for (const auto& h : hers)
            h.project->AddSession(Date::fromLocalFields(2026, 3, h.day, h.hour), h.seconds,
                                  QString::fromLatin1(h.notes), review, Currency(), Currency(), QString(), true,
                                  false, nullptr, false, QString(), true, false);
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
    }
    ASSERT_NO_FATAL_FAILURE(openFile());
    app->ProjectKeeper->MenuFavoritesAdd(QStringLiteral("Books"));

    EveryWindow w;
    ASSERT_NO_FATAL_FAILURE(openEveryWindow(w));


    const Faces ahead = faces(w);

    QPointer<MergeWin> merge = MergeWin::ShowShared();
    merge->DragBox->ReceiveFolder(FolderItem(dana));
    ASSERT_EQ(merge->DragBox->count(), 1) << dialogs.asked.join(" | ").toStdString();
    merge->MergeBut->click();
    ASSERT_TRUE(waitUntil([&] { return merge.isNull() || !merge->isVisible(); })) << dialogs.asked.join(" | ").toStdString();
    delete merge.data();
    deliver();
    // The file was merged: her sessions are in the open file's Books.
    QStringList booksNotes;
    for (const auto& s : books->GetAllSessions())
        if (!s->Invisible() && s->Comment().startsWith(QLatin1String("dana")))
            booksNotes << s->Comment();
    booksNotes.sort();
    ASSERT_EQ(booksNotes, (QStringList{"dana books 1", "dana books 2"}));
    ASSERT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true));
    const Faces after = faces(w);

    const Faces fresh = freshFaces(w);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].second.toStdString(), fresh[i].second.toStdString()) << after[i].first;
    // Only these faces are the same: the version-1 window shows Apps alone,
    // the Quick Start menu lists the favourites, and the report window's
    // totals are those of its selection, which holds nothing.
    for (size_t i = 0; i < after.size(); ++i) {
        const bool same = after[i].first.rfind("version-1", 0) == 0 || after[i].first == "Quick Start menu" ||
                          after[i].first == "report window's totals";
        if (!same)
            EXPECT_NE(after[i].second.toStdString(), ahead[i].second.toStdString())
                << after[i].first << ": the merge reached it";
    }
    closeAll();
}

namespace {

// M6 (added after reading the area's tests): the hours and money the main
// window's project rows and totals show after the project manager's merge
// and deletion, against sums worked out by hand. Apps holds 220 minutes,
// Books 250 and Cars 230, every minute at 60.00 an hour: a merge of Books
// into Apps shows Apps at 7:50 and 470.00 and keeps the whole at 11:40 and
// 700.00; the deletion of Cars takes 3:50 and 230.00 off the whole.
TEST_F(ListsAfterFreeze, ProjectRowsShowTheHandSumsAfterTheProjectManagersCommands) {
    const struct {
        const char* name;
        std::vector<QStringList> merges;  // each merge's picked rows
        QStringList deleted;              // then deleted, OK
        bool ok;                          // else Cancel
        QStringList rows;                 // project subtotal rows: name, duration, money
        QString totals;
    } cases[] = {
        {"Books merged into Apps, then Cancel", {{"Apps", "Books"}}, {}, false,
         {"Apps 7:50 $470.00", "Cars 3:50 $230.00"}, "Total 11:40 / $700.00"},
        {"Cars deleted, then OK", {}, {"Cars"}, true, {"Apps 3:40 $220.00", "Books 4:10 $250.00"},
         "Total 7:50 / $470.00"},
        {"Books into Apps, then Cars into Apps, then OK", {{"Apps", "Books"}, {"Apps", "Cars"}}, {}, true,
         {"Apps 11:40 $700.00"}, "Total 11:40 / $700.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openFile());
        SessionBox_o* mainList = openList(Kind::Main, {1}, false, false);
        ASSERT_TRUE(mainList);
        auto* manager = new ProjectManager_w;
        manager->setAttribute(Qt::WA_DeleteOnClose, false);
        manager->show();
        manager->ActiveBoxFocus = true;
        ManagerBox* list = manager->ActiveBox;
        const auto pick = [&](const QStringList& names) {
            list->clearSelection();
            for (int i = 0; i < list->RowCount(); ++i)
                if (names.contains(list->Row(i)->text(1)))
                    list->Row(i)->setSelected(true);
        };
        for (const QStringList& merge : c.merges) {
            pick(merge);
            dialogs.answers = {UserDialogs::Answer::Yes};
            list->MergeSelected();
            deliver();
        }
        if (!c.deleted.isEmpty()) {
            pick(c.deleted);
            dialogs.answers = {UserDialogs::Answer::Yes};
            list->Delete();
        }
        if (c.ok)
            manager->OKBut_Action();
        else
            manager->PushButton2->click();
        delete manager;
        deliver();
        QStringList shown;
        for (const QString& line : listing(*mainList).split('\n'))
            // The file's own "No Project" row of no work stands in every case.
            if (line.startsWith(QLatin1String("S1 ")) && !line.startsWith(QLatin1String("S1 No Project |")))
                shown << line.mid(3).replace(QLatin1String(" | "), QLatin1String(" "));
        EXPECT_EQ(shown.join(", ").toStdString(), c.rows.join(", ").toStdString()) << listing(*mainList).toStdString();
        EXPECT_EQ(totalsOf(main)->text().toStdString(), c.totals.toStdString());
        closeAll();
    }
}

}  // namespace
