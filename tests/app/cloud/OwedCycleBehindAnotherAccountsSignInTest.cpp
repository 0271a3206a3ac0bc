// Ann changes a session while a cycle runs and signs out ("Work offline")
// before it ends, which owes her account one more cycle. Bo signs in on the
// same computer ("Switch users?", Yes) before that cycle could run. Ann's
// change must reach neither Bo's database nor, through Bo's cycles, the
// server under his account; when Ann signs in again, it must reach her
// account, the session sent once, with the notes she gave it.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class OwedCycleBehindAnotherAccountsSignIn : public CloudShellFixture {
public:
    void cycles() {
        for (int tick = 0; tick < 3; ++tick) {
            advance(10);
            d->PauseSyncing = false;
            d->HaveLocalChangesToUpload = true;
            d->SyncNow();
            ASSERT_TRUE(settledAfterChanges());
        }
        ASSERT_FALSE(d->LastSyncFailed) << d->mLastResult.toStdString();
    }
    int seen() {
        return QJsonDocument::fromJson(syncServer.request(QStringLiteral("/admin/seen"), {}, false)).array().size();
    }
};

// Case c04.
TEST_F(OwedCycleBehindAnotherAccountsSignIn, TheChangeReachesOnlyItsOwnAccount) {
    const QString made = QStringLiteral("c04 made");
    const QString mine = QStringLiteral("c04 mine");
    removeDB(kBo);
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(signInAs(kAnn));
    if (d->mTimer)
        d->mTimer->stop();
    const auto session = addSession(web, 1800, made);
    ASSERT_NO_FATAL_FAILURE(cycles());
    ASSERT_EQ(onServer(made), 1);

    // The cycle's first request is held a few seconds; the change and the
    // sign-out come meanwhile, and Bo's sign-in before the cycle has ended.
    syncServer.request(QStringLiteral("/admin/script"), "[{\"stall\": 4}]");
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return seen() > 0; }, 30000));
    ASSERT_TRUE(d->SyncInProgress.load());
    session->SetComment(mine);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    d->Logout(false, true);
    ASSERT_TRUE(d->SyncThreadRunning()) << "the cycle ended before Bo's sign-in";
    ASSERT_NO_FATAL_FAILURE(signInAs(kBo));
    if (d->mTimer)
        d->mTimer->stop();
    ASSERT_NO_FATAL_FAILURE(cycles());
    EXPECT_EQ(inDatabaseOf(kBo, mine), 0) << "Ann's change went into Bo's database";
    EXPECT_EQ(onServer(mine), 0) << "Ann's change went up with Bo's cycles";

    // Ann back.
    d->Logout(false, true);
    ASSERT_TRUE(settledAfterChanges());
    ASSERT_NO_FATAL_FAILURE(signInAs(kAnn));
    if (d->mTimer)
        d->mTimer->stop();
    ASSERT_NO_FATAL_FAILURE(cycles());
    EXPECT_EQ(onServer(mine), 1) << "Ann's change never reached her account";
    EXPECT_EQ(onServer(made), 0) << "the session's older notes are still on the server";
    EXPECT_EQ(inDatabaseOf(kBo, mine), 0);
}

}  // namespace
