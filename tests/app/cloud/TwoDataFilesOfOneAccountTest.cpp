// Two data files of one person, each signed in to the same cloud account in
// turn on one computer: the first file's work was synced; the second was
// kept while signed out. Signing the second in asks no "Switch users?", and
// the account ends with each file's work once.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "storage/datafile/FileClosing.h"
#include "tests/app/cloud/SignInThroughStandIns.h"

namespace {

class TwoDataFilesOfOneAccount : public CloudShellFixture {
public:
    // Signed in as Ann through the stand-ins: the full upload delivered and
    // two cycles run, as the timer would run them.
    void signInAndSync() {
        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return !d->SyncThreadRunning() && !app->Prefs->DontSaveUserLoggedIn;
        }, 60000));
        if (d->mTimer)
            d->mTimer->stop();
        for (int i = 0; i < 2; ++i) {
            advance(60);
            d->HaveLocalChangesToUpload = true;
            d->SyncNow();
            ASSERT_TRUE(waitUntil([&] {
                app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
                return !d->SyncThreadRunning() && !d->SyncNowPending();
            }, 60000));
        }
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    }
    int onServer(const QString& notes) {
        int n = 0;
        for (const QJsonObject& cols : syncServer.rows("t5"))
            if (cols.value("notes").toString() == notes && !cols.value("deleted").toBool())
                ++n;
        return n;
    }
};

// Case G1.
TEST_F(TwoDataFilesOfOneAccount, EachFilesWorkReachesTheAccountOnce) {
    readyToSignIn();
    auto web = loadNewFile();
    addSession(web, 1500, QStringLiteral("first file's own"));
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(signInAndSync());
    ASSERT_EQ(onServer(QStringLiteral("first file's own")), 1);

    // Signed out, the first file closed; a second file of its own made and
    // saved while nobody is signed in.
    d->Logout(false, true);
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
    ASSERT_TRUE(File::SaveAndClose());
    ASSERT_FALSE(File::FileLoaded);
    const QString second = dir->path() + QStringLiteral("/Second.bwd");
    app->Prefs->FilePath = FolderItem(second);
    SyncKeeper::LastLoggedInUserName.clear();
    app->CreateDefaultData();
    auto home = std::make_shared<Project>(QStringLiteral("Home"), QString());
    app->ProjectKeeper->AddNewProject(home, true, false);
    app->AfterDataCreated();
    addSession(home, 1200, QStringLiteral("second file's own"));
    ASSERT_TRUE(File::SaveFile());

    const qsizetype asked = dialogs.asked.size();
    ASSERT_NO_FATAL_FAILURE(signInAndSync());
    EXPECT_EQ(dialogs.asked.mid(asked), QStringList()) << "the same account asks nothing";
    EXPECT_EQ(onServer(QStringLiteral("first file's own")), 1);
    EXPECT_EQ(onServer(QStringLiteral("second file's own")), 1);
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), second) << "the second file stays the open one";
    const QStringList notes = visibleNotes();
    EXPECT_EQ(notes.count(QStringLiteral("first file's own")), 1) << notes.join(", ").toStdString();
    EXPECT_EQ(notes.count(QStringLiteral("second file's own")), 1) << notes.join(", ").toStdString();
}

}  // namespace
