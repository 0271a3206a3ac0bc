// A quit while a cycle is still talking to the server: the helper goes with
// the program before the server has the change the cycle was sending. The
// change is still in the sync database, marked for upload, but nothing of
// the last run says so: the next start must send it on its own (no further
// change of the user's will come to carry it), and the status line must not
// go on saying "Syncing..." about a cycle that no longer runs.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class ACycleCutShortByAQuit : public CloudShellFixture {
public:
    bool onServer(const QString& notes) {
        for (const QJsonObject& cols : syncServer.rows("t5"))
            if (cols.value("notes").toString() == notes)
                return true;
        return false;
    }
    // Sync requests that reached the stand-in since its script was set.
    int seen() {
        return QJsonDocument::fromJson(syncServer.request(QStringLiteral("/admin/seen"), {}, false)).array().size();
    }
};

// Cases C8, C9.
TEST_F(ACycleCutShortByAQuit, TheNextStartSendsTheChangeAndSaysNoSyncRuns) {
    const QString notes = QStringLiteral("made just before the quit");
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    d->PauseSyncing = false;
    advance(60);
    addSession(web, 1800, notes);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    d->HaveLocalChangesToUpload = true;

    // The cycle's first request is held unanswered and unapplied.
    syncServer.request(QStringLiteral("/admin/script"), "[{\"stall\": 30}]");
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return seen() > 0; }, 30000));
    ASSERT_TRUE(d->SyncThreadRunning());
    ASSERT_FALSE(onServer(notes));
    ASSERT_EQ(app->Prefs->LastCloudSyncMessage.toStdString(), "Syncing...");

    // Quit; the helper ends with the program.
    EXPECT_FALSE(app->Event_CancelClose());
    windDownSync();
    ASSERT_FALSE(onServer(notes));

    // The next launch signs Ann in (she types her password) and opens her file.
    startAgain();
    d = app->Dravik.get();
    readyToSignIn();
    annAnswersTheSignIn();
    app->Event_NewDocument();
    d->ShowLoginDialog = {};
    ASSERT_TRUE(d->isLoggedIn());
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    if (!d->SyncThreadRunning())
        EXPECT_NE(app->Prefs->LastCloudSyncMessage.toStdString(), "Syncing...")
            << "the status line speaks of a cycle that ended with the last run";

    // The sync timer's ticks, with nothing changed since the start.
    for (int tick = 0; tick < 3 && !onServer(notes); ++tick) {
        advance(10);
        d->TimerAction();
        ASSERT_TRUE(settled());
    }
    EXPECT_TRUE(onServer(notes)) << "the change the cut cycle was sending never reaches the server";
    EXPECT_TRUE(app->Prefs->LastCloudSyncMessage.startsWith(QStringLiteral("Up to date as of ")))
        << app->Prefs->LastCloudSyncMessage.toStdString();
}

}  // namespace
