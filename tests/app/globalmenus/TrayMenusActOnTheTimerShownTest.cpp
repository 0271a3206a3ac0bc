// The tray's menus in the real program act on the timer they show and show
// the timer that runs: a name two projects share in other letter case, a
// name with "&", a menu held while its session or project goes, a file
// opened with its timer running, a running session moved to another
// project; one elapsed time in the tray, its menus and across the autumn
// night, refreshed each minute even when the session rounds; the QuickStart
// menu's shortcuts and its favourites after a freeze; the recent list across
// a restart; the window icon's badge after a minute; putting the windows
// away into the tray and back.
#include "tests/app/globalmenus/TrayProgramFixture.h"

#include "app/menubar/MenuBar1.h"
#include "integrations/globalmenus/DockMenuCocoa.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "integrations/globalmenus/WindowsTrayItem.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "integrations/globalmenus/cMenuLet.h"
#include "model/stores/RecentProjects.h"
#include "platform/desktop/TrayIcon.h"
#include "reports/ReportWin.h"
#include "tests/app/MainWindows.h"
#include "tests/support/MenuText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTimeZone>

#include <functional>

namespace {

class TrayMenus : public TrayProgram {
protected:
    void deliver() {
        for (int i = 0; i < 2; ++i) {
            app->SessionBroadcaster->ProcessQueue(true);
            app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
            app->RecentProjects->MyBroadcaster->ProcessQueue(true);
        }
    }
    // A data file of these projects (none of the default ones a favourite),
    // loaded as the program has it after creating it.
    void makeFile(const QStringList& names, const QStringList& favourites = {}) {
        app->CreateDefaultData();
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            p->SetMenuFavorite(false);
        int order = 0;
        for (const QString& name : names) {
            auto p = std::make_shared<Project>(name, QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetMenuFavorite(favourites.contains(name));
            p->SetMenuOrder(++order);
        }
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        deliver();
    }
    std::shared_ptr<Project> project(const QString& name) const {
        return app->ProjectKeeper->FindProject(name, true);
    }
    // Starts a session of the project as its Start button does; `seconds`
    // pass before the minute post is delivered.
    std::shared_ptr<Session> start(const QString& name, int64_t seconds = 0) {
        auto s = project(name)->AddSession(Date::now(), 0, QStringLiteral("work"), nullptr, Currency(), Currency(),
                                           QString(), true, false, nullptr, false, QString(), true, false);
        s->StartTiming(false);
        minutePost(s, seconds);
        return s;
    }
    void minutePost(const std::shared_ptr<Session>& s, int64_t seconds) {
        advance(seconds);
        s->PerformAction();
        deliver();
    }
    // The Dock menu as a left click on the tray pops it up.
    QMenu* dockMenu() {
        tray.Activate(TrayIcon::Reason::Trigger);
        return tray.PoppedUp.isEmpty() ? nullptr : tray.PoppedUp.last().data();
    }
    // The notification-area face's menu, with the status face off.
    QMenu* notificationMenu() {
        app->Prefs->MenuLetShowIcon = false;
        app->GlobalMenu->ClearCache();
        app->GlobalMenu->UpdateMenus();
        if (!app->GlobalMenu->TrayItem)
            return nullptr;
        trayRoot = std::make_unique<QMenu>();
        app->GlobalMenu->TrayItem->Build(trayRoot.get());
        return trayRoot.get();
    }
    // The item that shows this text (leading and trailing blanks aside).
    static QAction* shown(const QMenu* menu, const QString& text) {
        if (menu)
            for (QAction* a : menu->actions())
                if (shownText(a).trimmed() == text)
                    return a;
        return nullptr;
    }
    static QStringList shownItems(const QMenu* menu) {
        QStringList out;
        if (menu)
            for (const QAction* a : menu->actions())
                out << (a->isSeparator() ? QStringLiteral("---") : shownText(a));
        return out;
    }
    static QString state(const std::shared_ptr<Session>& s) {
        if (!s)
            return QStringLiteral("none");
        const QString timer = s->IsTiming() ? QStringLiteral("timing") : s->IsPaused() ? QStringLiteral("paused")
                                                                                       : QStringLiteral("stopped");
        return timer + QLatin1Char(' ') + QString::number(s->GetTimeUnrounded());
    }
    // The project's visible sessions, "timing 600" each.
    QStringList sessionsOf(const QString& name) const {
        QStringList out;
        if (auto p = project(name))
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Invisible() && !s->Deleted())
                    out << state(s);
        return out;
    }

