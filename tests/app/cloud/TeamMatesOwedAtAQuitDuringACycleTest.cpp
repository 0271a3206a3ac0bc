// The user quits while a cycle is still talking to the server, with no change
// queued behind it: the helper goes with the program, and the changes the
// cycle was sending wait in the sync database for the next start. The team
// mates of those changes are told only by the cycle that gets them up, so
// they must wait with the account's pending records too, or their copies
// keep showing the old work.
#include "tests/app/cloud/CloudShellFixture.h"

#include "tests/app/cloud/SignInThroughStandIns.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class TeamMatesOwedAtAQuitDuringACycle : public CloudShellFixture {
public:
    int seen() {
        return QJsonDocument::fromJson(syncServer.request(QStringLiteral("/admin/seen"), {}, false)).array().size();
    }
    static bool kept(int64_t id) {
        for (const auto& [kind, what] : DravikBase::ReadPendingRecords(kAnn))
            if (kind == QLatin1String("TEAM_MATE_OWED") && what == QString::number(id))
                return true;
        return false;
    }
};

// C20
TEST_F(TeamMatesOwedAtAQuitDuringACycle, TheMatesWaitForTheNextStart) {
    readyToSignIn();
    loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    d->PauseSyncing = false;
    // Bo (501) is owed the news of a change written before the cycle, as an
    // earlier run's quit left him for this start.
    QFile::remove(DravikBase::PendingRecordsPath());
    ASSERT_TRUE(d->KeepPendingEntries(kAnn, {QStringLiteral("[[\"TEAM_MATE_OWED\",\"501\"]]")}));
    ASSERT_TRUE(d->WritePendingRecords(kAnn));
    ASSERT_EQ(d->EmployeesToNotify(), std::vector<int64_t>{501});
    d->HaveLocalChangesToUpload = true;
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);

    // The cycle's first request is held unanswered.
    syncServer.request(QStringLiteral("/admin/script"), "[{\"stall\": 30}]");
    d->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return seen() > 0; }, 30000));
    ASSERT_TRUE(d->SyncInProgress.load());
    ASSERT_TRUE(d->QueueSnapshot().empty()) << d->QueueSnapshot().front()->GetUID().toStdString();

    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_TRUE(kept(501)) << "Bo is never told of the change the next start uploads";
    windDownSync();
}

}  // namespace
