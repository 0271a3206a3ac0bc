// What every load shows and logs: the once-per-run notices and the load line.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/WindowMakers.h"
#include "model/stores/SyncDeviceKeeper.h"

namespace {

class AfterLoad : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        for (const QString& name : {WindowMakers::kMobileAppNotice, WindowMakers::kTaskBarTip}) {
            // The maker captures this and hands back a bare widget, which is also kept in windows
            // for TearDown to delete.
            WindowMakers::Register(name, [this, name](const WindowMakers::Request&) {
                shown << name;
                auto* w = new QWidget;
                windows << w;
                return w;
            });
        }
    }
    // The makers go first: they point into this fixture and must not be called once it is gone.
    void TearDown() override {
        WindowMakers::Unregister(WindowMakers::kMobileAppNotice);
        WindowMakers::Unregister(WindowMakers::kTaskBarTip);
        qDeleteAll(windows);
        LifeCycleFixture::TearDown();
    }
    QStringList shown;
    QList<QWidget*> windows;
};

TEST_F(AfterLoad, NoticesFollowTheLaunchCountAndShowOncePerRun) {
    const QString app_ = WindowMakers::kMobileAppNotice;
    const QString tip = WindowMakers::kTaskBarTip;
    struct Case {
        const char* name;
        int launches;
        bool adWanted, tipWanted, deviceSyncing;
        QStringList expected;
    };
    // The rows sit at the edges of the ranges: the tip is expected at launches 3 and 19 but not at
    // 2 or 20, the mobile app notice at 2 and 20 but not at 1 or 25.
    const Case cases[] = {
        {"first launch: nothing", 1, true, true, false, {}},
        {"second launch: the mobile app only", 2, true, true, false, {app_}},
        {"third launch: both", 3, true, true, false, {app_, tip}},
        {"19th launch: both", 19, true, true, false, {app_, tip}},
        {"20th launch: the mobile app only", 20, true, true, false, {app_}},
        {"25th launch: nothing", 25, true, true, false, {}},
        {"a paired device syncs: the tip only", 5, true, true, true, {tip}},
        {"both turned off", 5, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing both flags makes each row count as a new run; left set by an earlier row, they
        // would keep the notices back.
        app->MobileAppNoticeShown = false;
        app->TaskBarTipShown = false;
        shown.clear();
        app->Prefs->LaunchCount = c.launches;
        app->Prefs->ShowBellwickiOSAd = c.adWanted;
        app->Prefs->ShowTaskBarTip = c.tipWanted;
        // A device paired by an earlier row would hold back the mobile app notice in this one.
        app->SyncKeyKeeper->EraseAll();
        if (c.deviceSyncing) {
            app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K1"), QStringLiteral("Phone"));
            app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"))->SyncAllowed = 1;
        }
        app->ShowLoadNotices();
        EXPECT_EQ(shown, c.expected);
        // Opening another file in the same run shows nothing again.
        app->ShowLoadNotices();
        // shown is not cleared between the two calls, so an equal list means the second call added
        // nothing.
        EXPECT_EQ(shown, c.expected);
    }
    app->SyncKeyKeeper->EraseAll();
}

TEST_F(AfterLoad, EveryLoadWritesItsLineToTheSyncLog) {
    struct Case {
        const char* name;
        bool cloud;
        bool path;
        QString start, end;
    };
    const Case cases[] = {
        {"a data file", false, true, QStringLiteral("New file loaded. Bellwick "), QStringLiteral("  ") + dataPath()},
        {"cloud data", true, true, QStringLiteral("Starting. Bellwick "), QStringLiteral("  ") + dataPath()},
        {"no path", false, false, QStringLiteral("New file loaded. Bellwick "), QStringLiteral("  No file path!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per row keeps the lines of earlier rows out of the count.
        LogCapture log;
        app->Prefs->WinPrefSyncCloud = c.cloud;
        app->Prefs->FilePath = c.path ? FolderItem(dataPath()) : FolderItem();
        app->LogDataLoaded();
        const QStringList lines = log.msgs().filter(QStringLiteral("Bellwick ") + app->GetVersion());
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(c.start));
        EXPECT_TRUE(lines[0].endsWith(c.end)) << lines[0].toStdString();
    }
    // The last row left the path empty; the real load below starts from a plain data file with
    // cloud sync off, which gives the "New file loaded." wording.
    app->Prefs->WinPrefSyncCloud = false;
    app->Prefs->FilePath = FolderItem(dataPath());
    // Every load writes it.
    LogCapture log;
    loadNewFile();
    EXPECT_EQ(log.msgs().filter(QStringLiteral("New file loaded. Bellwick ")).size(), 1);
}

}  // namespace