    std::unique_ptr<QMenu> trayRoot;
};

// M1, M2: the Stop and Pause items of every menu act on the session they
// name, when another project has the name in other letter case and when the
// name holds an "&".
struct ActRow {
    const char* name;
    QStringList projects;  // in store order; the last one times
    const char* menu;      // "face", "dock" or "tray"
    const char* item;      // as shown
    QStringList timed;     // the timing project's sessions afterwards
    QStringList other;     // the first project's sessions afterwards
};
void PrintTo(const ActRow& row, std::ostream* os) {
    *os << row.name;
}

class TrayMenusAct : public TrayMenus, public ::testing::WithParamInterface<ActRow> {};

TEST_P(TrayMenusAct, ItemActsOnTheSessionItNames) {
    const ActRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeFile(row.projects));
    const QString timed = row.projects.last();
    start(timed, 600);
    QMenu* menu = QLatin1String(row.menu) == QLatin1String("face")   ? face().menu.get()
                  : QLatin1String(row.menu) == QLatin1String("dock") ? dockMenu()
                                                                     : notificationMenu();
    QAction* item = shown(menu, QString::fromUtf8(row.item));
    ASSERT_NE(item, nullptr) << shownItems(menu).join(" / ").toStdString();
    item->trigger();
    deliver();
    EXPECT_EQ(sessionsOf(timed), row.timed);
    if (row.projects.size() > 1)
        EXPECT_EQ(sessionsOf(row.projects.first()), row.other);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TrayMenusAct,
    ::testing::Values(
        ActRow{"M1_StatusFaceStopOfTheCaseTwin", {"Design", "design"}, "face", "Stop design", {"stopped 600"}, {}},
        ActRow{"M1_DockPauseOfTheCaseTwin", {"Design", "design"}, "dock", "Pause design", {"paused 600"}, {}},
        ActRow{"M1_NotificationAreaStopOfTheCaseTwin",
               {"Design", "design"},
               "tray",
               "Stop design",
               {"stopped 600"},
               {}},
        ActRow{"M2_StatusFaceStopOfAnAmpersandName", {"R&D"}, "face", "Stop R&D", {"stopped 600"}, {}},
        ActRow{"M2_DockPauseOfAnAmpersandName", {"R&D"}, "dock", "Pause R&D", {"paused 600"}, {}},
        ActRow{"M2_NotificationAreaStopOfAnAmpersandName", {"R&D"}, "tray", "Stop R&D", {"stopped 600"}, {}}),
    [](const ::testing::TestParamInfo<ActRow>& info) { return std::string(info.param.name); });

// M4, M5: paused, resumed and stopped from the tray, saved and read back.
TEST_F(TrayMenus, PauseResumeAndStopFromTheTrayAreSaved) {
    ASSERT_NO_FATAL_FAILURE(makeFile({"Acme"}));
    auto s = start("Acme", 1500);
    QAction* pause = shown(face().menu.get(), "Pause Acme");
    ASSERT_NE(pause, nullptr);
    pause->trigger();
    deliver();
    EXPECT_EQ(state(s), "paused 1500");
    advance(300);
    QAction* resume = shown(face().menu.get(), "Resume Acme");
    ASSERT_NE(resume, nullptr);
    resume->trigger();
    deliver();
    EXPECT_EQ(state(s), "timing 1500");
    minutePost(s, 60);
    QAction* stop = shown(face().menu.get(), "Stop Acme");
    ASSERT_NE(stop, nullptr);
    stop->trigger();
    deliver();
    EXPECT_EQ(state(s), "stopped 1560");
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
    EXPECT_EQ(sessionsOf("Acme"), QStringList{"stopped 1560"}) << "paused time not counted, nothing timing";
}

