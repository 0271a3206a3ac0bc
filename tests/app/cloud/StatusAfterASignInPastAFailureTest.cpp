// A remembered account signs in while something on the way to the cloud
// fails: no connection at all, the account service failing, or the sync
// server missing the sign-in's probe. The Sync page's status line must then
// say that syncing did not happen (never a good sync of an earlier run), the
// menu's Sync Now must start a cycle rather than send the user to the set-up
// page, and once everything answers again the next good cycle's status must
// replace the failure's.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "windows/preferences/Pref_win.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

class StatusAfterASignInPastAFailure : public CloudShellFixture {
public:
    void TearDown() override {
        delete Pref_win::Current();
        CloudShellFixture::TearDown();
    }
    // The cloud line of the Sync page as the window's timer would set it.
    QString statusLine() {
        Pref_win* w = Pref_win::Instance();
        w->UpdateLastSynced->stop();
        w->UpdateLastSyncedText();
        return w->lLastCloudSync->text();
    }
};

// Cases A1, A2, A3, A6, A7.
TEST_F(StatusAfterASignInPastAFailure, TheLineSaysSoAndTheNextGoodCycleClearsIt) {
    enum class Broken { Connection, AccountService, SyncServerProbe };
    const struct Row {
        const char* name;
        Broken broken;
        // The status right after the sign-in; nullptr: any status that does
        // not claim a good sync.
        const char* status;
    } rows[] = {
        {"A1 no connection at all", Broken::Connection, "Internet wasn't available. Will try again."},
        {"A3 the account service fails", Broken::AccountService, "The sign-in service didn't answer. Will try again."},
        {"A6 the sync server misses the probe", Broken::SyncServerProbe, nullptr},
    };
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(File::SaveFile());
    const standins::User ann = standins::UserNamed(kAnn);
    app->Prefs->CloudLoginRememberMe = true;
    app->Prefs->CloudLoginCachedUserName = kAnn;
    app->Prefs->CloudLoginCachedUserID = ann.id;
    ASSERT_TRUE(Utils::SecretStore::StorePassword(kAnn, ann.password));
    const DravikBase::CloudSettings good = d->Settings;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        d->Logout(false, false);
        ASSERT_TRUE(settled());
        // What the last run's good sync left, a day old.
        const QString old = QStringLiteral("Up to date as of 2026-12-31 09:00:00");
        app->Prefs->LastCloudSyncMessage = old;
        switch (row.broken) {
        case Broken::Connection:
            d->Settings.ProbeURL = QStringLiteral("http://127.0.0.1:9/ncsi.txt");
            d->Settings.SyncServer = QStringLiteral("http://127.0.0.1:9");
            break;
        case Broken::AccountService:
            accounts.fault({{"status", 500}, {"body", "{\"error\": \"boom\"}"}});
            d->Settings.SyncServer = QStringLiteral("http://127.0.0.1:9");
            break;
        case Broken::SyncServerProbe:
            d->Settings.SyncServer = QStringLiteral("http://127.0.0.1:9");
            break;
        }
        ASSERT_TRUE(d->Login(QString(), QString()));
        ASSERT_TRUE(d->isLoggedIn());
        ASSERT_TRUE(settled());
        const QString status = app->Prefs->LastCloudSyncMessage;
        if (row.status)
            EXPECT_EQ(status, QString::fromLatin1(row.status));
        EXPECT_TRUE(status != old) << "a good sync of the last run is not this run's";
        EXPECT_FALSE(status.startsWith(QStringLiteral("Up to date as of "))) << status.toStdString();
        EXPECT_FALSE(d->PauseSyncing);
        EXPECT_EQ(statusLine(), QStringLiteral("Sync status: ") + status);

        // Everything answers again; the user chooses Sync Now in the menu.
        d->Settings = good;
        const QString notes = QStringLiteral("made after the sign-in %1").arg(n++);
        advance(60);
        addSession(web, 1800, notes);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        delete Pref_win::Current();
        ASSERT_TRUE(app->FileSyncNow_Action());
        EXPECT_FALSE(Pref_win::Current()) << "signed in, Sync Now syncs; it does not send the user to the set-up page";
        ASSERT_TRUE(settled());
        for (int tick = 0; tick < 10 && onServer(notes) == 0; ++tick) {
            advance(60);
            d->TimerAction();
            ASSERT_TRUE(settled());
        }
        EXPECT_EQ(onServer(notes), 1);
        EXPECT_EQ(d->SyncErrorCount, 0);
        const QString after = app->Prefs->LastCloudSyncMessage;
        EXPECT_TRUE(after.startsWith(QStringLiteral("Up to date as of "))) << after.toStdString();
        EXPECT_NE(after, old);
        EXPECT_EQ(statusLine(), QStringLiteral("Sync status: ") + after);
    }
}

// The account's sync database deleted while signed in; the first cycle after
// it may find the path taken by a folder of that name (a restore gone wrong),
// so the copy cannot be put back yet. That cycle must fail and say so, not
// "Syncing..." or a good sync, and the menu's Sync Now once the path is free must put the
// copy back, send the work and say "Up to date as of".
// Cases A4, A7.
TEST_F(StatusAfterASignInPastAFailure, ADatabasePutBackAfterACycleThatCouldNot) {
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    const QString path = DravikBase::LocalDBPath(kAnn);
    for (const char* s : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(s));
    ASSERT_TRUE(QDir().mkpath(path));
    const QString notes = QStringLiteral("made after the database went");
    advance(60);
    addSession(web, 2400, notes);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);

    ASSERT_TRUE(app->FileSyncNow_Action());
    ASSERT_TRUE(settled());
    EXPECT_EQ(onServer(notes), 0);
    const QString failed = app->Prefs->LastCloudSyncMessage;
    // The helper cannot open a folder as its database: its words end the
    // status, as for any error of its own.
    EXPECT_TRUE(failed.startsWith(QStringLiteral("Unable to sync: "))) << failed.toStdString();
    EXPECT_TRUE(d->LastSyncFailed);
    EXPECT_EQ(d->SyncErrorCount, 1);
    EXPECT_EQ(statusLine(), QStringLiteral("Sync status: ") + failed);

    ASSERT_TRUE(QDir(path).removeRecursively());
    delete Pref_win::Current();
    ASSERT_TRUE(app->FileSyncNow_Action());
    EXPECT_FALSE(Pref_win::Current());
    ASSERT_TRUE(settled());
    EXPECT_EQ(onServer(notes), 1);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_FALSE(d->LastSyncFailed);
    const QString after = app->Prefs->LastCloudSyncMessage;
    EXPECT_TRUE(after.startsWith(QStringLiteral("Up to date as of "))) << after.toStdString();
    EXPECT_EQ(statusLine(), QStringLiteral("Sync status: ") + after);
}

}  // namespace
