// A sign-out that comes while a sync is running: the work of the last
// minutes waits behind that sync (it could not be written while the helper
// had the database). The user who signs out here, to work offline, to let
// someone else sign in or to stop syncing, expects the account's other
// computers to get that work; with nobody signed in afterwards it would sit
// on this computer until the same account signs in here again, which may
// never happen.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/dnssd/DnsSd.h"
#include "windows/preferences/Pref_win.h"

#include <QPointer>

namespace {

class SignOutWhileASyncRuns : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        DesktopShell::setInstance(&shell);
        DnsSd::setInstance(&dnssd);
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        scopedDialogs.emplace(&dialogs);
    }
    void TearDown() override {
        delete Pref_win::Current();
        scopedDialogs.reset();
        DnsSd::setInstance(nullptr);
        DesktopShell::setInstance(nullptr);
        TwoComputers::TearDown();
    }

    RecordingDesktopShell shell;
    MemoryDnsSd dnssd;
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scopedDialogs;
};

TEST_F(SignOutWhileASyncRuns, TheChangesWaitingBehindItStillReachTheAccount) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    struct Row {
        const char* name;
        std::function<void(Pref_win*)> signOut;  // with the account page showing
    };
    const Row rows[] = {
        {"C30 Sign Out, Work offline",
         [this](Pref_win* w) {
             dialogs.answers = {UserDialogs::Answer::Alternate};
             w->btnCloudLogout->click();
         }},
        {"C30 Sign Out, Sign out completely",
         [this](Pref_win* w) {
             dialogs.answers = {UserDialogs::Answer::Action};
             w->btnCloudLogout->click();
         }},
        {"C30 None, confirmed",
         [this](Pref_win* w) {
             dialogs.answers = {UserDialogs::Answer::Ok};
             w->ModeButtonPushed(Pref_win::kCloudAccountPage, 0);
         }},
        {"C30 WiFi, confirmed",
         [this](Pref_win* w) {
             dialogs.answers = {UserDialogs::Answer::Ok};
             w->ModeButtonPushed(Pref_win::kCloudAccountPage, 1);
         }},
    };
    auto project = newProject(QStringLiteral("Work"));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!dravik->isLoggedIn())
            ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
        app->Prefs->WinPrefsSyncWifi = false;
        dravik->mTimer->stop();

        // A sync whose pull is answered late; the user's last change comes
        // while it runs, and waits behind it.
        server.request("/admin/fault", "{\"delay\": 3}");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
        const QString notes = QString::fromLatin1(row.name) + QStringLiteral(" made while a sync ran");
        const auto session = newSession(project, 600, notes);
        const QString uid = session->GetUID();
        flush();
        ASSERT_TRUE(dravik->SyncInProgress.load()) << "the change must come while the sync runs";
        ASSERT_FALSE(dravik->QueueSnapshot().empty()) << "the change waits behind the running sync";

        QPointer<Pref_win> w = Pref_win::Instance();
        w->show();
        w->PressButton(QStringLiteral("tbSync"), true);
        ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
        // No data file to save: the records fixture is not a file.
        File::FileLoaded = false;
        row.signOut(w);
        File::FileLoaded = true;
        EXPECT_FALSE(dravik->isLoggedIn());

        // The running sync ends, and whatever the sign-out owes after it.
        const bool sent = waitUntil(
            [&] {
                flush();
                return server.notesByGuid().value(uid) == notes;
            },
            60000);
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->SyncNowPending(); }, 60000));
        flush();
        EXPECT_TRUE(sent) << "the change waiting behind the running sync never reached the account";
        EXPECT_EQ(server.notesByGuid().value(uid).toStdString(), notes.toStdString());
        EXPECT_FALSE(dravik->isLoggedIn()) << "the sign-out stands";
        EXPECT_TRUE(DravikBase::ReadPendingRecords(user.name).empty()) << "nothing left owed on this computer";
        delete w.data();
    }
}

}  // namespace