// M6, M7: a menu item held while its session is deleted, or its project
// merged into another, acts on nothing gone. The menu on screen is rebuilt
// when the records change; the item chosen is the one the user saw, with
// the caption and tag it carried.
TEST_F(TrayMenus, HeldItemsActOnNothingGone) {
    ASSERT_NO_FATAL_FAILURE(makeFile({"Acme", "Acme Corp", "Web"}, {"Acme"}));
    const auto choose = [this](const MenuItemData& held) {
        app->GlobalMenu->MenuItemAction(held.caption.trimmed(), held.tag);
        deliver();
    };
    // M6: the recent entry of a paused session.
    auto s = start("Web", 600);
    s->Pause(true, false);
    deliver();
    QAction* entry = shown(face().menu.get(), "Web ...PAUSED... [0:10]");
    ASSERT_TRUE(entry) << shownItems(face().menu.get()).join(" / ").toStdString();
    const MenuItemData paused = GlobalMenuText::DataOf(entry);
    s->Delete(true, nullptr, true, false);
    choose(paused);
    EXPECT_EQ(sessionsOf("Web"), QStringList()) << "no session of Web comes back or times";

    // M7: the favourite entry of a project merged away.
    QAction* favourite = shown(face().menu.get(), "Acme");
    ASSERT_TRUE(favourite) << shownItems(face().menu.get()).join(" / ").toStdString();
    const MenuItemData acmeEntry = GlobalMenuText::DataOf(favourite);
    auto acme = project("Acme");
    app->ProjectKeeper->MergeProjects(project("Acme Corp"), acme);
    choose(acmeEntry);
    EXPECT_EQ(sessionsOf("Acme Corp"), QStringList{"timing 0"}) << "the project that took its place starts";
    for (const auto& gone : acme->GetAllSessions())
        EXPECT_FALSE(gone && !gone->Invisible() && (gone->IsTiming() || gone->IsPaused()));
}

// S1, S2: the menus show a running session whose project is no longer in
// the recent list (archived while it times) or is not the one it started in
// (moved).
TEST_F(TrayMenus, MenusShowTheSessionThatRuns) {
    ASSERT_NO_FATAL_FAILURE(makeFile({"Design", "Build"}));
    // S2: Design's running session moved to Build.
    auto s = start("Design", 600);
    s->SetProject(project("Build"), false);
    minutePost(s, 0);
    EXPECT_EQ(shownItems(face().menu.get()).mid(0, 2), (QStringList{"Stop Build", "Pause Build"}));
    EXPECT_EQ(tray.ToolTip, "Build 0:10");

    // S1: Build archived (the project manager, or a sync) while it times:
    // the timer goes on.
    project("Build")->SetArchived(true);
    app->ProjectKeeper->Update();
    minutePost(s, 60);
    ASSERT_EQ(sessionsOf("Build"), QStringList{"timing 660"});
    EXPECT_EQ(face().imageName, "nssi_Playing");
    EXPECT_EQ(shownItems(face().menu.get()).mid(0, 2), (QStringList{"Stop Build", "Pause Build"}));
    EXPECT_EQ(tray.ToolTip, "Build 0:11");
    EXPECT_EQ(shownItems(dockMenu()).mid(0, 2), (QStringList{"Stop Build", "Pause Build"}));
    QAction* stop = shown(face().menu.get(), "Stop Build");
    ASSERT_NE(stop, nullptr);
    stop->trigger();
    deliver();
    EXPECT_EQ(sessionsOf("Build"), QStringList{"stopped 660"});
}

// Q4: the first load of a run builds every menu: the QuickStart entries,
// the status face and the window icon.
TEST_F(TrayMenus, FirstLoadOfARunBuildsEveryMenu) {
    ASSERT_NO_FATAL_FAILURE(makeFile({"Design", "Build"}, {"Design"}));
    File::CloseWithoutSaving(false);
    closeWindows();
    startNewShell();
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
    deliver();
    QMenu* quickStart = MenuBar1::OfApp(&*app)->MenuNamed(QStringLiteral("QuickStartMenu"));
    ASSERT_NE(quickStart, nullptr);
    QStringList entries;
    for (const QAction* a : quickStart->actions().mid(4))
        entries << shownText(a);
    EXPECT_EQ(entries, QStringList{"Design"});
    ASSERT_TRUE(app->GlobalMenu->MenuLet) << "the status face is there";
    EXPECT_EQ(face().imageName, "nssi_Stopped (template)");
    EXPECT_EQ(shownItems(face().menu.get()).mid(0, 2), (QStringList{"QUICKSTART:", "  Design"}));
    EXPECT_EQ(app->GlobalMenu->DockMenu->previousStatus, 0) << "the window icon was given its state";
}

