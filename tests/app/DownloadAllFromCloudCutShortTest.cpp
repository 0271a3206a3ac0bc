// Download All From Cloud removes this computer's sync database before it
// signs in again. When that sign-in does not happen (the user cancels the
// sign-in window), the work not yet sent is still the user's: it stays in
// the records, and the next sign-in sends it.
#include "tests/app/cloud/CloudShellFixture.h"

#include "app/CloudResync.h"
#include "sync/cloud/DravikBase.h"
#include "tests/app/cloud/SignInThroughStandIns.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/cloud/StandIns.h"

namespace {

class DownloadAllFromCloudCutShort : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(signedInAndHeldStill());
    }
};

// Case DL1.
TEST_F(DownloadAllFromCloudCutShort, ACancelledSignInKeepsTheWorkNotYetSent) {
    auto unsent = addSession(project, 600, QStringLiteral("made here, not yet sent"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    const QString uid = unsent->UID;

    d->ShowLoginDialog = [](bool) {
        DravikBase::LoginDialogResult typed;
        typed.Cancelled = true;
        return typed;
    };
    dialogs.answers = {UserDialogs::Answer::Action};
    ASSERT_TRUE(app->FullCloudResync());
    if (CloudResync* resync = CloudResync::Running()) {
        bool finished = false;
        QObject::connect(resync, &CloudResync::finished, [&](bool) { finished = true; });
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    }
    ASSERT_FALSE(d->isLoggedIn());

    ASSERT_TRUE(File::FileLoaded);
    const auto kept = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(kept && !kept->Deleted());
    EXPECT_EQ(kept->Comment().toStdString(), "made here, not yet sent");

    // Signed in again, the first cycle sends it.
    d->ShowLoginDialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(d->isLoggedIn());
    ASSERT_TRUE(
        waitUntil([&] { return app->ChangeKeeper->SnapshotSizes() == QList<int>({0, 0, 0, 0, 0}); }, 30000));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 60000));
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 60000));
    QStringList onServer;
    for (const QJsonObject& cols : syncServer.rows("t5"))
        onServer << cols.value("guid").toString();
    EXPECT_TRUE(onServer.contains(uid)) << onServer.join(' ').toStdString();
    const auto after = app->SessionKeeper->GetSession(uid);
    EXPECT_TRUE(after && !after->Deleted());
}

}  // namespace
