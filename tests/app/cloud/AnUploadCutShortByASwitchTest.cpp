// The upload of every record after a sign-in runs on a thread of its own and
// rests between batches. Ann signs out while it rests and Bo signs in on
// this computer ("Switch users?" answered Yes): the records of Ann's file
// still waiting in that upload must not be written into Bo's account.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/sync/SyncDatabase.h"

namespace {

class AnUploadCutShortByASwitch : public CloudShellFixture {
public:
    static inline const QString kBo = QStringLiteral("bo@example.org");
    // Ann signed in over her file of six sessions, its upload resting 1.5 s
    // after every two; signed out from the Sync page, and Bo signs in.
    void switchWhileTheUploadRests() {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(kBo) + QString::fromLatin1(s));
        readyToSignIn();
        auto web = loadNewFile();
        for (int i = 0; i < 6; ++i)
            addSession(web, 600, QStringLiteral("ann's a%1").arg(i));
        ASSERT_TRUE(File::SaveFile());
        app->ChangeKeeper->SetPauses({1, 1500, 1});
        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(app->Prefs->DontSaveUserLoggedIn) << "the upload is still running";
        // The main loop hands what the upload announced on, as the program's
        // own loop does; the sign-out's cycle writes it into Ann's database.
        settle(500);
        d->Logout(true, true);
        ASSERT_TRUE(waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return !d->SyncThreadRunning();
        }, 30000));
        ASSERT_TRUE(app->Prefs->DontSaveUserLoggedIn) << "the upload is still running";
        dialogs.answers = {UserDialogs::Answer::Yes};
        ASSERT_TRUE(d->Login(kBo, standins::UserNamed(kBo).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(askedAbout(QStringLiteral("Switch users?")));
        // Long enough for every rest of Ann's upload to end.
        settle(8000);
        waitUntil([&] { return !d->SyncThreadRunning(); }, 30000);
    }
    void settle(int ms) {
        waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return false;
        }, ms);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    }
    void TearDown() override {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(kBo) + QString::fromLatin1(s));
        CloudShellFixture::TearDown();
    }
};

// Case C25. Left: some of Ann's sessions (one or two of the six, which ones
// varying with the timing) are written into Bo's local sync database and so
// go up to Bo's account. Handing the change keeper's waiting posts on before
// Bo's database opens made it rarer, not gone: the upload's later batches
// seem to reach Bo once his records are loaded.
TEST_F(AnUploadCutShortByASwitch, DISABLED_AnnsRecordsStayOutOfBosAccount) {
    ASSERT_NO_FATAL_FAILURE(switchWhileTheUploadRests());

    QStringList inBos;
    {
        syncdb::Peek peek(DravikBase::LocalDBPath(kBo));
        inBos = peek.rows(QStringLiteral("SELECT notes FROM session WHERE notes LIKE 'ann''s%' ORDER BY notes"));
    }
    EXPECT_TRUE(inBos.isEmpty()) << "Ann's sessions in Bo's account: " << inBos.join(QStringLiteral(", ")).toStdString();
    QStringList shown;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Deleted() && !s->Invisible() && s->Comment().startsWith(QStringLiteral("ann's")))
            shown << s->Comment();
    EXPECT_TRUE(shown.isEmpty()) << "Bo sees Ann's sessions: " << shown.join(QStringLiteral(", ")).toStdString();
    // Ann's file, closed at the switch, holds all of hers.
    d->PauseSyncing = true;
    d->Logout(false, true);
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false)) << fileMessages.join('\n').toStdString();
    int annsInFile = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible() && s->Comment().startsWith(QStringLiteral("ann's")))
            ++annsInFile;
    EXPECT_EQ(annsInFile, 6);
    File::CloseWithoutSaving(false);
    // Ann's upload ended with the close (the wind-down need not wait).
    app->Prefs->DontSaveUserLoggedIn = false;
}

// Left: Ann signs in again over Bo's data ("Switch users?" Yes once more).
// All six of her sessions should be hers to see. She sees two of them: the
// rest never reached her account's database before Bo's took its place (some
// went into Bo's, above), and her file, which holds them, is no longer the
// one the program opens; only opening it by hand, with cloud sync off, and
// signing in from it brings them back.
TEST_F(AnUploadCutShortByASwitch, DISABLED_AnnSigningInAgainSeesAllOfHerWork) {
    ASSERT_NO_FATAL_FAILURE(switchWhileTheUploadRests());
    d->Logout(true, true);
    dialogs.answers = {UserDialogs::Answer::Yes};
    ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 30000));
    settle(200);
    QStringList shown;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Deleted() && !s->Invisible() && s->Comment().startsWith(QStringLiteral("ann's")))
            shown << s->Comment();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"ann's a0", "ann's a1", "ann's a2", "ann's a3", "ann's a4", "ann's a5"}))
        << shown.join(QStringLiteral(", ")).toStdString();
    app->Prefs->DontSaveUserLoggedIn = false;
}

// Left: Ann's upload, cut short by the close at the switch, leaves the flag
// that the first upload is still running set for the rest of the run. While
// it is set the preferences file records cloud sync as off, so Bo, signed
// in when quitting, starts signed out with the file of the last quit open
// instead of his account's data. Nothing is lost (that file was saved at the
// quit, and signing in brings the rest), but the next launch is not what the
// user left.
TEST_F(AnUploadCutShortByASwitch, DISABLED_BoSignedInAtTheQuitStartsSignedIn) {
    ASSERT_NO_FATAL_FAILURE(switchWhileTheUploadRests());
    ASSERT_TRUE(d->isLoggedIn());
    EXPECT_FALSE(app->Event_CancelClose());
    windDownSync();
    startAgain();
    d = app->Dravik.get();
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "Bo was signed in at the quit";
}

}  // namespace
