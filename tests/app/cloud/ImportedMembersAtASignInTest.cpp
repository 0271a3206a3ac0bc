// Other people's work imported from their data files is removed, once the
// user agrees, by the first cloud sign-in that goes through: none of it
// reaches the account, while the user's own work does.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cEmployeeKeeper.h"
#include "tests/sync/SyncDatabase.h"

namespace {

class ImportedMembersAtASignIn : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
        cEmployeeKeeper::SetRemoveOthersAsker([] { return cEmployeeKeeper::RemoveOthersAnswer::RemoveOthers; });
    }
    void TearDown() override {
        cEmployeeKeeper::SetRemoveOthersAsker({});
        CloudShellFixture::TearDown();
    }
};

TEST_F(ImportedMembersAtASignIn, TheirWorkNeverReachesTheAccount) {
    auto web = loadNewFile();  // the user's own hour, "work"
    auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    ASSERT_TRUE(dana);
    auto hers = addSession(web, 5400, QStringLiteral("dana's notes"));
    hers->SetEmployeeField(dana);
    ASSERT_TRUE(File::SaveFile());

    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
    syncdb::Peek peek(DravikBase::LocalDBPath(kAnn));
    const QString notes = QStringLiteral("SELECT notes FROM session WHERE notes <> '' ORDER BY notes");
    // The full upload's last records reach the database through the bus.
    ASSERT_TRUE(waitUntil([&] { return peek.rows(notes).contains(QStringLiteral("work")); }, 20000));
    EXPECT_EQ(peek.rows(notes), QStringList{QStringLiteral("work")});
    EXPECT_TRUE(hers->Deleted() || hers->Invisible()) << "Dana's session left the records";
}

}  // namespace
