// Two people share one computer, each with an account and a local sync
// database of their own. Ann's last change is in her database when Bo signs
// in ("Switch users?", Yes), and the cycle her sign-out asked for does not
// get it to the server. Bo works and syncs; when Ann signs in again her
// change must go up without her changing anything more, and none of Bo's
// records may end in her database or hers in his.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"

namespace {

class TwoPeopleTakingTurns : public CloudShellFixture {};

// Cases D1, D2.
TEST_F(TwoPeopleTakingTurns, AnnsLastChangeGoesUpWhenSheIsBack) {
    const QString annsNotes = QStringLiteral("ann's last before bo");
    const QString bosNotes = QStringLiteral("bo's own");
    removeDB(kBo);
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(signInAs(kAnn));
    if (d->mTimer)
        d->mTimer->stop();
    advance(60);
    addSession(web, 4500, annsNotes);
    ASSERT_TRUE(settledAfterChanges());
    ASSERT_EQ(inDatabaseOf(kAnn, annsNotes), 1);

    // Ann's last cycle meets a server that fails; Bo then signs in over her
    // open file.
    syncServer.request(QStringLiteral("/admin/fault"), R"({"status": 500, "when": "before"})");
    d->PauseSyncing = false;
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(settledAfterChanges());
    ASSERT_TRUE(d->LastSyncFailed);
    ASSERT_EQ(onServer(annsNotes), 0);
    ASSERT_NO_FATAL_FAILURE(signInAs(kBo));
    if (d->mTimer)
        d->mTimer->stop();
    ASSERT_EQ(onServer(annsNotes), 0) << "the row went up before the switch: this run shows nothing";

    // Bo's afternoon: a session of his, synced.
    auto bosProject = std::make_shared<Project>(QStringLiteral("Bo's"), QString());
    app->ProjectKeeper->AddNewProject(bosProject, true, false);
    addSession(bosProject, 1800, bosNotes);
    ASSERT_TRUE(settledAfterChanges());
    d->PauseSyncing = false;
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(settledAfterChanges());
    ASSERT_FALSE(d->LastSyncFailed) << d->mLastResult.toStdString();
    EXPECT_EQ(onServer(bosNotes), 1);

    // Bo signs out completely; Ann signs in again and changes nothing.
    d->Logout(true, true);
    ASSERT_TRUE(settledAfterChanges());
    ASSERT_NO_FATAL_FAILURE(signInAs(kAnn));
    for (int tick = 0; tick < 3 && onServer(annsNotes) == 0; ++tick) {
        advance(10);
        d->TimerAction();
        ASSERT_TRUE(settledAfterChanges());
    }
    EXPECT_EQ(onServer(annsNotes), 1) << "Ann's last change stays on this computer";
    EXPECT_EQ(inDatabaseOf(kBo, annsNotes), 0) << "Ann's change went into Bo's database";
}

}  // namespace