// S3, S6, S7: one elapsed time in the tooltip and both menus; the name cut
// at its 17th character, never inside one.
struct TitleRow {
    const char* name;
    const char* project;
    int64_t before, after;  // seconds before a pause and after the resume
    const char* tooltip;
    const char* recent;  // the recent entry as shown
};
void PrintTo(const TitleRow& row, std::ostream* os) {
    *os << row.name;
}

class TrayMenusTitle : public TrayMenus, public ::testing::WithParamInterface<TitleRow> {};

TEST_P(TrayMenusTitle, TooltipAndMenusShowOneTime) {
    const TitleRow& row = GetParam();
    const QString name = QString::fromUtf8(row.project);
    ASSERT_NO_FATAL_FAILURE(makeFile({name}));
    auto s = start(name, row.before);
    s->Pause(true, false);
    advance(4000);
    s->Resume(true, false);
    minutePost(s, row.after);
    EXPECT_EQ(tray.ToolTip, QString::fromUtf8(row.tooltip));
    EXPECT_EQ(face().Title, QLatin1Char(' ') + QString::fromUtf8(row.tooltip));
    EXPECT_NE(shown(face().menu.get(), QString::fromUtf8(row.recent)), nullptr)
        << shownItems(face().menu.get()).join(" / ").toStdString();
    EXPECT_NE(shown(dockMenu(), QString::fromUtf8(row.recent)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TrayMenusTitle,
    ::testing::Values(TitleRow{"S3_PausedAndResumed", "Acme", 3000, 725, "Acme 1:02", "Acme ...TIMING... [1:02]"},
                      TitleRow{"S6_CutAtANonBmpCharacter", "Sixteen chars ab\U0001F600zzz", 240, 60,
                               "Sixteen chars ab\U0001F600... 0:05", "Sixteen chars ab\U0001F600zzz ...TIMING... [0:05]"},
                      TitleRow{"S7_ExactlyTheLimit", "Acme Website Rede", 3000, 725, "Acme Website Rede 1:02",
                               "Acme Website Rede ...TIMING... [1:02]"},
                      TitleRow{"S7_OneOverTheLimit", "Acme Website Redesign", 3000, 725, "Acme Website Rede... 1:02",
                               "Acme Website Redesign ...TIMING... [1:02]"}),
    [](const ::testing::TestParamInfo<TitleRow>& info) { return std::string(info.param.name); });

// S4: two hours of real time across the autumn change read 2:00.
TEST_F(TrayMenus, ElapsedTimeAcrossTheAutumnNight) {
    ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    clock->setNow(QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone("Europe/Berlin")).toMSecsSinceEpoch());
    ASSERT_NO_FATAL_FAILURE(makeFile({"Acme"}));
    auto s = start("Acme", 2 * 3600);
    EXPECT_EQ(tray.ToolTip, "Acme 2:00");
    EXPECT_NE(shown(face().menu.get(), "Acme ...TIMING... [2:00]"), nullptr)
        << shownItems(face().menu.get()).join(" / ").toStdString();
}

// S5: a session rounded up to 15 minutes still shows each minute that runs.
TEST_F(TrayMenus, RoundedSessionRefreshesEachMinute) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    ASSERT_NO_FATAL_FAILURE(makeFile({"Acme"}));
    auto s = start("Acme");
    s->SetDoNotRound(false);
    for (const char* expected : {"Acme 0:01", "Acme 0:02", "Acme 0:03"}) {
        minutePost(s, 60);
        EXPECT_EQ(tray.ToolTip, expected);
    }
}

// S8: a paused project renamed in letter case only.
TEST_F(TrayMenus, RenameInLetterCaseReachesTheMenu) {
    ASSERT_NO_FATAL_FAILURE(makeFile({"acme"}));
    auto s = start("acme", 600);
    s->Pause(true, false);
    deliver();
    ASSERT_NE(shown(face().menu.get(), "Resume acme"), nullptr);
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(project("acme"), "Acme"));
    deliver();
    EXPECT_NE(shown(face().menu.get(), "Resume Acme"), nullptr)
        << shownItems(face().menu.get()).join(" / ").toStdString();
}

