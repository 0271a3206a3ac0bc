// Signed in, the account's records live in the local sync database and the
// quit writes no data file. The auto-save never tells the user that saving
// is in trouble, and the backups copy the database, holding the latest
// change (the auto-save goes on writing the data file as well, a copy of the
// records in memory). Backup Now makes a copy that, opened later, holds the
// work done while signed in.
#include "tests/app/cloud/CloudShellFixture.h"

#include "tests/sync/SyncDatabase.h"

#include <QFileInfo>

namespace {

class CopiesWhileSignedIn : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
        loadNewFile();
        ASSERT_NO_FATAL_FAILURE(signedInAndHeldStill());
        ASSERT_TRUE(settledAfterChanges());
        app->Prefs->Backup = true;
        app->Prefs->SetBackupPath(FolderItem(backupPath()));
    }
    QString dbCopy() const {
        return backupPath() + u'/' + QFileInfo(DravikBase::LocalDBPath(kAnn)).fileName();
    }
};

// Cases B1, B2, B4: three ticks of the auto-save, each after a change.
TEST_F(CopiesWhileSignedIn, TheAutoSaveCopiesTheDatabaseAndTellsOfNoTrouble) {
    const QStringList notes = {QStringLiteral("first & <b>"), QStringLiteral("second \U0001F680"),
                               QStringLiteral("third =1+2")};
    for (const QString& n : notes) {
        SCOPED_TRACE(n.toStdString());
        const QString uid = addSession(project, 2700, n)->UID;
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        advance(1800);
        app->FileKeeper->Event_Action();
        ASSERT_TRUE(QFile::exists(dbCopy())) << dbCopy().toStdString();
        syncdb::Peek copied(dbCopy());
        EXPECT_EQ(copied.one(QStringLiteral("SELECT notes FROM session WHERE guid = '%1'").arg(uid)), n)
            << "the copy misses the latest change";
        EXPECT_EQ(copied.one(QStringLiteral("SELECT duration FROM session WHERE guid = '%1'").arg(uid)), "2700");
    }
    for (const QString& asked : dialogs.asked)
        EXPECT_FALSE(asked.contains(QStringLiteral("trouble saving"))) << asked.toStdString();
    int copies = 0;
    for (const QString& name : backups())
        copies += name.endsWith(QStringLiteral(".dat")) ? 1 : 0;
    EXPECT_EQ(copies, 1) << "the database copy is replaced, not added to: " << backups().join(' ').toStdString();
}

// Case B3: Backup Now while signed in, a session made since the sign-in.
// The copy is the user's backup of their work: opened later, with cloud sync
// off, it holds that session.
TEST_F(CopiesWhileSignedIn, BackupNowHoldsTheWorkDoneWhileSignedIn) {
    const QString uid = addSession(project, 2700, QStringLiteral("made while signed in"))->UID;
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    const QString copy = dir->path() + QStringLiteral("/Signed in copy.bwd");
    dialogs.files = {FolderItem(copy)};
    dialogs.answers = {UserDialogs::Answer::Ok, UserDialogs::Answer::No};
    const auto outcome = app->mBackupNow();
    EXPECT_EQ(outcome, Shell::BackupOutcome::Made) << dialogs.asked.join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(copy));

    windDownSync();
    startAgain();
    d = app->Dravik.get();
    app->Prefs->WinPrefSyncCloud = false;
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy))) << fileMessages.join('\n').toStdString();
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back) << "the backup lacks the work done while signed in; asked: "
                      << dialogs.asked.join('\n').toStdString();
    EXPECT_EQ(back->Comment(), QStringLiteral("made while signed in"));
    EXPECT_EQ(back->GetTimeUnrounded(), 2700);
    File::CloseWithoutSaving(false);
}

}  // namespace
