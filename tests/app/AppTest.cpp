#include "app/Shell.h"
#include "core/bus/cSetCPU.h"
#include "core/bus/cWaitAndUpdateMenus.h"
#include "core/diagnostics/CrashLogger.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "model/stores/Stores.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/UserFolders.h"
#include "storage/datafile/File.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

using TestFiles::readFile;
using TestFiles::writeFile;

QString crashReportPath() {
    return UserFolders::applicationSupport() + "/Bellwick crash report";
}

}  // namespace

TEST(ShellInstance, IsTheShellWhileItIsTheCurrentApp) {
    ASSERT_NE(App::instance(), nullptr) << "every test process has an application object";
    EXPECT_EQ(Shell::instance(), nullptr) << "the test main's is the bare registry";
    {
        Shell shell;
        EXPECT_EQ(Shell::instance(), &shell);
        EXPECT_EQ(App::instance(), &shell);
        {
            App bare;
            EXPECT_EQ(Shell::instance(), nullptr) << "a bare App made after it is current";
        }
        EXPECT_EQ(Shell::instance(), &shell);
        shell.SetQuiting();
        EXPECT_TRUE(App::Quitting());
    }
    EXPECT_EQ(Shell::instance(), nullptr);
    EXPECT_FALSE(App::Quitting());
}

TEST(App, ACrashReportLeftByTheLastRunIsOfferedAndStartsTheNewReport) {
    LogCapture logs;
    writeFile(crashReportPath(), "\n\nEVENT: Store.Save");
    {
        Shell app;
        app.Init();
        ASSERT_TRUE(app.CrashLogger && app.SyncLogger && app.WaitAndUpdateTimer && app.SetCPU);
        EXPECT_EQ(app.CrashLogContentsOnAppLaunch, "\n\nEVENT: Store.Save");
        EXPECT_EQ(readFile(crashReportPath()),
                  "\n\nEVENT: Store.Save\n\n\nEVENT: Bellwick did not properly exit on last run");

        EXPECT_FALSE(app.Event_CancelClose());
        EXPECT_TRUE(app.IsQuiting());
        EXPECT_FALSE(QFile::exists(crashReportPath())) << "a clean quit deletes the report";
        Debug::Warning("Store.Save", 4);
        EXPECT_FALSE(QFile::exists(crashReportPath())) << "nothing re-creates it while quitting";
    }
    Shell next;
    next.Init();
    EXPECT_EQ(next.CrashLogContentsOnAppLaunch, "") << "after a clean quit nothing is offered";
    EXPECT_FALSE(QFile::exists(crashReportPath()));
}

TEST(App, HeadlessInitWithoutLoggers) {
    Shell app;
    app.Init(Shell::Options{false});
    EXPECT_EQ(app.CrashLogger, nullptr);
    EXPECT_EQ(app.SyncLogger, nullptr);
    EXPECT_NE(app.WaitAndUpdateTimer, nullptr);
    EXPECT_FALSE(app.AvoidCPU());
    Debug::Warning("Headless.Warning", 3);  // sinks that don't exist are skipped
    EXPECT_TRUE(Debug::WarningHistory().endsWith("EVENT: Headless.Warning\n\n"));
}

TEST(App, VersionTextByStage) {
    Shell app;
    const QString plain = app.GetVersion();
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(plain).hasMatch()) << plain.toStdString();
    app.SetStageCode(1);
    EXPECT_TRUE(app.GetVersion().startsWith(plain + " (Beta ")) << app.GetVersion().toStdString();
    EXPECT_TRUE(app.GetVersion().endsWith(")"));
}

TEST(App, MenuRefreshWaitsForQuietAndLowCpuPeriodEnds) {
    Shell app;
    app.Init(Shell::Options{false});
    QWidget window;
    window.show();
    QSignalSpy refreshed(&app, &Shell::menusAndDockUpdateRequested);
    // The burst runs no events, so the countdown can't end between two
    // requests however slowly this runs; the requests together take longer
    // than one countdown, so only restarts keep it from having run out. (A
    // countdown that was not restarted would show 100 ms at most at the
    // second request.)
    for (int i = 0; i < 5; ++i) {
        app.UpdateMenusAndDockAfterWait();
        EXPECT_GT(app.WaitAndUpdateTimer->remainingTime(), 100) << "each request restarts the 200 ms";
        QTest::qSleep(100);
    }
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_TRUE(refreshed.wait(10000));
    EXPECT_FALSE(app.WaitAndUpdateTimer->isActive()) << "nothing else is due";
    EXPECT_EQ(refreshed.count(), 1) << "a burst ends in one refresh";

    // Each request sets the period anew; the bounds leave the scheduler
    // plenty of room and still tell one second from two.
    app.AvoidCPUforX(1);
    EXPECT_TRUE(app.AvoidCPU());
    EXPECT_GT(app.SetCPU->remainingTime(), 500);
    app.AvoidCPUforX(2);
    EXPECT_GT(app.SetCPU->remainingTime(), 1100) << "a later request sets the period anew";
    app.AvoidCPUforX(1);
    EXPECT_LE(app.SetCPU->remainingTime(), 1100) << "a shorter later request shortens it (a coarse timer may add 5%)";
    EXPECT_TRUE(waitUntil([&] { return !app.AvoidCPU(); }, 10000));

    app.SetQuiting();
    app.UpdateMenusAndDockAfterWait();
    EXPECT_FALSE(app.WaitAndUpdateTimer->isActive()) << "no refresh is asked for while quitting";
    EXPECT_EQ(refreshed.count(), 1);
}

TEST(App, WindowsAreRefreshedOnlyWithADataFileAndNotWhileQuitting) {
    Shell app;
    QSignalSpy refreshes(&app, &Shell::allWindowsUpdateRequested);
    const struct {
        const char* name;
        bool fileLoaded;
        bool quitting;
        int expected;
    } rows[] = {
        {"no data file loaded", false, false, 0},
        {"a data file loaded", true, false, 1},
        {"quitting", true, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        refreshes.clear();
        File::FileLoaded = row.fileLoaded;
        if (row.quitting)
            app.SetQuiting();
        app.UpdateAllWindows();
        EXPECT_EQ(refreshes.count(), row.expected);
    }
    File::FileLoaded = false;
}

TEST(App, InitMakesEveryStoreAndTheRegistryAsksThemForLiveRecords) {
    Shell app;
    app.Init(Shell::Options{false});
    ASSERT_TRUE(app.Prefs && app.ChangeKeeper && app.Dravik && app.SessionBroadcaster);
    ASSERT_TRUE(app.EmployeeKeeper && app.CatKeeper && app.ProjectKeeper && app.SessionKeeper);
    ASSERT_TRUE(app.DeletedItems && app.RecentProjects);

    const QString noCategory = app.CatKeeper->GetNoCategory()->GetUID();
    const QString noProject = app.ProjectKeeper->GetNoProject()->GetUID();
    EXPECT_TRUE(Stores::HoldsLiveRecord(app, noCategory));
    EXPECT_TRUE(Stores::HoldsLiveRecord(app, noProject));
    EXPECT_FALSE(Stores::HoldsLiveRecord(app, "P-00000000-0000-0000-0000-000000000000"));

    app.CatKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
}