// M3, Q1, Q4: twelve favourites, a divider after the third, the first named
// with "&"; Ctrl+0 starts it.
TEST_F(TrayMenus, QuickStartMenuListsFavouritesWithDigitShortcuts) {
    QStringList names = {"R&D"};
    for (int i = 2; i <= 12; ++i)
        names << QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_NO_FATAL_FAILURE(makeFile(names, names));
    project("F03")->SetdividerFollows(true);
    app->ProjectKeeper->Update();
    deliver();
    QMenu* quickStart = MenuBar1::OfApp(&*app)->MenuNamed(QStringLiteral("QuickStartMenu"));
    ASSERT_NE(quickStart, nullptr);
    QStringList entries;
    for (const QAction* a : quickStart->actions().mid(4))
        entries << (a->isSeparator() ? QStringLiteral("---")
                                     : shownText(a) + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText));
    EXPECT_EQ(entries, (QStringList{"R&D|Ctrl+0", "F02|Ctrl+1", "F03|Ctrl+2", "---", "F04|Ctrl+3", "F05|Ctrl+4",
                                    "F06|Ctrl+5", "F07|Ctrl+6", "F08|Ctrl+7", "F09|Ctrl+8", "F10|Ctrl+9", "F11|",
                                    "F12|"}));
    EXPECT_EQ(shownItems(face().menu.get()).value(0), "QUICKSTART:") << "Q4: no recent project yet";
    // Q3: no main window open: the quick start opens one.
    closeWindows();
    quickStart->actions().at(4)->trigger();
    deliver();
    EXPECT_EQ(sessionsOf("R&D"), QStringList{"timing 0"});
    EXPECT_FALSE(mainWindows().isEmpty());
    EXPECT_EQ(shownItems(face().menu.get()).value(0), "Stop R&D");
}

// Q2: favourites that change while the program is frozen (a sync's bulk
// changes) reach the QuickStart menu and the tray once it thaws.
TEST_F(TrayMenus, FavouritesChangedDuringAFreezeReachTheMenus) {
    ASSERT_NO_FATAL_FAILURE(makeFile({"Alpha", "Zeta"}, {"Alpha"}));
    app->Freeze = true;
    project("Zeta")->SetMenuFavorite(true);
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(project("Alpha"), "Alpha Two"));
    app->ProjectKeeper->Update();
    deliver();
    app->UnfreezeAction();
    deliver();
    QMenu* quickStart = MenuBar1::OfApp(&*app)->MenuNamed(QStringLiteral("QuickStartMenu"));
    QStringList entries;
    for (const QAction* a : quickStart->actions().mid(4))
        entries << shownText(a);
    EXPECT_EQ(entries, (QStringList{"Alpha Two", "Zeta"}));
    EXPECT_EQ(shownItems(face().menu.get()).mid(0, 3), (QStringList{"QUICKSTART:", "  Alpha Two", "  Zeta"}));
}

// R1, R3: the recent list shows its count and the timing project beyond it;
// an archived project leaves it for good.
TEST_F(TrayMenus, RecentListShowsItsCountAndTheTimerBeyondIt) {
    QStringList names;
    for (char c = 'A'; c <= 'I'; ++c)
        names << QString(QLatin1Char(c));
    ASSERT_NO_FATAL_FAILURE(makeFile(names));
    auto i = start("I");
    for (char c = 'H'; c >= 'A'; --c)
        app->RecentProjects->AddProject(project(QString(QLatin1Char(c))));
    minutePost(i, 60);
    QStringList recent;
    for (const auto& p : app->RecentProjects->GetRecent(7))
        recent << p->Name();
    EXPECT_EQ(recent, (QStringList{"A", "B", "C", "D", "E", "F", "G", "I"})) << "R1";
    const QStringList items = shownItems(face().menu.get());
    EXPECT_TRUE(items.contains("G") && !items.contains("H") && items.contains("I ...TIMING... [0:01]"))
        << items.join(" / ").toStdString();

    project("A")->SetArchived(true);
    recent.clear();
    for (const auto& p : app->RecentProjects->GetRecent(2))
        recent << p->Name();
    EXPECT_EQ(recent, (QStringList{"B", "I"})) << "R3: A used up its place";
    project("A")->SetArchived(false);
    recent.clear();
    for (const auto& p : app->RecentProjects->GetRecent(2))
        recent << p->Name();
    EXPECT_EQ(recent, (QStringList{"B", "C", "I"})) << "R3: A does not come back";
}

