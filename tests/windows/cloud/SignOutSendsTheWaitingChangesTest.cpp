// A sign-out asks for one more sync when changes wait, so that the work of
// the last minutes reaches the account before the program lets go of it.
// Every way the Sync page signs out must do so: the user who signs out
// completely (to let someone else sign in) or turns cloud sync off expects
// the other computers of the account to have that work, and with nobody
// signed in the changes would sit in this computer's database until the same
// account signs in here again, which may never happen.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/dnssd/DnsSd.h"
#include "platform/desktop/UserDialogs.h"
#include "windows/preferences/Pref_win.h"

#include <QPointer>

namespace {

class SignOutSendsTheWaitingChanges : public TwoComputers {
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

TEST_F(SignOutSendsTheWaitingChanges, EveryWayTheSyncPageSignsOut) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    struct Row {
        const char* name;
        // How the user signs out, with the account page showing.
        std::function<void(Pref_win*)> signOut;
    };
    const Row rows[] = {
        {"S1 Sign Out, Work offline",
         [this](Pref_win* w) {
             dialogs.answers = {UserDialogs::Answer::Alternate};
             w->btnCloudLogout->click();
         }},
        {"S2 Sign Out, Sign out completely",
         [this](Pref_win* w) {
             dialogs.answers = {UserDialogs::Answer::Action};
             w->btnCloudLogout->click();
         }},
        {"S3 None, confirmed",
         [this](Pref_win* w) {
             dialogs.answers = {UserDialogs::Answer::Ok};
             w->ModeButtonPushed(Pref_win::kCloudAccountPage, 0);
         }},
        {"S4 WiFi, confirmed",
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
        // Only the sign-out may send the change: no tick of the sync timer
        // in between.
        dravik->mTimer->stop();
        // The work of the last minute: written into the local database, not
        // yet sent.
        const QString notes = QString::fromLatin1(row.name) + QStringLiteral(" waiting to go up");
        const auto session = newSession(project, 600, notes);
        flush();
        ASSERT_FALSE(server.notesByGuid().contains(session->GetUID())) << "not sent before the sign-out";

        QPointer<Pref_win> w = Pref_win::Instance();
        w->show();
        w->PressButton(QStringLiteral("tbSync"), true);
        ASSERT_EQ(w->Page(), Pref_win::kCloudAccountPage);
        // No data file to save: the records fixture is not a file.
        File::FileLoaded = false;
        row.signOut(w);
        File::FileLoaded = true;
        EXPECT_FALSE(dravik->isLoggedIn());
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
        flush();

        EXPECT_EQ(server.notesByGuid().value(session->GetUID()).toStdString(), notes.toStdString())
            << "the change waiting at the sign-out never reached the account";
        delete w.data();
    }
}

}  // namespace
