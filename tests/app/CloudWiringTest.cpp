// What start-up hands the cloud sync controller: its settings from the
// preferences, the schema window, the quit, the sleep notices and the team
// change signal.
#include "app/Shell.h"
#include "integrations/idle/IdleKeeper.h"
#include "integrations/idle/SleepNotifier.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/DravikBase.h"
#include "windows/cloud/SchemaMismatchDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// The controller outlives one application object: each test leaves it and
// the dialog's page with the built-in values.
struct CloudDefaults {
    ~CloudDefaults() {
        if (auto d = DravikBase::GetInstance()) {
            d->Settings = DravikBase::CloudSettings{};
            d->ComputerSleeping = false;
        }
        SchemaMismatchDialog::DownloadPage() = DravikBase::CloudSettings{}.DownloadPage;
        SchemaMismatchDialog::QuitHook() = nullptr;
    }
};

}  // namespace

TEST(CloudWiring, SettingsComeFromThePreferencesAndEmptyOnesKeepTheBuiltInValues) {
    CloudDefaults restore;
    const DravikBase::CloudSettings builtIn;
    {
        Shell app;
        app.Prefs = std::make_shared<Preferences_o>();
        app.Init(Shell::Options{false});
        const auto& s = app.Dravik->Settings;
        EXPECT_EQ(s.SyncServer, builtIn.SyncServer) << "nothing chosen: the built-in addresses";
        EXPECT_EQ(s.ProbeURL, builtIn.ProbeURL);
        EXPECT_EQ(s.HelperPath, "");
        EXPECT_EQ(SchemaMismatchDialog::DownloadPage(), builtIn.DownloadPage);
    }
    {
        Shell app;
        app.Prefs = std::make_shared<Preferences_o>();
        app.Prefs->CloudSyncServer = "http://127.0.0.1:8123";
        app.Prefs->CloudAppServer = "http://localhost:8124";
        app.Prefs->CloudAccountWeb = "  http://localhost:8125  ";
        app.Prefs->CloudProbeURL = "http://127.0.0.1:8126/ncsi.txt";
        app.Prefs->CloudProbeBody = "Probe Body";
        app.Prefs->CloudProbeName = "localhost";
        app.Prefs->CloudProbeAddress = "127.0.0.1";
        app.Prefs->CloudDownloadPage = "https://example.org/get";
        app.Prefs->CloudHelperPath = "/opt/bw/BellwickSync";
        app.Init(Shell::Options{false});
        DravikBase& d = *app.Dravik;
        EXPECT_EQ(d.GetHost(DravikBase::CloudAPIType::SyncServer), "http://127.0.0.1:8123");
        EXPECT_EQ(d.GetHost(DravikBase::CloudAPIType::CloudAPI), "http://localhost:8124/api/");
        EXPECT_EQ(d.GetHost(DravikBase::CloudAPIType::LoginPage), "http://localhost:8125/login")
            << "spaces around a chosen address are dropped";
        EXPECT_EQ(d.Settings.ProbeURL, "http://127.0.0.1:8126/ncsi.txt");
        EXPECT_EQ(d.Settings.ProbeBody, "Probe Body");
        EXPECT_EQ(d.Settings.ProbeName, "localhost");
        EXPECT_EQ(d.Settings.ProbeAddress, "127.0.0.1");
        EXPECT_EQ(d.SyncHelperPath(), "/opt/bw/BellwickSync");
        EXPECT_EQ(SchemaMismatchDialog::DownloadPage(), "https://example.org/get");
    }
}

TEST(CloudWiring, ChosenAddressesSurviveTheQuitAndTheNextStart) {
    CloudDefaults restore;
    {
        Shell app;
        app.Init(Shell::Options{false});
        app.Prefs->CloudSyncServer = "http://127.0.0.1:8200";
        app.Prefs->CloudDownloadPage = "https://example.org/download";
        EXPECT_FALSE(app.Event_CancelClose()) << "the quit writes the preferences";
    }
    DravikBase::GetInstance()->Settings = DravikBase::CloudSettings{};
    Shell next;
    next.Init(Shell::Options{false});
    EXPECT_EQ(next.Prefs->CloudSyncServer, "http://127.0.0.1:8200");
    EXPECT_EQ(next.Dravik->Settings.SyncServer, "http://127.0.0.1:8200");
    EXPECT_EQ(next.Dravik->Settings.DownloadPage, "https://example.org/download");
    EXPECT_EQ(next.Dravik->Settings.CloudApp, DravikBase::CloudSettings{}.CloudApp);
}

TEST(CloudWiring, TheSchemaWindowAndTheCycleQuitThroughTheApplicationsQuit) {
    CloudDefaults restore;
    {
        Shell app;
        app.Init(Shell::Options{false});
        ASSERT_TRUE(app.Dravik->ShowSchemaMismatchDialog);
        bool shown = false;
        // The window is modal: a click on its Quit button ends it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<SchemaMismatchDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->isVisible();
            dialog->btnQuit->click();
        });
        app.Dravik->ShowSchemaMismatchDialog();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(app.QuitSequenceDone()) << "its button quits through the quit sequence";
        EXPECT_TRUE(app.IsQuiting());
    }
    Shell app;
    app.Init(Shell::Options{false});
    ASSERT_TRUE(app.Dravik->QuitApplication);
    app.Dravik->QuitApplication();
    EXPECT_TRUE(app.QuitSequenceDone()) << "the cycle's quit runs the quit sequence";
}

TEST(CloudWiring, SleepHoldsSyncingBackUntilTheWake) {
    CloudDefaults restore;
    Shell app;
    app.Init(Shell::Options{false});
    ASSERT_TRUE(app.IdleKeeper);
    EXPECT_FALSE(app.Dravik->ComputerSleeping);
    app.IdleKeeper->mSleepNotifier->GoingToSleep();
    EXPECT_TRUE(app.Dravik->ComputerSleeping);
    app.IdleKeeper->mSleepNotifier->WakeUp(3600);
    EXPECT_FALSE(app.Dravik->ComputerSleeping);
}

TEST(CloudWiring, TheApplicationHoldsTheWatcherTheCycleTells) {
    CloudDefaults restore;
    Shell app;
    app.Init(Shell::Options{false});
    ASSERT_NE(app.CloudChangeWatcher, nullptr);
    EXPECT_EQ(app.CloudChangeWatcher, app.Dravik->ChangeWatcher);
    const int before = app.CloudChangeWatcher->Uploads();
    app.Dravik->ChangeWatcher->DidUploadChangesToCloud();
    EXPECT_EQ(app.CloudChangeWatcher->Uploads(), before + 1);
}