// R2: the recent list of odd names and case twins comes back after a quit,
// each project as itself, in its order.
TEST_F(TrayMenus, RecentListOfOddNamesSurvivesARestart) {
    const QStringList names = {"Emoji \U0001F600", "Tab\there", "Design", "design", "R&D <core>"};
    ASSERT_NO_FATAL_FAILURE(makeFile(names));
    for (const QString& n : names) {
        auto s = start(n, 60);
        s->StopTiming(true, false);
    }
    deliver();
    QStringList before;
    for (const auto& p : app->RecentProjects->GetRecent(-1))
        before << p->Name() + QLatin1Char('/') + p->GetUID();
    ASSERT_EQ(before.size(), 5);
    EXPECT_TRUE(before.first().startsWith("R&D <core>/"));
    QAction* quit = shown(face().menu.get(), "Quit");
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    EXPECT_FALSE(app->Event_CancelClose());
    runAgain();
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
    QStringList after;
    for (const auto& p : app->RecentProjects->GetRecent(-1))
        after << p->Name() + QLatin1Char('/') + p->GetUID();
    EXPECT_EQ(after, before);
}

// I1: the window icon after a minute shows that minute only: the same badge
// as one drawn afresh for it.
TEST_F(TrayMenus, WindowIconBadgeShowsOnlyTheCurrentMinute) {
    ASSERT_NO_FATAL_FAILURE(makeFile({"Acme"}));
    auto s = start("Acme", 65 * 60);
    minutePost(s, 60);
    const QImage carriedOn =
        QGuiApplication::windowIcon().pixmap(DockItem::kSize, DockItem::kSize).toImage().convertToFormat(
            QImage::Format_ARGB32);
    DockMenuCocoa& dock = *app->GlobalMenu->DockMenu;
    dock.previousStatus = 0;  // the next drawing starts from the plain icon
    dock.UpdateDockIcon(1, s);
    const QImage afresh =
        QGuiApplication::windowIcon().pixmap(DockItem::kSize, DockItem::kSize).toImage().convertToFormat(
            QImage::Format_ARGB32);
    ASSERT_EQ(carriedOn.size(), afresh.size());
    // A trace of the old time would be white digits on the red badge: far
    // from the badge's colour. The soft rim of badges drawn over one another
    // darkens a little; that is no figure.
    const QRect badge = dock.LastBadgeRect;
    int differing = 0;
    for (int y = badge.top(); y <= badge.bottom(); ++y)
        for (int x = badge.left(); x <= badge.right(); ++x) {
            const QRgb p = carriedOn.pixel(x, y), q = afresh.pixel(x, y);
            differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q))}) > 72;
        }
    EXPECT_EQ(differing, 0) << "1:05 drawn over by 1:06 leaves no trace of 1:05";
}

// N1, N2: every window put away into the tray comes back; one that went
// meanwhile is skipped.
TEST_F(TrayMenus, WindowsPutAwayIntoTheTrayComeBack) {
    ASSERT_NO_FATAL_FAILURE(makeFile({"Acme"}));
    app->ShowWindowIfNoneOpen();
    ASSERT_FALSE(mainWindows().isEmpty());
    QPointer<MainWindow> main = mainWindows().first();
    QPointer<ReportWin> report = new ReportWin(false, false);
    main->show();
    report->show();
    app->MenuBar->Lookup(QStringLiteral("WindowMinimizetoNotificationArea"))->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(report->isVisible());
    tray.Activate(TrayIcon::Reason::DoubleClick);
    EXPECT_TRUE(main->isVisible() && !main->isMinimized());
    EXPECT_TRUE(report->isVisible() && !report->isMinimized());
    EXPECT_TRUE(NotificationMinimize::WindowsWeHid().isEmpty());

    // N2: the report goes while hidden.
    app->MenuBar->Lookup(QStringLiteral("WindowMinimizetoNotificationArea"))->trigger();
    delete report.data();
    QAction* open = shown(face().menu.get(), "Show Bellwick...");
    ASSERT_NE(open, nullptr);
    open->trigger();
    EXPECT_TRUE(main && main->isVisible() && !main->isMinimized());
    EXPECT_TRUE(NotificationMinimize::WindowsWeHid().isEmpty());
}

}  // namespace
